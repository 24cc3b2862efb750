// The walk figure and the sea: the splash, sinking, the underwater loop, the tilt in the
// water, leaving it, the depth of the footsteps and the jumps out of the water.
#include <gtest/gtest.h>

#include "move_fixture.h"

using namespace movetest;
using game::PlatformPlayer;

namespace {

class MoveSeaTest : public MoveTest {};

TEST_F(MoveSeaTest, FallIntoTheSeaSplashesAndSinksSlowly) {
  sea(350);
  PlatformPlayer& p = figure(500, 345);
  p.g = 9;
  step();
  // Not yet in the sea when it fell by 9: the splash is as loud as that fall.
  EXPECT_TRUE(playing(8));
  EXPECT_NEAR(mv::audio_sound_get_gain(8), 9.5 / 30, 1e-9);
  EXPECT_DOUBLE_EQ(p.g, 0.95);
  EXPECT_EQ(p.water_contact, 1);
  mv::audio_stop_all();
  step();
  EXPECT_FALSE(playing(8));  // one splash
  EXPECT_DOUBLE_EQ(p.g, 1.0);
  step(40);
  EXPECT_DOUBLE_EQ(p.g, 2);  // 0.05 a step in the sea, at most 2
  EXPECT_EQ(p.water_contact, 1);
}

TEST_F(MoveSeaTest, HeadUnderWaterTurnsTheLoopUpAndSlowsTheFigure) {
  floor();
  mv::Instance& s = sea(550);
  PlatformPlayer& p = standing(500, 600);
  p.water_contact = 1;
  step();
  EXPECT_DOUBLE_EQ(mv::audio_sound_get_gain(17), 0);
  s.y = 450;  // above the head line (y - h + 10 = 510)
  p.sp = 5;
  hold(mv::vk_right);
  step(2);
  EXPECT_DOUBLE_EQ(mv::audio_sound_get_gain(17), 1);
  EXPECT_DOUBLE_EQ(p.sp, 2);
  let_go(mv::vk_right);
  s.y = 700;  // out of the water
  step();
  EXPECT_DOUBLE_EQ(mv::audio_sound_get_gain(17), 0);

  // Below the room the loop plays with no sea around.
  SetUp();
  PlatformPlayer& q = figure(500, mv::room_height() + 10);
  step();
  EXPECT_DOUBLE_EQ(mv::audio_sound_get_gain(17), 1);
  EXPECT_DOUBLE_EQ(q.sp, 2);
}

TEST_F(MoveSeaTest, ArrowsTiltTheFigureInTheWaterUpToFourteen) {
  sea(100);
  PlatformPlayer& p = figure(500, 400);
  p.sp = 2;
  hold(mv::vk_right);
  step();
  EXPECT_DOUBLE_EQ(p.angle, -0.5);
  step(40);
  EXPECT_DOUBLE_EQ(p.angle, -14);
  let_go(mv::vk_right);
  hold(mv::vk_left);
  step(60);
  EXPECT_DOUBLE_EQ(p.angle, 14);
}

TEST_F(MoveSeaTest, LeavingTheSeaSoundsByTheJumpsForce) {
  struct Case {
    double jump_force;
    bool soft, splash;  // sound 18 (at force / 45), sound 32
  };
  for (Case c : {Case{0, true, false}, Case{12, true, false}, Case{20, false, false},
                 Case{22, false, true}}) {
    SetUp();
    floor();
    sea(900);  // below the floor: the figure is out of it
    PlatformPlayer& p = standing(500, 600);
    p.water_contact = 1;
    p.jump_force = c.jump_force;
    step();
    EXPECT_EQ(playing(18), c.soft) << c.jump_force;
    if (c.soft) EXPECT_NEAR(mv::audio_sound_get_gain(18), c.jump_force / 45, 1e-9);
    EXPECT_EQ(playing(32), c.splash) << c.jump_force;
    EXPECT_EQ(p.water_contact, 0) << c.jump_force;
    TearDown();
  }
}

TEST_F(MoveSeaTest, FootstepsInTheSeaSoundAndSetTheSpeedByDepth) {
  struct Case {
    double surface;  // the sea's y; the feet stand at 600
    int sound;
    double sp;
  };
  // Less than 30 px deep: shallow (32, full speed); 30 to 60: wading (20, speed 3);
  // deeper: 13 at speed 3.
  const Case cases[] = {{580, 32, 5}, {570, 20, 3}, {540, 20, 3}, {539, 13, 3}};
  for (const Case& c : cases) {
    SetUp();
    floor();
    sea(c.surface);
    PlatformPlayer& p = standing(500, 600);
    p.water_contact = 1;
    p.step = 100;
    p.sp = 1.5;  // decays to 1 first
    step();
    for (int s : {13, 20, 29, 32}) EXPECT_EQ(playing(s), s == c.sound) << c.surface << ": " << s;
    EXPECT_DOUBLE_EQ(p.sp, c.sp) << c.surface;
    EXPECT_DOUBLE_EQ(p.step, 0) << c.surface;
    TearDown();
  }
}

TEST_F(MoveSeaTest, NoWaterAtTheFeetNoFootstep) {
  floor();
  block(-1000, 520, 4096, 60, game::water);  // the sea's shape ends above the feet
  PlatformPlayer& p = standing(500, 600);
  p.water_contact = 1;
  p.step = 100;
  step();
  for (int s : {13, 20, 29, 32}) EXPECT_FALSE(playing(s)) << s;
  EXPECT_DOUBLE_EQ(p.step, 0);
}

TEST_F(MoveSeaTest, JumpFromTheSeaByWhereTheWaterIs) {
  struct Case {
    const char* name;
    double top, bottom;  // the sea's shape
    double time_jump_before;
    double force;  // after this step's rise, which the sea spends by 0.02
    double time_jump;
    int sound;
  };
  // The feet stand at 600, the head at 500; the head line is at 510 and the feet's line
  // at 601.
  const Case cases[] = {
      {"head dry, feet wet", 560, 2000, 0, 24.98, 1, 0},
      {"deep, the sea's shape above the feet", 400, 590, 0, 14.98, 1, 13},
      {"head under, feet in the water", 400, 2000, 0, 10, 0, 13},
      {"head under, a rise already armed", 400, 2000, 1, 9.98, 1, 13},
      {"shallow, the sea's shape above the feet", 560, 590, 0, 24.98, 1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    floor();
    block(-1000, c.top, 4096, c.bottom - c.top, game::water);
    PlatformPlayer& p = standing(500, 600);
    p.water_contact = 1;
    p.time_jump = c.time_jump_before;
    tap(mv::vk_up);
    step();
    EXPECT_EQ(p.contact, 0) << c.name;
    EXPECT_EQ(p.time_jump, c.time_jump) << c.name;
    EXPECT_EQ(playing(c.sound), true) << c.name;
    EXPECT_EQ(playing(c.sound == 0 ? 13 : 0), false) << c.name;
    EXPECT_NEAR(p.jump_force, c.force, 1e-9) << c.name;
    TearDown();
  }
}

TEST_F(MoveSeaTest, HeldJumpInTheSeaRisesSlowlyToTheSurface) {
  floor();
  sea(300);
  PlatformPlayer& p = standing(500, 600);
  p.water_contact = 1;
  p.time_jump = 1;
  hold(mv::vk_up);
  step();
  EXPECT_DOUBLE_EQ(p.jump_force, 10 - 0.02);
  EXPECT_EQ(p.status, 111);
  EXPECT_DOUBLE_EQ(p.animation, 0.65);  // the jump frames run faster in the sea
  step();
  EXPECT_DOUBLE_EQ(p.jump_force, 10 - 0.04);
  EXPECT_NEAR(p.animation, 1.3, 1e-9);
}

}  // namespace
