// What the touch copy of the walk figure's movement does differently: the held up key
// keeps the figure airborne, and a held touch stops the slide down a slope.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "move_fixture.h"

using namespace movetest;
using game::PlatformPlayer;

namespace {

class MoveTouchTest : public MoveTest {};

TEST_F(MoveTouchTest, HeldUpKeyKeepsTheLandedFigureAirborne) {
  for (int os : {mv::os_windows, mv::os_android}) {
    SetUp();
    mv::set_os_override(os, -1);
    floor();
    PlatformPlayer& p = figure(500, 590);
    hold(mv::vk_up);  // pressed in the air: no jump
    step(25);
    EXPECT_EQ(p.contact, 1) << os;
    EXPECT_TRUE(p.y > 599 && p.y <= 600) << os << ": " << p.y;
    EXPECT_EQ(p.in_volo, os == mv::os_android ? 1 : 0) << os;
    let_go(mv::vk_up);
    step();
    EXPECT_EQ(p.in_volo, 0) << os;
    TearDown();
  }
}

TEST_F(MoveTouchTest, HeldTouchStopsTheSlideOnTouchSystemsOnly) {
  struct Case {
    int os;
    bool touch_held;
    bool slides;
  };
  for (Case c : {Case{mv::os_windows, true, true}, Case{mv::os_android, true, false},
                 Case{mv::os_android, false, true}, Case{mv::os_ios, true, false}}) {
    SetUp();
    mv::set_os_override(c.os, -1);
    floor();
    block(381, 550, 100, 50);  // rising above the left knee
    PlatformPlayer& p = figure(500, 600);
    p.contact = 1;
    mv::input().set_mouse_canvas(1000, 100);
    if (c.touch_held) mv::input().mouse_button_event(mv::mb_left, true);
    step();
    EXPECT_DOUBLE_EQ(p.x, c.slides ? 502 : 500) << c.os << " " << c.touch_held;
    EXPECT_EQ(p.scivolo, c.slides ? 1 : 0) << c.os << " " << c.touch_held;
    TearDown();
  }
}

// The touch copy spends a rise's force by 0.9 a step once the figure is out of the sea
// (its low rising mask above the surface), by 0.02 while it is in the water.
TEST_F(MoveTouchTest, SeaJumpSpendsItsForceSlowlyUntilItLeavesTheWater) {
  mv::set_os_override(mv::os_android, -1);
  floor();
  sea(450);
  PlatformPlayer& p = standing(500, 600);
  p.water_contact = 1;
  p.time_jump = 1;
  hold(mv::vk_up);
  int in_sea = 0, out = 0;
  for (int i = 0; i < 40; ++i) {
    const double before = i == 0 ? 10 : p.jump_force;  // the sea jump's start force
    step();
    const double spent = before - p.jump_force;
    if (spent <= 0) break;
    const bool above = p.y <= 450;
    EXPECT_NEAR(spent, above ? 0.9 : 0.02, 1e-9) << "step " << i << " at y " << p.y;
    ++(above ? out : in_sea);
  }
  EXPECT_GT(in_sea, 20);
  EXPECT_GT(out, 3);
}

}  // namespace
