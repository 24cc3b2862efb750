#pragma once
// Starting the system's OpenGL driver is most of the cost of making the window (on Mesa's
// software renderer: mapping the driver and LLVM, some 40 to 60 ms), and SDL only comes to
// it once it has connected to the display. A worker starts the same driver beside SDL
// through EGL on no window, so that the window's context finds it loaded and set up. Then
// it and a second worker, each on a context of its own, draw the first frame's states once
// (gfx/gl/gl_warm_up.h), so that the driver's shader cache holds their compiled code when
// the window's context needs it: on a machine's first launch that compiling is most of the
// first frame. The workers share nothing with the window's context; where EGL is missing
// or fails, the window starts as before.
#include <memory>
#include <thread>

#include "gfx/gl/gl_warm_up.h"

namespace mv {

class DriverWarmUp {
 public:
  DriverWarmUp();
  ~DriverWarmUp();
  DriverWarmUp(const DriverWarmUp&) = delete;
  DriverWarmUp& operator=(const DriverWarmUp&) = delete;

  /// Waits until the workers are done: the window waits just before its first draw, since
  /// code that a worker is compiling is ready sooner than compiled again.
  void finish();
  /// Waits for the workers and lets their display go (the window's context holds the
  /// driver by then). The EGL library stays loaded, as the window's GL libraries do, until
  /// the program ends.
  void stop();
  /// After finish(): whether both parts of the first frame's states were drawn.
  bool drew() const { return drawn_ && shown_; }

 private:
  void start();
  bool draw(gfx::WarmUpPart part);

  struct Egl;
  std::unique_ptr<Egl> egl_;
  bool drawn_ = false, shown_ = false;
  std::thread second_;  // started by the first worker, once the display is up
  std::thread worker_;  // last: it starts once the members above are set
};

}  // namespace mv
