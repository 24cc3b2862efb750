// Frame reuse (see gfx/frame_reuse.h). Every call that changes a picture is kept as words
// in a list: an operation, its length, its arguments, the vertices themselves. Calls that
// create, change, delete or read a texture or make a program cannot wait: what is held
// is handed on first, then the call, and the frame is then drawn and presented whole.
#include "gfx/frame_reuse.h"

#include <cstring>

#include "platform/window.h"

namespace mv::gfx {

namespace {

enum Op : uint32_t {
  kState = 1,  // the lasting state at the start of the list; never replayed
  kView, kBlend, kMask, kRepeat, kShader, kTriangles, kClear, kFlush, kUniform, kSampler, kCopy,
  kBegin, kEnd,
};

enum Touch : unsigned { kRead = 1, kWritten = 2, kWhole = 4, kPartial = 8 };

constexpr size_t kVertexWords = sizeof(Vertex) / sizeof(uint32_t);
static_assert(sizeof(Vertex) == 5 * sizeof(uint32_t), "vertices are kept as five words");

uint32_t word(int v) { return static_cast<uint32_t>(v); }
int as_int(uint32_t w) { return static_cast<int>(w); }

}  // namespace

FrameReuse::FrameReuse(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {
  view_.vw = kCanvasWidth;
  view_.vh = kCanvasHeight;
  view_.ww = kCanvasWidth;
  view_.wh = kCanvasHeight;
  start_list();
}

FrameReuse::~FrameReuse() = default;

std::unique_ptr<Backend> FrameReuse::release() {
  hand_on();
  return std::move(inner_);
}

void FrameReuse::put_double(double d) {
  uint32_t w[2];
  std::memcpy(w, &d, sizeof d);
  put(w[0]);
  put(w[1]);
}

void FrameReuse::put_view(const View& v) {
  for (int i : {v.target, v.vx, v.vy, v.vw, v.vh}) put(word(i));
  for (double d : {v.wx, v.wy, v.ww, v.wh}) put_double(d);
}

void FrameReuse::start_list() {
  cur_.clear();
  handed_ = 0;
  forced_ = false;
  unflushed_ = false;  // presenting flushed everything
  touched_.clear();
  // The list begins with the state the previous frames left, so that two equal lists
  // mean equal pictures: a list that draws before it sets its blend mode draws otherwise
  // after a frame that ended additive.
  put(kState);
  const size_t len_at = cur_.size();
  put(0);
  put_view(view_);
  put(word(blend_));
  put(word(mask_));
  put(word(shader_));
  put(repeat_ ? 1 : 0);
  for (int s : stages_) put(word(s));
  for (auto& [key, vals] : uniforms_) {
    put(word(key.first));
    put(word(key.second));
    put(static_cast<uint32_t>(vals.size()));
    for (float f : vals) {
      uint32_t w;
      std::memcpy(&w, &f, sizeof w);
      put(w);
    }
  }
  cur_[len_at] = static_cast<uint32_t>(cur_.size() - len_at - 1);
}

void FrameReuse::read(int tex) {
  unsigned& t = touched_[tex];
  if (!(t & kWhole)) t |= kRead;
}

void FrameReuse::write(int tex, bool whole) {
  unsigned& t = touched_[tex];
  if (!(t & kWritten)) t |= whole ? kWhole : kPartial;
  t |= kWritten;
}

void FrameReuse::hand_on() {
  replay(handed_);
  handed_ = cur_.size();
  forced_ = true;
}

bool FrameReuse::commit(int w, int h) {
  ++counts_.frames;
  const bool repaint = repaint_ || w != win_w_ || h != win_h_;
  repaint_ = false;
  win_w_ = w;
  win_h_ = h;
  if (!forced_ && !repaint && ref_usable_ && cur_ == ref_) {
    ++counts_.reused;
    start_list();
    return false;
  }
  // Whether carrying the list out again, on what it leaves, would leave the same: every
  // target it draws on is first overwritten whole, and is not read before that.
  bool again_same = true;
  for (auto& [tex, t] : touched_)
    if ((t & kPartial) || ((t & kRead) && (t & kWritten))) again_same = false;
  replay(handed_);
  ref_usable_ = !forced_ && again_same;
  ref_.swap(cur_);
  start_list();
  return true;
}

void FrameReuse::replay(size_t from) {
  Backend& b = *inner_;
  size_t i = from;
  while (i < cur_.size()) {
    const uint32_t op = cur_[i], len = cur_[i + 1];
    const uint32_t* a = &cur_[i + 2];
    i += 2 + len;
    switch (op) {
      case kView: {
        View v;
        v.target = as_int(a[0]);
        v.vx = as_int(a[1]);
        v.vy = as_int(a[2]);
        v.vw = as_int(a[3]);
        v.vh = as_int(a[4]);
        std::memcpy(&v.wx, a + 5, 8);
        std::memcpy(&v.wy, a + 7, 8);
        std::memcpy(&v.ww, a + 9, 8);
        std::memcpy(&v.wh, a + 11, 8);
        b.set_view(v);
        break;
      }
      case kBlend: b.set_blend(as_int(a[0])); break;
      case kMask: b.set_colour_mask(a[0] & 1, a[0] & 2, a[0] & 4, a[0] & 8); break;
      case kRepeat: b.set_texrepeat(a[0] != 0); break;
      case kShader: b.set_shader(as_int(a[0])); break;
      case kTriangles: {
        const size_t n = a[1];
        Vertex* v = b.triangles(as_int(a[0]), n);
        std::memcpy(v, a + 2, n * sizeof(Vertex));
        break;
      }
      case kClear: b.clear(a[0]); break;
      case kFlush: b.flush(); break;
      case kUniform: {
        float v[4] = {0, 0, 0, 0};
        const int n = as_int(a[1]);
        std::memcpy(v, a + 2, (len - 2) * sizeof(float));
        b.uniform_f(as_int(a[0]), n, v);
        break;
      }
      case kSampler: b.sampler_texture(as_int(a[0]), as_int(a[1])); break;
      case kCopy:
        b.texture_copy(as_int(a[0]), as_int(a[1]), as_int(a[2]), as_int(a[3]), as_int(a[4]), as_int(a[5]),
                       as_int(a[6]), as_int(a[7]));
        break;
      case kBegin: b.begin_frame(); break;
      case kEnd: b.end_frame(); break;
      default: break;  // kState
    }
  }
}

// ---- Calls that cannot wait ----

int FrameReuse::texture_create(int w, int h, const uint8_t* rgba, bool target) {
  hand_on();
  return inner_->texture_create(w, h, rgba, target);
}
int FrameReuse::coverage_create(int w, int h) {
  hand_on();
  return inner_->coverage_create(w, h);
}
int FrameReuse::texture_create_blank(int w, int h) {
  hand_on();
  return inner_->texture_create_blank(w, h);
}
void FrameReuse::texture_update(int tex, int x, int y, int w, int h, const uint8_t* rgba) {
  hand_on();
  inner_->texture_update(tex, x, y, w, h, rgba);
}
void FrameReuse::texture_delete(int tex) {
  hand_on();
  inner_->texture_delete(tex);
}
bool FrameReuse::texture_read(int tex, int x, int y, int w, int h, uint8_t* out) {
  hand_on();
  return inner_->texture_read(tex, x, y, w, h, out);
}
int FrameReuse::program_create(const std::string& vs, const std::string& fs, std::string& log) {
  hand_on();
  return inner_->program_create(vs, fs, log);
}

// ---- Calls kept in the list ----

void FrameReuse::texture_copy(int dst, int dx, int dy, int src, int sx, int sy, int w, int h) {
  read(src);
  int dw = 0, dh = 0;
  const bool whole = inner_->texture_size(dst, dw, dh) && dx <= 0 && dy <= 0 && dx + w >= dw && dy + h >= dh;
  write(dst, whole);
  put(kCopy);
  put(8);
  for (int v : {dst, dx, dy, src, sx, sy, w, h}) put(word(v));
}

void FrameReuse::set_view(const View& v) {
  view_ = v;
  put(kView);
  put(13);
  put_view(v);
}

void FrameReuse::set_blend(int mode) {
  blend_ = mode;
  put(kBlend);
  put(1);
  put(word(mode));
}

void FrameReuse::set_colour_mask(bool r, bool g, bool b, bool a) {
  mask_ = (r ? 1 : 0) | (g ? 2 : 0) | (b ? 4 : 0) | (a ? 8 : 0);
  put(kMask);
  put(1);
  put(word(mask_));
}

void FrameReuse::set_texrepeat(bool repeat) {
  repeat_ = repeat;
  put(kRepeat);
  put(1);
  put(repeat ? 1 : 0);
}

void FrameReuse::set_shader(int program) {
  shader_ = program;
  put(kShader);
  put(1);
  put(word(program));
}

Vertex* FrameReuse::triangles(int tex, size_t n) {
  if (tex) read(tex);
  if (shader_)
    for (int s : stages_)
      if (s) read(s);
  write(view_.target, false);
  unflushed_ = true;
  put(kTriangles);
  put(static_cast<uint32_t>(2 + n * kVertexWords));
  put(word(tex));
  put(static_cast<uint32_t>(n));
  const size_t at = cur_.size();
  cur_.resize(at + n * kVertexWords);
  return reinterpret_cast<Vertex*>(cur_.data() + at);
}

void FrameReuse::clear(uint32_t rgba) {
  write(view_.target, mask_ == 15);
  put(kClear);
  put(1);
  put(rgba);
}

void FrameReuse::flush() {
  // A flush with nothing drawn since the last does nothing; kept, it would tell apart
  // frames that differ only in when a handler asked for one.
  if (!unflushed_) return;
  unflushed_ = false;
  put(kFlush);
  put(0);
}

void FrameReuse::uniform_f(int location, int n, const float* v) {
  const int kept = n < 0 ? 0 : n > 4 ? 4 : n;  // the backend sets one to four
  uniforms_[{shader_, location}].assign(v, v + kept);
  put(kUniform);
  put(static_cast<uint32_t>(2 + kept));
  put(word(location));
  put(word(n));
  for (int k = 0; k < kept; ++k) {
    uint32_t w;
    std::memcpy(&w, &v[k], sizeof w);
    put(w);
  }
}

void FrameReuse::sampler_texture(int slot, int tex) {
  if (slot >= 0 && slot < static_cast<int>(stages_.size())) stages_[slot] = tex;
  put(kSampler);
  put(2);
  put(word(slot));
  put(word(tex));
}

void FrameReuse::begin_frame() {
  put(kBegin);
  put(0);
}

void FrameReuse::end_frame() {
  put(kEnd);
  put(0);
}

FrameReuse* frame_reuse() { return dynamic_cast<FrameReuse*>(&backend()); }

void set_frame_reuse(bool on) {
  if (on == (frame_reuse() != nullptr)) return;
  std::unique_ptr<Backend> cur = exchange_backend(nullptr);
  if (on) exchange_backend(std::make_unique<FrameReuse>(std::move(cur)));
  else exchange_backend(static_cast<FrameReuse&>(*cur).release());
}

}  // namespace mv::gfx
