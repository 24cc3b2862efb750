#pragma once
// Off-screen OpenGL for the game's drawing tests (SDL's offscreen driver with Mesa's
// software renderer), and pixel probes of what was drawn.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gfx/backend.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"

namespace mvtest {

/// Starts and stops off-screen OpenGL around one test, each time with a fresh drawing
/// state.
class OffscreenGl {
 public:
  /// False, with the reason, when off-screen OpenGL cannot start here.
  bool start(std::string& why) {
    if (!mv::gfx::gl_start_offscreen(why)) return false;
    on_ = true;
    mv::gfx_reset_state();
    return true;
  }
  void stop() {
    if (!on_) return;
    mv::gfx_reset_state();
    mv::gfx::gl_stop_offscreen();
    on_ = false;
  }
  bool on() const { return on_; }

 private:
  bool on_ = false;
};

/// A fixture `Base` with off-screen OpenGL around each of its tests, skipped where either
/// cannot start.
template <class Base>
class WithOffscreenGl : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped()) return;
    std::string err;
    if (!gl_.start(err)) GTEST_SKIP() << "no off-screen OpenGL: " << err;
  }
  void TearDown() override {
    gl_.stop();
    Base::TearDown();
  }
  /// Writes the canvas as PNG to the file the environment variable `var` names, when it is
  /// set: to look at what a test saw.
  static void shot_to(const char* var) {
    if (const char* file = std::getenv(var)) {
      std::string e;
      mv::gfx::save_canvas_png(file, e);
    }
  }

  OffscreenGl gl_;
};

/// A pixel (red, green, blue, alpha) of a texture, 0 being the canvas, after what is
/// pending has been drawn.
inline std::array<int, 4> texture_pixel(int tex, int x, int y) {
  uint8_t p[4] = {0, 0, 0, 0};
  mv::gfx::backend().flush();
  EXPECT_TRUE(mv::gfx::backend().texture_read(tex, x, y, 1, 1, p)) << "cannot read (" << x << ", " << y << ")";
  return {p[0], p[1], p[2], p[3]};
}

/// Whether the colour channels (the first three) of two pixels lie within `tol`.
template <std::size_t N>
::testing::AssertionResult near_rgb(const std::array<int, N>& got, const std::array<int, N>& want, int tol) {
  static_assert(N >= 3);
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > tol)
      return ::testing::AssertionFailure() << "pixel (" << got[0] << ", " << got[1] << ", " << got[2]
                                           << ") is not near (" << want[0] << ", " << want[1] << ", "
                                           << want[2] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace mvtest
