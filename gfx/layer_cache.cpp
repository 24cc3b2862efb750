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
  target_holds_picture_ = false;
  cur_.replay(*inner_, 0);
  cur_.keeping = false;
  cur_.start();
  last_.clear();  // this frame's layer is not whole: it cannot repeat the last
}

void LayerCache::drop_picture() {
  if (picture_) inner_->texture_delete(picture_);
  picture_ = picture_w_ = picture_h_ = picture_target_ = 0;
  target_holds_picture_ = false;
  pictured_.clear();
  picture_reads_.clear();
}

void LayerCache::touch(int tex, int x0, int y0, int x1, int y1) {
  if (!target_holds_picture_ || tex != picture_target_) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, picture_w_);
  y1 = std::min(y1, picture_h_);
  if (x0 >= x1 || y0 >= y1) return;
  if (box_x0_ >= box_x1_) {
    box_x0_ = x0, box_y0_ = y0, box_x1_ = x1, box_y1_ = y1;
    return;
  }
  box_x0_ = std::min(box_x0_, x0);
  box_y0_ = std::min(box_y0_, y0);
  box_x1_ = std::max(box_x1_, x1);
  box_y1_ = std::max(box_y1_, y1);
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
  if (!(std::isfinite(px0) && std::isfinite(px1) && std::isfinite(py0) && std::isfinite(py1)) ||
      std::abs(px0) > 1e6 || std::abs(px1) > 1e6 || std::abs(py0) > 1e6 || std::abs(py1) > 1e6) {
    touch(w.target, 0, 0, INT_MAX, INT_MAX);
    return;
  }
  touch(w.target, static_cast<int>(std::floor(std::min(px0, px1))) - 1, static_cast<int>(std::floor(std::min(py0, py1))) - 1,
        static_cast<int>(std::ceil(std::max(px0, px1))) + 1, static_cast<int>(std::ceil(std::max(py0, py1))) + 1);
}

void LayerCache::read(int tex) {
  if (holding_) reads_.insert(tex);
}

void LayerCache::written(int tex, bool whole) {
  // The picture shows what its layer drew from textures as they were.
  if (picture_reads_.count(tex)) {
    pictured_.clear();
    picture_reads_.clear();
  }
  if (!holding_) return;
  for (auto& w : writes_)
    if (w.first == tex) return;
  writes_.push_back({tex, whole});
}

void LayerCache::begin_frame() {
  settle();
  inner_->begin_frame();
  marked_ = false;
  holding_ = armed_ && enabled_;
  armed_ = false;
  reads_.clear();
  writes_.clear();
  cur_.keeping = holding_;
  cur_.start();
}

void LayerCache::layer_mark() {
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
    else if (box_x0_ < box_x1_)  // only what was drawn over the picture since
      inner_->texture_copy(target, box_x0_, box_y0_, picture_, box_x0_, box_y0_, box_x1_ - box_x0_, box_y1_ - box_y0_);
    cur_.replay(*inner_, 0, true);  // the state the layer leaves, without its drawing
    target_holds_picture_ = true;
    box_x0_ = box_x1_ = 0;
    ++counts_.reused;
  } else {
    cur_.replay(*inner_, 0);
    target_holds_picture_ = false;
    if (fit && cur_.words() == last_) {
      if (picture_ && (w != picture_w_ || h != picture_h_)) drop_picture();
      if (!picture_) {
        picture_ = inner_->texture_create_like(target, w, h);
        picture_w_ = w;
        picture_h_ = h;
      }
      if (picture_) {
        inner_->texture_copy(picture_, 0, 0, target, 0, 0, w, h);
        cur_.take_words(pictured_);
        picture_reads_ = reads_;
        picture_target_ = target;
        target_holds_picture_ = true;
        box_x0_ = box_x1_ = 0;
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
  int dw = 0, dh = 0;
  written(dst, inner_->texture_size(dst, dw, dh) && dx <= 0 && dy <= 0 && dx + w >= dw && dy + h >= dh);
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
  if (tex) read(tex);
  if (cur_.current_shader())
    for (int s : cur_.current_samplers())
      if (s) read(s);
  written(cur_.current_view().target, false);
  if (holding_) return cur_.triangles(tex, n);
  Vertex* v = inner_->triangles(tex, n);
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
