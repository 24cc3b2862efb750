// The walk figure's footsteps on land, the footstep cut and the sprite's frames.
#include <gtest/gtest.h>

#include <vector>

#include "move_fixture.h"

using namespace movetest;
using game::PlatformPlayer;

namespace {

class MoveSoundTest : public MoveTest {
 protected:
  /// The steps (counted from 1) in which a land footstep started.
  std::vector<int> footsteps(int n) {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) {
      mv::audio_stop_all();
      step();
      if (playing(29)) out.push_back(i);
    }
    return out;
  }
};

TEST_F(MoveSoundTest, FootstepsComeFasterWithMoreArrows) {
  struct Case {
    bool both;
    std::vector<int> at;
  };
  // The press sets the timer to 15; each arrow that moves the figure adds 1; at full
  // speed a footstep sounds once it is above 15.
  for (const Case& c : {Case{false, {2, 18, 34}}, Case{true, {2, 10, 18, 26, 34}}}) {
    SetUp();
    floor();
    PlatformPlayer& p = standing(500, 600);
    p.sp = 5;
    hold(mv::vk_right);
    if (c.both) hold(mv::vk_left);
    EXPECT_EQ(footsteps(40), c.at) << c.both;
    TearDown();
  }
}

TEST_F(MoveSoundTest, FootstepPitchAndTheCutWhenBothArrowsAreUp) {
  floor();
  PlatformPlayer& p = standing(500, 600);
  p.sp = 5;
  hold(mv::vk_right);
  hold(mv::vk_left);
  step(2);
  ASSERT_TRUE(playing(29));
  const double pitch = mv::audio_sound_get_pitch(29);
  EXPECT_TRUE(pitch >= 1.8 && pitch <= 2.2) << pitch;
  let_go(mv::vk_right);
  step();
  EXPECT_TRUE(playing(29));  // one arrow still held: it plays on
  let_go(mv::vk_left);
  step();
  EXPECT_FALSE(playing(29));
}

TEST_F(MoveSoundTest, NoFootstepInTheAir) {
  PlatformPlayer& p = figure(500, 300);
  hold(mv::vk_right);
  step(5);
  EXPECT_FALSE(playing(29));
  EXPECT_DOUBLE_EQ(p.step, 19);  // it keeps counting: the first step on the ground sounds at once
}

TEST_F(MoveSoundTest, FramesAdvanceBySprite) {
  struct Case {
    const char* name;
    bool run;
    int status;
    double per_step;
  };
  // Standing half a frame a step; walking at full speed two thirds of one.
  for (const Case& c : {Case{"standing", false, 64, 0.5}, Case{"walking", true, 92, 5 / 7.5}}) {
    SetUp();
    floor();
    PlatformPlayer& p = standing(500, 600);
    p.sp = 5;
    p.animation = 0;
    if (c.run) hold(mv::vk_right);
    step(3);
    EXPECT_EQ(p.status, c.status) << c.name;
    EXPECT_NEAR(p.animation, 3 * c.per_step, 1e-9) << c.name;
    TearDown();
  }
}

}  // namespace
