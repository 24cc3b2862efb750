// The walk figure's step as a whole: which copy of the movement runs on which system,
// the pause, the backgrounds following the scroll and the scroll's growth.
#include <gtest/gtest.h>

#include "move_fixture.h"

using namespace movetest;
using game::PlatformPlayer;

namespace {

class MoveStepTest : public MoveTest {};

TEST_F(MoveStepTest, PauseFreezesTheMovementButNotTheTail) {
  floor();
  sea(1100);
  PlatformPlayer& p = standing(500, 600);
  p.angle = 4;
  p.sp = 3;
  hold(mv::vk_right);
  game::globals().pausa = 1;
  const double x = p.x, y = p.y, bck = p.bck_y, s = game::globals().s;
  p.status = 92;
  step(5);
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.bck_y, bck);
  EXPECT_EQ(p.status, 92);
  EXPECT_EQ(p.sp, 3);
  EXPECT_EQ(p.angle, 4);
  EXPECT_EQ(game::globals().s, s);
  // The tail still runs while paused: the end in 2100.
  p._current_year = 2100;
  step();
  EXPECT_EQ(p.run_end, 1);
}

TEST_F(MoveStepTest, BackgroundsFollowTheScrollWhichGrowsUpToTwo) {
  floor();
  PlatformPlayer& p = standing(500, 600);
  game::Globals& gl = game::globals();
  const double bck = p.bck_y;
  gl.s = 0.5;
  step();
  EXPECT_DOUBLE_EQ(p.bck_y, bck + 0.5);
  EXPECT_DOUBLE_EQ(gl.s, 0.5001);
  EXPECT_DOUBLE_EQ(mv::layer_get_y(mv::layer_get_id("Assets")), p.bck_y);
  EXPECT_DOUBLE_EQ(mv::layer_get_y(mv::layer_get_id("roads")), p.bck_y);

  struct Case {
    double s, after;
  };
  // Within the tolerance of 2, or above it (a restored value), the scroll stays.
  for (Case c : {Case{1.9999, 2.0}, Case{1.999995, 1.999995}, Case{2.5, 2.5}}) {
    gl.s = c.s;
    step();
    EXPECT_NEAR(gl.s, c.after, 1e-12) << c.s;
  }
}

TEST_F(MoveStepTest, StandingStillIsDrawnStanding) {
  floor();
  PlatformPlayer& p = standing(500, 600);
  p.status = 111;
  const double x = p.x, y = p.y;
  step(20);
  EXPECT_EQ(p.status, 64);
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.contact, 1);
}

// The touch copy of the movement spends a jump's force by 0.9 a step instead of 1; the
// system decides which copy runs.
TEST_F(MoveStepTest, TheSystemChoosesTheCopyOfTheMovement) {
  struct Case {
    int os;
    double force_after_first_rise;
  };
  for (Case c : {Case{mv::os_windows, 24}, Case{mv::os_macosx, 24}, Case{mv::os_android, 24.1},
                 Case{mv::os_ios, 24.1}, Case{mv::os_linux, 24.1}}) {
    SetUp();
    mv::set_os_override(c.os, -1);
    floor();
    PlatformPlayer& p = standing(500, 600);
    hold(mv::vk_up);
    step();
    EXPECT_NEAR(p.jump_force, c.force_after_first_rise, 1e-9) << c.os;
    EXPECT_DOUBLE_EQ(p.y, 575) << c.os;
    TearDown();
  }
}

TEST_F(MoveStepTest, TouchCopyAlsoStandsStillWhilePaused) {
  mv::set_os_override(mv::os_android, -1);
  floor();
  PlatformPlayer& p = standing(500, 600);
  game::globals().pausa = 1;
  hold(mv::vk_left);
  const double x = p.x, bck = p.bck_y;
  step(3);
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.bck_y, bck);
  // The script itself returns nothing and runs for the figure it is called for.
  game::globals().pausa = 0;
  {
    mv::Engine::Scope scope(&p, nullptr);
    game::platform_mobile();
  }
  EXPECT_EQ(p.x, x - 1);
}

}  // namespace
