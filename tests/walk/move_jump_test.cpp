// The walk figure's jump: the rise while the key is held, its release, a ceiling, the
// landing, the jump frames, the edge nudge and its yellow flag, the falling platforms.
#include <gtest/gtest.h>

#include <algorithm>

#include "move_fixture.h"

using namespace movetest;
using game::PlatformPlayer;

namespace {

class MoveJumpTest : public MoveTest {};

TEST_F(MoveJumpTest, HeldJumpRisesByTheSpentForceAndLandsAgain) {
  struct Case {
    int os;
    int rising_steps;
    double height, last_rise;
  };
  // From land the force of 25 falls by 1 a step (0.9 on touch systems) while the
  // figure rises by it; the rise stops once the force is no longer above 1. (The contact
  // move also lowers the figure by 5 px in every step that it is in the air.)
  for (Case c : {Case{mv::os_windows, 24, 324, 2}, Case{mv::os_android, 27, 359.1, 1.6}}) {
    SetUp();
    mv::set_os_override(c.os, -1);
    floor();
    PlatformPlayer& p = standing(500, 600);
    hold(mv::vk_up);
    step();
    EXPECT_TRUE(playing(0)) << c.os;  // the jump from land
    const double pitch = mv::audio_sound_get_pitch(0);
    EXPECT_TRUE(pitch >= 1.6 && pitch <= 2.4) << pitch;
    EXPECT_EQ(p.contact, 0);
    EXPECT_EQ(p.time_jump, 1);
    EXPECT_DOUBLE_EQ(p.y, 575);
    EXPECT_DOUBLE_EQ(p.image_yscale, 0.1);  // a low mask while rising
    int rising = 1;
    double height = 25, last = 25;
    for (int i = 0; i < 40; ++i) {
      const double force = p.jump_force, y = p.y;
      step();
      if (p.jump_force >= force) break;
      EXPECT_NEAR(y - p.y, force - 5, 1e-9) << "rise " << rising;
      ++rising;
      height += force;
      last = force;
    }
    EXPECT_EQ(rising, c.rising_steps) << c.os;
    EXPECT_NEAR(height, c.height, 1e-6) << c.os;
    EXPECT_NEAR(last, c.last_rise, 1e-6) << c.os;
    EXPECT_EQ(p.jump, 0);
    // Down again under gravity: the landing sound, then the feet on the floor.
    mv::audio_stop_all();
    bool landed_sound = false;
    for (int i = 0; i < 80 && p.contact == 0; ++i) {
      step();
      landed_sound = landed_sound || playing(34);
    }
    step(2);
    EXPECT_TRUE(landed_sound) << c.os;
    // On the floor to the whole pixel that the contact move keeps (the touch copy's
    // rises leave a fraction).
    EXPECT_TRUE(p.y > 599 && p.y <= 600) << c.os << ": " << p.y;
    EXPECT_EQ(p.contact, 1) << c.os;
    TearDown();
  }
}

TEST_F(MoveJumpTest, ReleasingTheKeyEndsTheRiseAndKeepsTheForce) {
  floor();
  PlatformPlayer& p = standing(500, 600);
  hold(mv::vk_up);
  step(3);
  // Rises of 25, 24 and 23; in the air the contact move lowers it by 5 a step.
  EXPECT_DOUBLE_EQ(p.y, 600 - 25 - (24 - 5) - (23 - 5));
  let_go(mv::vk_up);
  step();
  EXPECT_DOUBLE_EQ(p.y, 538 + 5);  // no rise and no fall of its own in this step
  EXPECT_EQ(p.time_jump, 2);
  EXPECT_EQ(p.jump, 0);
  EXPECT_DOUBLE_EQ(p.jump_force, 22);
  EXPECT_EQ(p.status, 111);
  EXPECT_DOUBLE_EQ(p.animation, 13.5);  // the last jump frame, from 13
  step();
  EXPECT_GT(p.y, 543);  // falling
}

TEST_F(MoveJumpTest, CeilingWithinReachStopsTheJumpAtOnce) {
  floor();
  block(400, 460, 200, 20);  // its bottom at 480: within the 25 px above the head
  PlatformPlayer& p = standing(500, 600);
  tap(mv::vk_up);
  step();
  EXPECT_TRUE(playing(0));
  EXPECT_DOUBLE_EQ(p.y, 600);
  EXPECT_DOUBLE_EQ(p.jump_force, 0);
  EXPECT_EQ(p.jump, 0);
}

TEST_F(MoveJumpTest, UpInTheAirStartsNoJumpButRestartsTheFrames) {
  PlatformPlayer& p = figure(500, 300);
  p.animation = 5;
  tap(mv::vk_up);
  step();
  EXPECT_FALSE(playing(0));
  EXPECT_DOUBLE_EQ(p.jump_force, 0);
  EXPECT_DOUBLE_EQ(p.animation, 0.5);  // reset to 0, then the falling sprite's 0.5
  EXPECT_EQ(p.status, 111);
}

TEST_F(MoveJumpTest, RisingFramesLoopFromFourToSeven) {
  floor();
  PlatformPlayer& p = standing(500, 600);
  hold(mv::vk_up);
  double highest = 0;
  for (int i = 0; i < 15; ++i) {
    step();
    highest = std::max(highest, p.animation);
  }
  EXPECT_DOUBLE_EQ(p.animation, 7.5);
  step();
  EXPECT_DOUBLE_EQ(p.animation, 4.5);  // above 7: back to 4
  EXPECT_DOUBLE_EQ(highest, 7.5);
}

TEST_F(MoveJumpTest, FallingFramesStopOnTheLast) {
  struct Case {
    double before, after;
  };
  // Held at 13 by the fall, then the sprite's half frame: drawn as frame 13.
  for (Case c : {Case{13, 13.5}, Case{12.9, 13.4}, Case{20, 13.5}, Case{2, 2.5}}) {
    SetUp();
    PlatformPlayer& p = figure(500, 300);
    p.animation = c.before;
    step();
    EXPECT_DOUBLE_EQ(p.animation, c.after) << c.before;
    EXPECT_EQ(p.status, 111) << c.before;
    TearDown();
  }
}

// Slipping into a gap with ground 10 px beyond the left side: pushed 2 px away from it
// and flagged yellow; the arrows then move nothing and the figure falls.
TEST_F(MoveJumpTest, EdgeNudgeFlagsTheFigureYellow) {
  block(-1000, 600, 1475, 400);  // ground up to x = 475; the figure's left side is at 480
  PlatformPlayer& p = figure(500, 600);
  p.animation = 10;
  step();
  EXPECT_EQ(p.image_blend, 65535);
  EXPECT_DOUBLE_EQ(p.x, 502);
  const double x = p.x, y = p.y;
  hold(mv::vk_left);
  step();
  EXPECT_DOUBLE_EQ(p.x, x);
  EXPECT_GT(p.y, y);
  EXPECT_EQ(p.image_blend, 65535);
}

TEST_F(MoveJumpTest, EdgeNudgeFromBothSidesCancelsOut) {
  block(-1000, 600, 1475, 400);  // ground up to x = 475
  block(525, 600, 1000, 400);    // and again from x = 525
  PlatformPlayer& p = figure(500, 600);
  p.animation = 10;
  step();
  EXPECT_EQ(p.image_blend, 65535);
  EXPECT_DOUBLE_EQ(p.x, 500);
}

TEST_F(MoveJumpTest, RunningFigureFarFromTheTerrainClearsTheFlag) {
  struct Case {
    double corsa;
    int blend_after;
  };
  for (Case c : {Case{5, 16777215}, Case{4, 65535}}) {
    SetUp();
    block(2000, 1000, 64, 64);  // far away
    PlatformPlayer& p = figure(500, 300);
    p.animation = 10;
    p.image_blend = 65535;
    p.corsa = c.corsa;
    step();
    EXPECT_EQ(p.image_blend, c.blend_after) << c.corsa;
    TearDown();
  }
}

// The contact move lands the figure only on solid pieces: a falling platform has
// cleared its solid flag, so the figure goes on down through it.
TEST_F(MoveJumpTest, OnlyStandingPlatformsCatchTheFigure) {
  struct Case {
    const char* name;
    int obj;
    bool solid;
    double y_after;
  };
  const Case cases[] = {{"terrain", game::solid_obj, true, 600},
                        {"standing platform", game::cade_obj, true, 600},
                        {"falling platform", game::cade_obj, false, 602}};
  for (const Case& c : cases) {
    SetUp();
    mv::Instance& platform = block(400, 600, 200, 64, c.obj);
    platform.solid = c.solid;
    PlatformPlayer& p = figure(500, 597);
    p.contact = 1;
    step();
    EXPECT_DOUBLE_EQ(p.y, c.y_after) << c.name;
    EXPECT_EQ(p.contact, 1) << c.name;  // the landing test meets any piece
    TearDown();
  }
}

// A falling platform is terrain to the figure: it stands on it and jumps from it.
TEST_F(MoveJumpTest, FigureStandsOnAFallingPlatformAndJumpsFromIt) {
  block(400, 600, 200, 64, game::cade_obj);
  PlatformPlayer& p = figure(500, 600);
  step(30);
  EXPECT_DOUBLE_EQ(p.y, 600);
  EXPECT_EQ(p.contact, 1);
  EXPECT_DOUBLE_EQ(p.g, 0);
  mv::audio_stop_all();
  tap(mv::vk_up);
  step();
  EXPECT_TRUE(playing(0));
  EXPECT_DOUBLE_EQ(p.y, 575);
}

}  // namespace
