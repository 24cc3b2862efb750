#pragma once
// Drawing tests on real OpenGL off screen (SDL's offscreen driver, Mesa's software
// renderer): draw into a frame, then probe pixels of the canvas or of a surface. Where
// off-screen OpenGL cannot start, the tests say why and skip.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfx/backend.h"
#include "gfx/draw.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/internal.h"
#include "support/engine_fixture.h"

namespace mvtest {

using Px = std::array<int, 4>;

inline ::testing::AssertionResult near(const Px& got, const Px& want, int tol = 3) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(got[i] - want[i]) > tol)
      return ::testing::AssertionFailure() << "pixel (" << got[0] << ", " << got[1] << ", " << got[2] << ", "
                                           << got[3] << ") is not near (" << want[0] << ", " << want[1] << ", "
                                           << want[2] << ", " << want[3] << ")";
  return ::testing::AssertionSuccess();
}

class GlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string err;
    if (!mv::gfx::gl_start_offscreen(err)) GTEST_SKIP() << "off-screen OpenGL is not available here: " << err;
    mv::gfx_reset_state();
  }
  void TearDown() override {
    mv::gfx_reset_state();
    // The null renderer takes over again, so that a headless test run after this one in
    // the same process draws as it would alone.
    mv::gfx::gl_stop_offscreen();
    std::error_code ec;
    for (auto& p : temps_) std::filesystem::remove_all(p, ec);
    EngineTest::TearDown();
  }

  /// One frame whose GUI pass runs `gui` (canvas coordinates).
  void frame(const std::function<void()>& gui) {
    mv::gfx_begin_frame();
    mv::gfx_begin_gui();
    gui();
    mv::gfx_end_frame();
  }
  /// A pixel of the canvas (0) or of a surface's texture.
  Px pixel_of_texture(int tex, int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(tex, x, y, 1, 1, p)) << "cannot read (" << x << ", " << y << ")";
    return {p[0], p[1], p[2], p[3]};
  }
  Px canvas(int x, int y) { return pixel_of_texture(0, x, y); }
  Px surface(int surf, int x, int y) {
    const mv::gfx::SurfaceRec* r = mv::gfx::surface_rec(surf);
    EXPECT_NE(r, nullptr) << "surface " << surf << " does not exist";
    return r ? pixel_of_texture(r->tex, x, y) : Px{-1, -1, -1, -1};
  }
  /// A temporary folder for data files, removed after the test.
  std::filesystem::path temp_dir() {
    // Unique per process: several builds may run these tests at once.
    auto p = std::filesystem::temp_directory_path() /
             ("mv_gfx_" + std::to_string(::getpid()) + "_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    temps_.push_back(p);
    return p;
  }
  std::vector<std::filesystem::path> temps_;
};

}  // namespace mvtest
