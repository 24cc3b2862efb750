// What the walk draws: the figure, the lives and the year bar in room space, the on-screen
// keys on the systems that show them, and the end fade's release of the board's panels.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/ctrl.h"
#include "gfx/draw.h"
#include "run_fixture.h"

using namespace game;
using runtest::RunTest;

namespace {

class RunDraw : public RunTest {
 protected:
  PlatformPlayer& running() {
    PlatformPlayer& p = enter_walk();
    p.alarm[5] = -1;  // no welcome: the walk keeps running
    p.alarm[1] = -1;
    return p;
  }
  static std::vector<mv::DrawRecord> sprites(int spr, bool gui) {
    std::vector<mv::DrawRecord> out;
    for (const mv::DrawRecord& r : mv::draw_records())
      if (r.kind == mv::DrawRecord::Kind::sprite && r.sprite == spr && r.gui == gui)
        out.push_back(r);
    return out;
  }
  /// How many times the year bar's picture was drawn in the last frame (its year label).
  static int bar_pictures() {
    int n = 0;
    for (const mv::DrawRecord& r : mv::draw_records())
      if (r.kind == mv::DrawRecord::Kind::text && r.text == "Current Year") ++n;
    return n;
  }
};

TEST_F(RunDraw, OneLifeIconPerLifeFromTheTopLeft) {
  for (double lives : {0.0, 1.0, 5.0}) {
    running();
    g().life = lives;
    steps(1);
    const auto icons = sprites(54, false);
    ASSERT_EQ(icons.size(), static_cast<size_t>(lives));
    for (size_t i = 0; i < icons.size(); ++i) {
      EXPECT_DOUBLE_EQ(icons[i].x, 75 + 75.0 * i);
      EXPECT_DOUBLE_EQ(icons[i].y, 75);
      EXPECT_DOUBLE_EQ(icons[i].xscale, 0.35);
    }
  }
}

TEST_F(RunDraw, FigureIsDrawnMirroredByItsFacing) {
  PlatformPlayer& p = running();
  for (double dir : {1.0, -1.0}) {
    g().pausa = 1;  // the movement leaves the pose alone; the figure is drawn all the same
    p.dir = dir;
    p.status = 111;
    p.animation = 4.7;
    p.angle = 12;
    steps(1);
    const auto fig = sprites(111, false);
    ASSERT_EQ(fig.size(), 1u);
    EXPECT_DOUBLE_EQ(fig[0].frame, 4);
    EXPECT_DOUBLE_EQ(fig[0].xscale, 0.15 * dir);
    EXPECT_DOUBLE_EQ(fig[0].yscale, 0.12);
    EXPECT_DOUBLE_EQ(fig[0].angle, 12);
    EXPECT_DOUBLE_EQ(fig[0].x, p.x);
  }
}

// The year bar's picture is drawn on the first unpaused frame, then again only when the
// year changed (forwards or back) or its surface was lost; the fill follows the year.
TEST_F(RunDraw, YearBarIsRedrawnOnlyWhenTheYearOrItsSurfaceChanges) {
  PlatformPlayer& p = running();
  p.alarm[0] = -1;  // the test sets the year itself
  steps(1);
  EXPECT_EQ(bar_pictures(), 1);
  EXPECT_DOUBLE_EQ(p.year_bar, 0);
  steps(1);
  EXPECT_EQ(bar_pictures(), 0);
  p.run_end = 1;  // so that the year 2100 does not end the run here
  p._current_year = 2100;
  steps(1);
  EXPECT_EQ(bar_pictures(), 1);
  EXPECT_DOUBLE_EQ(p.year_bar, 990);
  p._current_year = 2065;  // back, as after a restore
  g().pausa = 1;
  steps(2);
  EXPECT_EQ(bar_pictures(), 0) << "nothing of the bar while paused";
  g().pausa = 0;
  steps(1);
  EXPECT_EQ(bar_pictures(), 1);
  EXPECT_DOUBLE_EQ(p.year_bar, 35 * 990.0 / 70);
  mv::surface_free(p.bar_surf);
  steps(1);
  EXPECT_EQ(bar_pictures(), 1) << "a lost surface is made and drawn again";
  EXPECT_TRUE(mv::surface_exists(p.bar_surf));
  // The bar and its 36 faint shadow copies stand at (325, room height - 160).
  int copies = 0;
  for (const mv::DrawRecord& r : mv::draw_records())
    if (r.kind == mv::DrawRecord::Kind::surface && r.sprite == p.bar_surf && !r.gui) ++copies;
  EXPECT_EQ(copies, 37);
}

// The touch systems draw the keys, as their story text tells (see the dialogue's tests);
// a desktop never does.
TEST_F(RunDraw, OnScreenKeysShowOnTouchSystemsOnlyWhileRunning) {
  struct Case {
    int os;
    bool shown;
  } cases[] = {{mv::os_windows, false}, {mv::os_macosx, false}, {mv::os_linux, false},
               {mv::os_android, true},  {mv::os_ios, true}};
  for (const Case& c : cases) {
    mv::set_os_override(c.os, -1);
    PlatformPlayer& p = running();
    steps(1);
    const auto arrows = sprites(127, true);
    ASSERT_EQ(arrows.size(), c.shown ? 6u : 0u) << c.os;
    if (c.shown) {
      // Shadows first, then the arrows, each left, right, up.
      const double xs[] = {50, 250, 800}, rot[] = {180, 0, 90};
      for (int k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(arrows[k].x, xs[k % 3] * p.wu + 62.5 * p.wu);
        EXPECT_DOUBLE_EQ(arrows[k].y, 820 * p.hu + (k < 3 ? 1 : 0));
        EXPECT_DOUBLE_EQ(arrows[k].angle, rot[k % 3]);
        EXPECT_EQ(arrows[k].colour, k < 3 ? mv::c_black : mv::c_white);
      }
      EXPECT_EQ(mv::draw_get_colour(), mv::c_white);
      EXPECT_DOUBLE_EQ(mv::draw_get_alpha(), 1);
    }
    g().pausa = 1;
    steps(1);
    EXPECT_TRUE(sprites(127, true).empty()) << "no keys while paused";
  }
}

// Each walk level makes the bar's picture again: leaving must not keep the last one.
TEST_F(RunDraw, LeavingTheWalkFreesTheYearBarsPicture) {
  PlatformPlayer& p = running();
  steps(1);
  const int bar = p.bar_surf;
  ASSERT_TRUE(mv::surface_exists(bar));
  engine().goto_room(rm_game);
  steps(1);
  EXPECT_FALSE(mv::surface_exists(bar));
}

TEST_F(RunDraw, EndFadeFreesTheBoardsPanelsBeforeItLeaves) {
  PlatformPlayer& p = running();
  Ctrl& c = mv::create_on_layer<Ctrl>(0, 0, "Instances");
  c.surf = mv::surface_create(16, 16);
  c.bar_surf = mv::surface_create(16, 16);
  c.location_surf = mv::surface_create(16, 16);
  steps(1);
  p.run_end = 2;
  steps(94);
  EXPECT_TRUE(mv::surface_exists(c.surf));
  steps(1);  // the 95th frame
  EXPECT_FALSE(mv::surface_exists(c.surf));
  EXPECT_FALSE(mv::surface_exists(c.bar_surf));
  EXPECT_FALSE(mv::surface_exists(c.location_surf));
  EXPECT_EQ(mv::room(), rm_walk);
}

}  // namespace
