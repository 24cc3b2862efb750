// Frame reuse (see gfx/frame_reuse.h). Every call that changes a picture is kept in a
// command list (gfx/commands.h). Calls that create, change, delete or read a texture or
// make a program cannot wait: what is held is handed on first, then the call, and the
// frame is then drawn and presented whole.
#include "gfx/frame_reuse.h"

namespace mv::gfx {

namespace {
enum Touch : unsigned { kRead = 1, kWritten = 2, kWhole = 4, kPartial = 8 };
}  // namespace

FrameReuse::FrameReuse(std::unique_ptr<Backend> inner) : StandIn(std::move(inner)) { start_list(); }

FrameReuse::~FrameReuse() = default;

std::unique_ptr<Backend> FrameReuse::release() {
  hand_on();
  return std::move(inner_);
}

void FrameReuse::start_list() {
  cur_.start();  // presenting flushed everything
  handed_ = 0;
  forced_ = false;
  touched_.clear();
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
  cur_.replay(*inner_, handed_);
  handed_ = cur_.size();
  forced_ = true;
}

bool FrameReuse::commit(int w, int h) {
  ++counts_.frames;
  const bool repaint = repaint_ || w != win_w_ || h != win_h_;
  repaint_ = false;
  win_w_ = w;
  win_h_ = h;
  if (!forced_ && !repaint && ref_usable_ && cur_.words() == ref_) {
    ++counts_.reused;
    start_list();
    return false;
  }
  // Whether carrying the list out again, on what it leaves, would leave the same: every
  // target it draws on is first overwritten whole, and is not read before that.
  bool again_same = true;
  for (auto& [tex, t] : touched_)
    if ((t & kPartial) || ((t & kRead) && (t & kWritten))) again_same = false;
  cur_.replay(*inner_, handed_);
  ref_usable_ = !forced_ && again_same;
  cur_.take_words(ref_);
  start_list();
  return true;
}

// ---- Calls kept in the list ----

void FrameReuse::texture_copy(int dst, int dx, int dy, int src, int sx, int sy, int w, int h) {
  read(src);
  write(dst, covers_whole(dst, dx, dy, w, h));
  cur_.copy(dst, dx, dy, src, sx, sy, w, h);
}

void FrameReuse::set_view(const View& v) { cur_.view(v); }
void FrameReuse::set_blend(int mode) { cur_.blend(mode); }
void FrameReuse::set_colour_mask(bool r, bool g, bool b, bool a) { cur_.colour_mask(r, g, b, a); }
void FrameReuse::set_texrepeat(bool repeat) { cur_.texrepeat(repeat); }
void FrameReuse::set_shader(int program) { cur_.shader(program); }

Vertex* FrameReuse::triangles(int tex, size_t n) {
  cur_.each_read(tex, [this](int t) { read(t); });
  write(cur_.current_view().target, false);
  return cur_.triangles(tex, n);
}

void FrameReuse::clear(uint32_t rgba) {
  write(cur_.current_view().target, cur_.current_mask() == 15);
  cur_.clear(rgba);
}

void FrameReuse::flush() { cur_.flush(); }
void FrameReuse::uniform_f(int location, int n, const float* v) { cur_.uniform(location, n, v); }
void FrameReuse::sampler_texture(int slot, int tex) { cur_.sampler(slot, tex); }
void FrameReuse::begin_frame() { cur_.begin_frame(); }
void FrameReuse::end_frame() { cur_.end_frame(); }

FrameReuse* frame_reuse() { return dynamic_cast<FrameReuse*>(&backend()); }

void set_frame_reuse(bool on) {
  if (on == (frame_reuse() != nullptr)) return;
  std::unique_ptr<Backend> cur = exchange_backend(nullptr);
  if (on) exchange_backend(std::make_unique<FrameReuse>(std::move(cur)));
  else exchange_backend(static_cast<FrameReuse&>(*cur).release());
}

}  // namespace mv::gfx
