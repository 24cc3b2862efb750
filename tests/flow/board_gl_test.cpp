// The board screen on real OpenGL off screen, with the real data folder: the fade-in's
// veil, the right panel, the year bar's track and progress, the place panel, and the
// loading screen. MV_FLOW_SHOT=file.png writes the board as the test sees it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "flow_fixture.h"
#include "gfx/backend.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "io/datafile.h"
#include "io/files.h"
#include "support/temp_dir.h"

using namespace flowtest;
using game::Ctrl;

namespace {

using Px = std::array<int, 4>;

::testing::AssertionResult near(const Px& got, const Px& want, int tol) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > tol)
      return ::testing::AssertionFailure() << "pixel (" << got[0] << ", " << got[1] << ", "
                                           << got[2] << ") is not near (" << want[0] << ", "
                                           << want[1] << ", " << want[2] << ")";
  return ::testing::AssertionSuccess();
}

class BoardGlTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    const std::string data = std::string(MV_BINARY_DIR) + "/data";
    if (!std::filesystem::exists(data + "/game.json")) GTEST_SKIP() << "no data folder built";
    std::string err;
    if (!mv::gfx::gl_start_offscreen(err)) GTEST_SKIP() << "no off-screen OpenGL: " << err;
    gl_ = true;
    mv::gfx_reset_state();
    for (const char* key : {"platform_room", "coast_room", "factory_room"})
      if (!mv::creation_code(key)) mv::register_creation_code(key, [] {});
    mv::load_data_folder(data);
    mv::set_file_roots(data + "/", save_.dir());
  }
  void TearDown() override {
    if (gl_) {
      mv::gfx_reset_state();
      mv::gfx::gl_stop_offscreen();
    }
    FlowTest::TearDown();
  }
  Px canvas(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, x, y, 1, 1, p));
    return {p[0], p[1], p[2], p[3]};
  }
  bool gl_ = false;
  mvtest::TempDir save_;
};

}  // namespace

TEST_F(BoardGlTest, FadeInPanelsYearBarAndLoadingScreen) {
  engine().start(game::rm_game);
  step();
  // The first frame of the fade-in: the veil at 0.975 over everything.
  for (auto [x, y] : {std::pair{900, 600}, std::pair{100, 1000}, std::pair{1800, 300}}) {
    Px p = canvas(x, y);
    EXPECT_GE(std::min({p[0], p[1], p[2]}), 245) << x << "," << y;
  }
  Ctrl& c = ctrl();
  c.screen_alpha = 0.025;  // the fade-in's last frame (software GL is slow)
  step();
  step();
  ASSERT_DOUBLE_EQ(c.in, 0);

  if (const char* shot = std::getenv("MV_FLOW_SHOT")) {
    std::string e;
    mv::gfx::save_canvas_png(shot, e);
  }
  // The right panel's grey, darker towards the right edge, below the cards.
  EXPECT_TRUE(near(canvas(2040, 900), {145, 145, 145}, 4));
  // The year bar's track in the middle, with no progress in 2030.
  EXPECT_TRUE(near(canvas(900, 85), {147, 147, 147}, 4));

  // The place panel's white rule under the place name (not tinted by the colour in force).
  EXPECT_TRUE(near(canvas(1400, 1015), {255, 255, 255}, 10));

  // In 2100 the violet progress (at 0.85) covers the track there.
  c._current_year = 2100;
  step();
  EXPECT_TRUE(near(canvas(900, 85), {83, 56, 164}, 6));
  c._current_year = 2099;  // keep the verdict away; the bar follows the year back
  step();

  // Fading out to a mini-game: white, then "LOADING..." in grey at the centre.
  c.out = 1;
  c.screen_alpha = 0.975;  // the fade-out's last frame
  step();
  ASSERT_DOUBLE_EQ(c.loading, 1);
  EXPECT_TRUE(near(canvas(10, 10), {255, 255, 255}, 1));
  EXPECT_TRUE(near(canvas(1600, 1100), {255, 255, 255}, 1));
  int darkest = 255;
  for (int y = 556; y < 596; y += 2)
    for (int x = 904; x < 1144; x += 2) darkest = std::min(darkest, canvas(x, y)[0]);
  EXPECT_LT(darkest, 128) << "the loading text";
}
