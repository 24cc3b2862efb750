// The layer cache (see gfx/layer_cache.h).
#include "gfx/layer_cache.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "gfx/draw.h"
#include "gfx/frame_reuse.h"

namespace mv::gfx {

LayerCache::LayerCache(std::unique_ptr<Backend> inner) : StandIn(std::move(inner)) {
  cur_.keeping = false;
  cur_.start();
}

LayerCache::~LayerCache() {
  settle();
  hand_on();
  drop_picture();
}

void LayerCache::set_enabled(bool on) {
  settle();
  hand_on();
  drop_picture();
  last_.clear();
  armed_ = false;
  enabled_ = on;
}

void LayerCache::hand_on() {
  settle();
  if (!holding_) return;
  holding_ = false;
  cur_.replay(*inner_, 0);
  cur_.keeping = false;
  cur_.start();
  if (in_piece_) {  // the piece is drawn as made, over what the target holds
    in_piece_ = false;
    touch(picture_target_, piece_box_.x0, piece_box_.y0, piece_box_.x1, piece_box_.y1);
    return;
  }
  target_holds_picture_ = false;
  last_.clear();  // this frame's layer is not whole: it cannot repeat the last
}

void LayerCache::drop_pieces() {
  for (const Piece& p : pieces_) inner_->texture_delete(p.tex);
  pieces_.clear();
}

std::vector<LayerCache::Piece>::iterator LayerCache::drop_piece(std::vector<Piece>::iterator p) {
  inner_->texture_delete(p->tex);
  return pieces_.erase(p);
}

void LayerCache::drop_picture() {
  if (picture_) inner_->texture_delete(picture_);
  picture_ = picture_w_ = picture_h_ = picture_target_ = 0;
  target_holds_picture_ = false;
  pictured_.clear();
  picture_reads_.clear();
  drop_pieces();
}

void LayerCache::Box::add(const Box& o) {
  if (o.empty()) return;
  if (empty()) {
    *this = o;
    return;
  }
  x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
  x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
}

LayerCache::Box LayerCache::clamped(int x0, int y0, int x1, int y1) const {
  return {std::max(x0, 0), std::max(y0, 0), std::min(x1, picture_w_), std::min(y1, picture_h_)};
}

void LayerCache::touch(int tex, int x0, int y0, int x1, int y1) {
  if (!target_holds_picture_ || tex != picture_target_) return;
  const Box b = clamped(x0, y0, x1, y1);
  if (b.empty()) return;
  if (over_picture_) since_mark_.push_back(b);
  // Boxes that meet join, until none meets another; past a few, all join.
  Box joined = b;
  for (size_t i = 0; i < drawn_.size();) {
    if (drawn_[i].meets(joined)) {
      joined.add(drawn_[i]);
      drawn_.erase(drawn_.begin() + static_cast<long>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  drawn_.push_back(joined);
  if (drawn_.size() > kMaxDrawnBoxes) {
    for (size_t i = 1; i < drawn_.size(); ++i) drawn_[0].add(drawn_[i]);
    drawn_.resize(1);
  }
}

void LayerCache::settle() {
  if (!pending_) return;
  const Vertex* v = pending_;
  pending_ = nullptr;
  if (pending_unseen_) {
    // Every vertex at zero alpha, under a blend mode where that leaves the target as it
    // is, through a built-in program: the triangles change no pixel of the picture (the
    // OpenGL backend does not even draw them), so they need no restoring.
    bool seen = false;
    for (size_t i = 0; i < pending_n_ && !seen; ++i) seen = (v[i].rgba >> 24) != 0;
    if (!seen) return;
  }
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (size_t i = 0; i < pending_n_; ++i) {
    x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
    y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
  }
  // In target pixels, a pixel wider on every side: a triangle covers the pixels whose
  // centres it holds, all within its vertices' box.
  const View& w = pending_view_;
  const double sx = w.vw / w.ww, sy = w.vh / w.wh;
  const double px0 = w.vx + (x0 - w.wx) * sx, px1 = w.vx + (x1 - w.wx) * sx;
  const double py0 = w.vy + (y0 - w.wy) * sy, py1 = w.vy + (y1 - w.wy) * sy;
  Box b{0, 0, INT_MAX, INT_MAX};
  if (std::isfinite(px0) && std::isfinite(px1) && std::isfinite(py0) && std::isfinite(py1) &&
      std::abs(px0) <= 1e6 && std::abs(px1) <= 1e6 && std::abs(py0) <= 1e6 && std::abs(py1) <= 1e6)
    b = {static_cast<int>(std::floor(std::min(px0, px1))) - 1, static_cast<int>(std::floor(std::min(py0, py1))) - 1,
         static_cast<int>(std::ceil(std::max(px0, px1))) + 1, static_cast<int>(std::ceil(std::max(py0, py1))) + 1};
  if (in_piece_) piece_box_.add(clamped(b.x0, b.y0, b.x1, b.y1));
  else touch(w.target, b.x0, b.y0, b.x1, b.y1);
}

void LayerCache::read(int tex) {
  if (holding_) reads_.insert(tex);
}

void LayerCache::written(int tex, bool whole) {
  // The picture shows what its layer drew from textures as they were; so do the pieces.
  if (picture_reads_.count(tex)) {
    pictured_.clear();
    picture_reads_.clear();
  }
  for (auto p = pieces_.begin(); p != pieces_.end();) p = p->reads.count(tex) ? drop_piece(p) : p + 1;
  if (!holding_) return;
  for (auto& w : writes_)
    if (w.first == tex) return;
  writes_.push_back({tex, whole});
}

void LayerCache::begin_frame() {
  settle();
  inner_->begin_frame();
  // A picture that no frame has marked a layer for in two seconds (the room that drew it
  // has ended, or its screen no longer parts still from moving) lets its texture go: a
  // canvas-sized picture is 9 MB, on a software renderer the process's memory.
  if (marked_) unmarked_frames_ = 0;
  else if (picture_ && ++unmarked_frames_ > kUnmarkedFrames) drop_picture();
  marked_ = false;
  holding_ = armed_ && enabled_;
  armed_ = false;
  over_picture_ = in_piece_ = false;
  since_mark_.clear();
  reads_.clear();
  writes_.clear();
  cur_.keeping = holding_;
  cur_.start();
}

void LayerCache::layer_mark() {
  if (in_piece_) hand_on();  // a piece ends at a mark, drawn as made
  settle();
  if (!enabled_) return;
  marked_ = armed_ = true;
  if (!holding_) return;  // the next frame holds its layer back
  holding_ = false;
  // The layer qualifies when it drew on one render target only, covering it whole before
  // anything else and never reading it: its picture then owes nothing to what the target
  // held before. The canvas is left out: in a window it is the window's own framebuffer.
  const int target = cur_.current_view().target;
  int w = 0, h = 0;
  const bool fit = target != 0 && inner_->texture_size(target, w, h) && !reads_.count(target) &&
                   writes_.size() == 1 && writes_[0].first == target && writes_[0].second;
  if (fit && picture_ && !pictured_.empty() && target == picture_target_ && cur_.words() == pictured_) {
    if (!target_holds_picture_) inner_->texture_copy(target, 0, 0, picture_, 0, 0, w, h);
    else  // only what was drawn over the picture since
      for (const Box& b : drawn_) inner_->texture_copy(target, b.x0, b.y0, picture_, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    cur_.replay(*inner_, 0, true);  // the state the layer leaves, without its drawing
    target_holds_picture_ = true;
    drawn_.clear();
    over_picture_ = true;
    since_mark_.clear();
    ++counts_.reused;
  } else {
    cur_.replay(*inner_, 0);
    target_holds_picture_ = false;
    over_picture_ = false;
    if (fit && cur_.words() == last_) {
      if (picture_ && (w != picture_w_ || h != picture_h_)) drop_picture();
      if (!picture_) {
        picture_ = inner_->texture_create_like(target, w, h);
        picture_w_ = w;
        picture_h_ = h;
      }
      if (picture_) {
        drop_pieces();  // they were drawn over the picture before
        inner_->texture_copy(picture_, 0, 0, target, 0, 0, w, h);
        cur_.take_words(pictured_);
        picture_reads_ = reads_;
        picture_target_ = target;
        target_holds_picture_ = true;
        drawn_.clear();
        ++counts_.composed;
      }
      last_.clear();
    } else {
      cur_.take_words(last_);
    }
  }
  cur_.keeping = false;
  cur_.start();
}

void LayerCache::piece_begin() {
  settle();
  // Only over the picture copied whole at this frame's mark, and never inside a layer
  // still held back.
  if (!enabled_ || !over_picture_ || !target_holds_picture_ || holding_) return;
  holding_ = in_piece_ = true;
  piece_plain_ = true;
  piece_box_ = {};
  reads_.clear();
  writes_.clear();
  cur_.keeping = true;
  cur_.start();
}

void LayerCache::piece_end() {
  settle();
  if (!in_piece_) return;
  in_piece_ = holding_ = false;
  // A piece is kept when it drew triangles on the picture's target only, never reading it,
  // and nothing drawn on the target since the mark lies within its box: the pixels under
  // it are then the picture's, and the pixels it leaves owe nothing else.
  const int target = picture_target_;
  bool fit = piece_plain_ && !piece_box_.empty() && !reads_.count(target) && writes_.size() == 1 &&
             writes_[0].first == target;
  for (const Box& b : since_mark_) fit = fit && !b.meets(piece_box_);
  Piece* kept = nullptr;
  if (fit)
    for (Piece& p : pieces_)
      if (p.words == cur_.words()) kept = &p;
  const Box& b = piece_box_;
  const int w = b.x1 - b.x0, h = b.y1 - b.y0;
  if (kept) {
    inner_->texture_copy(target, b.x0, b.y0, kept->tex, 0, 0, w, h);
    cur_.replay(*inner_, 0, true);  // the state the piece leaves, without its drawing
    kept->used = ++piece_clock_;
    ++counts_.pieces_copied;
  } else {
    cur_.replay(*inner_, 0);
    if (fit) {
      if (pieces_.size() >= kMaxPieces) {  // the one used longest ago makes room
        drop_piece(std::min_element(pieces_.begin(), pieces_.end(),
                                    [](const Piece& a, const Piece& c) { return a.used < c.used; }));
      }
      Piece p;
      p.tex = inner_->texture_create(w, h, nullptr, true);
      if (p.tex) {
        inner_->texture_copy(p.tex, 0, 0, target, b.x0, b.y0, w, h);
        cur_.take_words(p.words);
        p.reads = reads_;
        p.box = b;
        p.used = ++piece_clock_;
        pieces_.push_back(std::move(p));
        ++counts_.pieces_kept;
      }
    }
  }
  touch(target, b.x0, b.y0, b.x1, b.y1);
  cur_.keeping = false;
  cur_.start();
}

void LayerCache::end_frame() {
  hand_on();  // settles too  // no mark came: the frame is drawn as it was made
  if (!marked_) {
    // Nothing is drawn over a still layer any more.
    drop_picture();
    last_.clear();
  }
  inner_->end_frame();
}

// ---- Calls that cannot wait and change a texture ----

void LayerCache::texture_update(int tex, int x, int y, int w, int h, const uint8_t* rgba) {
  hand_on();
  written(tex, false);
  touch(tex, x, y, x + w, y + h);
  inner_->texture_update(tex, x, y, w, h, rgba);
}
void LayerCache::texture_delete(int tex) {
  hand_on();
  written(tex, false);
  if (tex == picture_target_) target_holds_picture_ = false;
  inner_->texture_delete(tex);
}

// ---- Calls held back while holding, handed on at once otherwise ----

void LayerCache::texture_copy(int dst, int dx, int dy, int src, int sx, int sy, int w, int h) {
  settle();
  read(src);
  written(dst, covers_whole(dst, dx, dy, w, h));
  if (in_piece_) {
    piece_plain_ = false;
    if (dst == picture_target_) piece_box_.add(clamped(dx, dy, dx + w, dy + h));
  }
  if (holding_) {
    cur_.copy(dst, dx, dy, src, sx, sy, w, h);
    return;
  }
  touch(dst, dx, dy, dx + w, dy + h);
  inner_->texture_copy(dst, dx, dy, src, sx, sy, w, h);
}

void LayerCache::set_view(const View& v) {
  settle();
  cur_.view(v);
  if (!holding_) inner_->set_view(v);
}

void LayerCache::set_blend(int mode) {
  settle();
  cur_.blend(mode);
  if (!holding_) inner_->set_blend(mode);
}

void LayerCache::set_colour_mask(bool r, bool g, bool b, bool a) {
  settle();
  cur_.colour_mask(r, g, b, a);
  if (!holding_) inner_->set_colour_mask(r, g, b, a);
}

void LayerCache::set_texrepeat(bool repeat) {
  settle();
  cur_.texrepeat(repeat);
  if (!holding_) inner_->set_texrepeat(repeat);
}

void LayerCache::set_shader(int program) {
  settle();
  cur_.shader(program);
  if (!holding_) inner_->set_shader(program);
}

Vertex* LayerCache::triangles(int tex, size_t n) {
  settle();
  cur_.each_read(tex, [this](int t) { read(t); });
  written(cur_.current_view().target, false);
  const bool held = holding_;
  Vertex* v = held ? cur_.triangles(tex, n) : inner_->triangles(tex, n);
  if (held && !in_piece_) return v;
  if (target_holds_picture_ && cur_.current_view().target == picture_target_) {
    pending_ = v;  // its box is taken at the next call, once the caller has written it
    pending_n_ = n;
    pending_view_ = cur_.current_view();
    const int blend = cur_.current_blend();
    pending_unseen_ = !cur_.current_shader() && (blend == bm_normal || blend == bm_add || blend == bm_subtract);
  }
  return v;
}

void LayerCache::clear(uint32_t rgba) {
  settle();
  written(cur_.current_view().target, cur_.current_mask() == 15);
  if (in_piece_) {
    piece_plain_ = false;
    if (cur_.current_view().target == picture_target_) piece_box_.add(clamped(0, 0, INT_MAX, INT_MAX));
  }
  if (holding_) {
    cur_.clear(rgba);
    return;
  }
  touch(cur_.current_view().target, 0, 0, INT_MAX, INT_MAX);
  inner_->clear(rgba);
}

void LayerCache::flush() {
  settle();
  if (holding_) cur_.flush();
  else inner_->flush();
}

void LayerCache::uniform_f(int location, int n, const float* v) {
  settle();
  cur_.uniform(location, n, v);
  if (!holding_) inner_->uniform_f(location, n, v);
}

void LayerCache::sampler_texture(int slot, int tex) {
  settle();
  cur_.sampler(slot, tex);
  if (!holding_) inner_->sampler_texture(slot, tex);
}

LayerCache* layer_cache() {
  Backend* b = &backend();
  if (FrameReuse* r = frame_reuse()) b = &r->inner();
  return dynamic_cast<LayerCache*>(b);
}

}  // namespace mv::gfx
