#pragma once
// Frame reuse: a backend that stands in front of the real one, keeps everything drawn
// between two presents as a list of commands, and hands the list on only when it differs
// from the last list handed on (or the window needs painting again). A board that waits
// for a click then costs its step and draw handlers, not a rasterised and presented frame.
// docs/graphics.md ("Frame reuse") says what counts as a change.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "gfx/backend.h"
#include "gfx/commands.h"
#include "gfx/draw.h"
#include "gfx/stand_in.h"

namespace mv::gfx {

class FrameReuse final : public StandIn {
 public:
  explicit FrameReuse(std::unique_ptr<Backend> inner);
  ~FrameReuse() override;

  /// Hands on what is still held (the reuser is about to be taken away).
  std::unique_ptr<Backend> release();

  /// At the end of a frame, before presenting into a w x h window: true when the frame was
  /// handed on and must be presented, false when it repeats the picture on screen.
  bool commit(int w, int h);
  /// The window lost its picture (exposed, resized, full screen toggled, focus regained):
  /// the next frame is handed on whatever it holds.
  void request_repaint() { repaint_ = true; }
  /// Hands on what was recorded and not yet handed on, for a caller about to use the real
  /// backend directly; the frame will then be handed on whole.
  void hand_on() override;

  struct Counts {
    long frames = 0;  // frames committed
    long reused = 0;  // of them, not handed on
  };
  Counts counts() const { return counts_; }

  void texture_copy(int dst, int dx, int dy, int src, int sx, int sy, int w, int h) override;
  void set_view(const View& v) override;
  void set_blend(int mode) override;
  void set_colour_mask(bool r, bool g, bool b, bool a) override;
  void set_texrepeat(bool repeat) override;
  void set_shader(int program) override;
  Vertex* triangles(int tex, size_t n) override;
  void clear(uint32_t rgba) override;
  void flush() override;
  void uniform_f(int location, int n, const float* v) override;
  void sampler_texture(int slot, int tex) override;
  void layer_mark() override { cur_.layer_mark(); }
  void piece_begin() override { cur_.piece_begin(); }
  void piece_end() override { cur_.piece_end(); }
  void begin_frame() override;
  void end_frame() override;

 private:
  void start_list();
  // Who reads and writes what, for whether the list leaves the same picture when carried
  // out again on its own result.
  void read(int tex);
  void write(int tex, bool whole);

  CommandList cur_;               // this frame's commands
  std::vector<uint32_t> ref_;     // the words of the last list handed on
  size_t handed_ = 0;             // of cur_, the words already handed on
  bool forced_ = false, repaint_ = true, ref_usable_ = false;
  int win_w_ = -1, win_h_ = -1;
  // Per texture this frame: bits of kRead (before it was made whole), kWritten, kWhole
  // (overwritten entirely before anything else), kPartial (drawn on before that).
  std::map<int, unsigned> touched_;
  Counts counts_;
};

/// The reuser in front of the active backend, or nullptr when frames are not reused.
FrameReuse* frame_reuse();
/// Puts a reuser in front of the active backend, or takes it away, keeping every texture.
void set_frame_reuse(bool on);

}  // namespace mv::gfx
