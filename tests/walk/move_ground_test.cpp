// The walk figure on the ground: walking and running speeds, walls, the tilt, slopes
// and sliding, the mask at edges, the landing nudge and the ledge assist.
#include <gtest/gtest.h>

#include "move_fixture.h"

using namespace movetest;
using game::PlatformPlayer;

namespace {

class MoveGroundTest : public MoveTest {};

TEST_F(MoveGroundTest, RunningAcceleratesFromOneToFiveAndLeansIn) {
  floor();
  PlatformPlayer& p = standing(500, 600);
  hold(mv::vk_right);
  // Each move uses the speed before its increase: 1, 1.25, ... 4.75 over 16 steps.
  step(16);
  EXPECT_DOUBLE_EQ(p.x, 546);
  EXPECT_DOUBLE_EQ(p.sp, 5);
  EXPECT_EQ(p.status, 92);
  EXPECT_EQ(p.dir, 1);
  EXPECT_DOUBLE_EQ(p.corsa, 5);  // counted only from a speed of 4
  EXPECT_DOUBLE_EQ(p.angle, -0.5);
  step(30);
  EXPECT_DOUBLE_EQ(p.x, 546 + 30 * 5);
  EXPECT_DOUBLE_EQ(p.corsa, 30);
  EXPECT_DOUBLE_EQ(p.angle, -7);  // the lean stops at 7 degrees
  EXPECT_EQ(p.y, 600);

  // Released, the speed falls by 0.5 a step to 1 and the figure stands.
  let_go(mv::vk_right);
  step(8);
  EXPECT_DOUBLE_EQ(p.sp, 1);
  EXPECT_EQ(p.status, 64);
  EXPECT_DOUBLE_EQ(p.x, 546 + 30 * 5);
  EXPECT_DOUBLE_EQ(p.corsa, 0);
}

TEST_F(MoveGroundTest, LeftRunMirrorsTheRightOne) {
  floor();
  PlatformPlayer& p = standing(1000, 600);
  hold(mv::vk_left);
  step(30);
  EXPECT_DOUBLE_EQ(p.x, 1000 - 46 - 14 * 5);
  EXPECT_EQ(p.dir, -1);
  EXPECT_DOUBLE_EQ(p.angle, 7);
}

TEST_F(MoveGroundTest, BothArrowsMoveRightThenLeft) {
  floor();
  PlatformPlayer& p = standing(500, 600);
  p.sp = 3;
  p.corsa = 12;
  hold(mv::vk_right);
  hold(mv::vk_left);
  step();
  EXPECT_DOUBLE_EQ(p.x, 500 + 3 - 3.25);
  EXPECT_DOUBLE_EQ(p.sp, 3.5);
  EXPECT_EQ(p.dir, -1);
  EXPECT_DOUBLE_EQ(p.corsa, 0);  // the speed is below 4
}

TEST_F(MoveGroundTest, AWallAheadStopsTheRunAndItsCount) {
  floor();
  block(530, 400, 100, 200);
  PlatformPlayer& p = standing(500, 600);
  p.sp = 5;
  p.corsa = 20;
  hold(mv::vk_right);
  step(5);
  // The line 5 px ahead of the side meets the wall once the side is at 525.
  EXPECT_DOUBLE_EQ(p.x, 505);
  EXPECT_DOUBLE_EQ(p.corsa, 0);
  EXPECT_DOUBLE_EQ(p.sp, 5);
  // Facing away from it, the wall does not reset the count.
  let_go(mv::vk_right);
  p.dir = -1;
  p.sp = 5;
  p.corsa = 20;
  step();
  EXPECT_DOUBLE_EQ(p.corsa, 20);
}

TEST_F(MoveGroundTest, TiltComesBackOnFirmGround) {
  struct Case {
    double angle, sp, after;
  };
  // Below full speed: the large correction (at 10 or more), then the easing by 0.75 and
  // the snap within half a degree. At full speed only the large correction.
  const Case cases[] = {{0.6, 3, 0},       {-0.6, 3, 0},    {10, 3, 6.25},  {12, 3, 8.25},
                        {-10, 3, -6.25},   {-9.5, 3, -8.75}, {2, 3, 1.25},  {12, 5, 9},
                        {9, 5, 9},         {-12, 5, -9}};
  for (const Case& c : cases) {
    SetUp();
    floor();
    block(525, 400, 100, 200);  // a wall at the right side: the held arrow moves nothing
    PlatformPlayer& p = standing(500, 600);
    p.angle = c.angle;
    p.sp = c.sp;
    if (c.sp == 5) hold(mv::vk_right);  // held, the speed does not decay
    else p.sp = c.sp + 0.5;             // the decay brings it to c.sp first
    step();
    EXPECT_DOUBLE_EQ(p.angle, c.after) << c.angle << " at " << c.sp;
    EXPECT_DOUBLE_EQ(p.x, 500) << c.angle << " at " << c.sp;
    TearDown();
  }
}

TEST_F(MoveGroundTest, GroundAboveKneeHeightSlidesTheFigureAway) {
  struct Case {
    const char* name;
    double left_block, right_block;  // x of a block's edge at the side, or 0 for none
    double x_after, angle_after;
  };
  // A block rising beside the figure above its knee (y - 10) pushes it 2 px away and
  // tilts it 10 degrees towards the block; both sides cancel out.
  const Case cases[] = {{"left", 481, 0, 502, -10},
                        {"right", 0, 519, 498, 10},
                        {"both", 481, 519, 500, 0}};
  for (const Case& c : cases) {
    SetUp();
    floor();
    if (c.left_block) block(c.left_block - 100, 550, 100, 50);
    if (c.right_block) block(c.right_block, 550, 100, 50);
    PlatformPlayer& p = figure(500, 600);
    p.contact = 1;
    step();
    EXPECT_DOUBLE_EQ(p.x, c.x_after) << c.name;
    EXPECT_DOUBLE_EQ(p.angle, c.angle_after) << c.name;
    EXPECT_EQ(p.scivolo, 1) << c.name;
    TearDown();
  }
}

// The fall runs when the figure is either unsupported or sliding, not both.
TEST_F(MoveGroundTest, SlidingOnFirmGroundFallsButSlidingOverAGapDoesNot) {
  for (bool firm : {true, false}) {
    SetUp();
    if (firm) floor();
    block(381, 550, 100, 50);  // rising above the left knee, down to the feet
    PlatformPlayer& p = figure(500, 600);
    p.contact = firm ? 1 : 0;
    step();
    EXPECT_EQ(p.scivolo, 1) << firm;
    // A fall of the firm figure: contact lost, then found again with the landing sound.
    EXPECT_EQ(playing(34), firm) << firm;
    EXPECT_DOUBLE_EQ(p.g, 0) << firm;
    TearDown();
  }
}

TEST_F(MoveGroundTest, SlideTiltIsCutAtFifteen) {
  floor();
  block(381, 550, 100, 50);
  PlatformPlayer& p = figure(500, 600);
  p.contact = 1;
  p.angle = -8;  // eased to -7.25, slid to -17.25, cut to -15
  step();
  EXPECT_DOUBLE_EQ(p.angle, -15);
  // Airborne, the figure does not slide (the ledge assist takes over).
  SetUp();
  floor();
  block(381, 550, 100, 50);
  PlatformPlayer& q = figure(500, 600);
  q.contact = 1;
  q.in_volo = 1;
  step();
  EXPECT_EQ(q.scivolo, 0);
  EXPECT_DOUBLE_EQ(q.x, 500);
}

TEST_F(MoveGroundTest, MaskNarrowsOverAnEdge) {
  struct Case {
    double floor_right;  // the floor's right edge
    double xscale;
  };
  // The inner probes lie 10 px inside the sides (490 and 510).
  for (Case c : {Case{600, 1}, Case{511, 1}, Case{510, 0.1}, Case{495, 0.1}}) {
    SetUp();
    block(-1000, 600, 1000 + c.floor_right, 400);
    PlatformPlayer& p = standing(500, 600);
    step();
    EXPECT_DOUBLE_EQ(p.image_xscale, c.xscale) << c.floor_right;
    TearDown();
  }
}

TEST_F(MoveGroundTest, LandingWithAFootOverTheEdgePushesBack) {
  block(300, 600, 215, 400);  // a platform ending at x = 515
  PlatformPlayer& p = figure(500, 600);
  p.contact = 1;
  p.in_volo = 1;
  p.sp = 5;
  p.image_blend = 65535;
  p.angle = 6;
  step();
  EXPECT_DOUBLE_EQ(p.x, 498);
  EXPECT_DOUBLE_EQ(p.sp, 3);
  EXPECT_EQ(p.status, 92);
  EXPECT_EQ(p.angle_fix, 1);
  EXPECT_EQ(p.image_blend, 16777215);
  EXPECT_DOUBLE_EQ(p.angle, 4.5);  // eased on firm ground, and again after the nudge
  EXPECT_DOUBLE_EQ(p.animation, 0.4);  // the walking frames at speed 3
  step(2);
  EXPECT_DOUBLE_EQ(p.x, 494);  // the right side is back over the platform
  step();
  EXPECT_DOUBLE_EQ(p.x, 494);
  // The landing phase ends on the 11th step in contact.
  step(7);
  EXPECT_EQ(p.in_volo, 0);
}

TEST_F(MoveGroundTest, LandingOnANarrowPlatformPushesBothWays) {
  block(485, 600, 30, 400);
  PlatformPlayer& p = figure(500, 600);
  p.contact = 1;
  p.in_volo = 1;
  step();
  EXPECT_DOUBLE_EQ(p.x, 500);
  EXPECT_DOUBLE_EQ(p.sp, 3);
  EXPECT_EQ(p.status, 92);
}

TEST_F(MoveGroundTest, LedgeAssistLiftsAnAirborneFigureOntoABlock) {
  struct Case {
    const char* name;
    double block_x;  // a block's left edge; it reaches 100 px to the right
    int blend;
    double x_after, g_after;
  };
  // Knee height inside the block, the space above it at y - 50 free: 5 px onto it and
  // the fall speed zeroed (the fall of the same step adds its 0.5 again). The yellow
  // flag turns the assist off.
  const Case cases[] = {{"right", 519, 16777215, 505, 0.5},
                        {"left", 381, 16777215, 495, 0.5},
                        {"right, flagged", 519, 65535, 500, 3.5},
                        {"right, no room above", 519, -1, 500, 3.5}};
  for (const Case& c : cases) {
    SetUp();
    block(c.block_x, 560, 100, 200);
    if (c.blend == -1) block(c.block_x, 400, 100, 160);  // a wall up to y = 400
    PlatformPlayer& p = figure(500, 600);
    p.in_volo = 1;
    p.g = 3;
    if (c.blend != -1) p.image_blend = c.blend;
    step();
    EXPECT_DOUBLE_EQ(p.x, c.x_after) << c.name;
    EXPECT_DOUBLE_EQ(p.g, c.g_after) << c.name;
    TearDown();
  }
}

}  // namespace
