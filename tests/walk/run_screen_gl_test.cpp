// The walk's screen pass on real OpenGL off screen: the room image reaches the screen
// unchanged above the sea line, the strip below it goes through the wave shader (its rows
// shifted sideways by the wave), and nothing is drawn below the strip.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>

#include "base/assets.h"
#include "gfx/backend.h"
#include "gfx/draw.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "engine/datafile.h"
#include "game/walk/walk_run.h"
#include "run_fixture.h"

using namespace game;

namespace {

/// Vertical stripes over the whole room: red from x 0 to 31 of every 64 pixels, blue
/// from 32 to 63.
class Stripes : public mv::Instance {
 public:
  static constexpr int kObject = 60;
  void on_draw() override {
    for (int x = 0; x < 2048; x += 64) {
      mv::draw_set_colour(mv::c_red);
      mv::draw_rectangle(x, 0, x + 32, 1152, false);
      mv::draw_set_colour(mv::c_blue);
      mv::draw_rectangle(x + 32, 0, x + 64, 1152, false);
    }
  }
};

/// The screen pass as it was made before the room image was copied onto the screen as a
/// whole: the part above the sea line drawn from the application surface onto a black
/// screen (the walk's own pass adds the sea's strip).
class StripAboveTheSea : public mv::Instance {
 public:
  static constexpr int kObject = 61;
  void on_draw_gui() override {
    const double sea_line = mv::first<Water>()->y;
    mv::draw_set_colour(mv::c_white);
    mv::draw_set_alpha(1);
    mv::draw_surface_part(mv::application_surface, 0, 0, mv::room_width(), sea_line, 0, 0);
  }
};

class RunScreenGl : public runtest::RunTest {
 protected:
  void SetUp() override {
    const std::string data = std::string(MV_BINARY_DIR) + "/data";
    if (!std::filesystem::exists(data + "/game.json")) GTEST_SKIP() << "no data folder built";
    RunTest::SetUp();
    std::string err;
    if (!mv::gfx::gl_start_offscreen(err)) GTEST_SKIP() << "no off-screen OpenGL: " << err;
    gl_ = true;
    mv::gfx_reset_state();
    // The data folder's shaders (the wave shader among them); the test's own sprites.
    for (const char* key : {"platform_room", "coast_room", "factory_room"})
      if (!mv::creation_code(key)) mv::register_creation_code(key, [] {});
    mv::load_data_folder(data);
    mvtest::add_box_sprite(runtest::kSprFigure, 40, 100, 20, 100);
    mvtest::add_box_sprite(runtest::kSprFloor, 2048, 64);
    mvtest::add_box_sprite(runtest::kSprSea, 2048, static_cast<int>(runtest::kSeaHeight));
    mv::register_object(mv::object_def<Stripes>("stripes"));
    mv::register_object(mv::object_def<StripAboveTheSea>("strip_above_the_sea"));
  }
  void TearDown() override {
    if (gl_) {
      mv::gfx_reset_state();
      mv::gfx::gl_stop_offscreen();
    }
    RunTest::TearDown();
  }
  /// A row of the canvas from x0, n pixels wide.
  std::vector<std::array<int, 3>> row(int x0, int y, int n) {
    std::vector<uint8_t> p(static_cast<size_t>(n) * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, x0, y, n, 1, p.data()));
    std::vector<std::array<int, 3>> out;
    for (int i = 0; i < n; ++i) out.push_back({p[i * 4], p[i * 4 + 1], p[i * 4 + 2]});
    return out;
  }
  /// Where the first stripe's red turns blue on a row (the first pixel more blue than red
  /// between x 16 and 48).
  int edge(int y) {
    const auto r = row(16, y, 32);
    for (int i = 0; i < 32; ++i)
      if (r[i][2] > r[i][0]) return 16 + i;
    return -1;
  }
  /// The whole canvas, RGB.
  std::vector<uint8_t> screen() {
    std::vector<uint8_t> p(2048 * 1152 * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, 0, 0, 2048, 1152, p.data()));
    for (size_t i = 3; i < p.size(); i += 4) p[i] = 0;
    return p;
  }
  bool gl_ = false;
};

TEST_F(RunScreenGl, StripBelowTheSeaLineGoesThroughTheWaveShader) {
  ASSERT_TRUE(mv::shader_is_compiled(walk::shd_wave));
  PlatformPlayer& p = enter_walk();
  p.alarm.fill(-1);
  mv::create_on_layer<Stripes>(0, 0, "Instances");
  g().pausa = 1;  // the world and the heads-up display stand still
  steps(3);
  const int sea_line = static_cast<int>(sea().y);
  const int band = static_cast<int>(runtest::kSeaHeight);

  // Above the sea line: the room image as it is.
  for (int y : {10, 300, 700, sea_line - 2}) EXPECT_EQ(edge(y), 32) << "row " << y;

  // The strip: the wave moves the edge sideways, by a different amount from row to row.
  std::set<int> edges;
  for (int y = sea_line; y < sea_line + band; ++y) edges.insert(edge(y));
  EXPECT_GT(edges.size(), 2u) << "the strip's rows are not shifted by a wave";
  EXPECT_LT(*edges.begin(), 32);
  EXPECT_GT(*edges.rbegin(), 32);
  EXPECT_GE(*edges.begin(), 28) << "a gentle wave: a few pixels at most";
  EXPECT_LE(*edges.rbegin(), 36);
  // Still the room's picture: red, then blue, inside the strip.
  const auto mid = row(0, sea_line + band / 2, 64);
  EXPECT_GT(mid[8][0], 200);
  EXPECT_GT(mid[56][2], 200);

  // Below the strip nothing is drawn.
  for (const auto& px : row(0, sea_line + band + 4, 64)) EXPECT_EQ(px, (std::array<int, 3>{0, 0, 0}));

  // The wave moves with the shader's clock, paused or not.
  std::vector<int> before;
  for (int y = sea_line; y < sea_line + band; ++y) before.push_back(edge(y));
  steps(20);
  std::vector<int> after;
  for (int y = sea_line; y < sea_line + band; ++y) after.push_back(edge(y));
  EXPECT_NE(before, after);
}

// The room image copied onto the screen as it is, with the sea's strip drawn over it, is
// the picture of the two strips drawn onto a black screen, to the level: with the strip
// ending above the screen's bottom, below which the screen stays black.
TEST_F(RunScreenGl, ScreenIsTheTwoStripsOnBlack) {
  PlatformPlayer& p = enter_walk();
  p.alarm.fill(-1);
  mv::create_on_layer<Stripes>(0, 0, "Instances");
  g().pausa = 1;
  steps(3);
  ASSERT_LT(sea().y + runtest::kSeaHeight, 1152) << "the case of a black bottom";
  const double clock = p.var_time_var;
  steps(1);
  const std::vector<uint8_t> now = screen();

  p.var_time_var = clock;  // the same wave
  mv::application_surface_draw_enable(false);
  mv::create_on_layer<StripAboveTheSea>(0, 0, "Instances");
  steps(1);
  const std::vector<uint8_t> before = screen();
  mv::application_surface_draw_enable(true);
  size_t differ = 0;
  for (size_t i = 0; i < now.size(); ++i) differ += now[i] != before[i];
  EXPECT_EQ(differ, 0u);
}

}  // namespace

namespace {

// The fades lie over the picture: the black one halfway after 50 frames, the white one
// fully opaque under "LOADING..." from its 95th frame.
TEST_F(RunScreenGl, FadesCoverThePicture) {
  PlatformPlayer& p = enter_walk();
  p.alarm.fill(-1);
  mv::create_on_layer<Stripes>(0, 0, "Instances");
  steps(2);
  const auto red = row(8, 300, 1)[0];
  ASSERT_GT(red[0], 200);
  p.y = 1152 + 200;  // fallen: the black fade
  steps(50);
  const auto dim = row(8, 300, 1)[0];
  EXPECT_NEAR(dim[0], red[0] * 0.5, 8);
  EXPECT_LT(dim[2], 10);

  reset_globals();
  PlatformPlayer& q = enter_walk();
  q.alarm.fill(-1);
  mv::create_on_layer<Stripes>(0, 0, "Instances");
  steps(2);
  q.run_end = 2;  // the end dialogue is over: the white fade
  steps(95);
  EXPECT_EQ(mv::room(), rm_walk);
  for (int y : {100, 600, 1100}) EXPECT_EQ(row(8, y, 1)[0], (std::array<int, 3>{255, 255, 255}));
  // The dark grey text in the middle of the screen.
  int dark = 0;
  for (const auto& px : row(824, 576, 400)) dark += px[0] < 128 ? 1 : 0;
  EXPECT_GT(dark, 20) << "\"LOADING...\" in dark grey";
}

}  // namespace
