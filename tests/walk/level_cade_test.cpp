// Falling platforms: armed, triggered by a player just above, falling, splashing into the
// sea, and re-armed by the restore after a lost life.
#include <gtest/gtest.h>

#include "level_fixture.h"

using namespace game;

namespace {

class Falling : public ltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    g().s = 0;  // the platform's own motion only
  }
  /// The player at (px, py) (feet at py, 60 wide), a platform at (1000, 500), then the
  /// sea: the platform's step reads the sea line a test sets before the step.
  CadeObj& setup(double px, double py, double sea_y = 1088) {
    pl = &player(px, py);
    CadeObj& p = make<CadeObj>(1000, 500);
    water = &sea(sea_y);
    return p;
  }
  /// One step with the sea line at `sea_y` when the platform looks at it.
  void step_with_sea(double sea_y) {
    water->y = sea_y;
    steps(1);
  }
  /// Triggers the platform and runs to the step in which its fall starts.
  void drop(CadeObj& p) {
    steps(1);
    ASSERT_DOUBLE_EQ(p.cadi, 1);
    pl->x = 1500;  // the player walks away: the fall comes anyway
    steps(30);
    ASSERT_DOUBLE_EQ(p.cadi, 2);
    ASSERT_DOUBLE_EQ(p.y, 500);
  }
  ltest::StillPlayer* pl = nullptr;
  Water* water = nullptr;
};

TEST_F(Falling, TriggeredOnlyByAPlayerWithinFivePixelsAndHigher) {
  struct Case {
    const char* what;
    double px, py;
    bool triggers;
  } cases[] = {
      {"one pixel above it", 1032, 499, true},
      {"five pixels above it", 1032, 495, true},
      {"six pixels above it", 1032, 494, false},
      {"standing exactly on it: not higher", 1032, 500, false},
      {"beside it and higher, five pixels off corner to corner", 1098, 497, true},
      {"beside it and higher, just over five pixels off", 1098, 496.9, false},
      {"beside it, within reach, but as low as it", 1098, 500, false},
      {"beside it, within reach, and lower", 1098, 530, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CadeObj& p = setup(c.px, c.py);
    steps(1);
    EXPECT_DOUBLE_EQ(p.cadi, c.triggers ? 1 : 0);
    EXPECT_EQ(p.alarm[0], c.triggers ? 30 : -1);
    mv::instance_destroy(mv::all);
    steps(1);
  }
}

TEST_F(Falling, ThirtyStepsAfterTheTriggerItCracksAndDrops) {
  CadeObj& p = setup(1032, 499);
  EXPECT_TRUE(p.solid);
  EXPECT_EQ(p.sprite_index, spr_cade);
  EXPECT_DOUBLE_EQ(p.depth, kTerrainDepth);
  steps(1);
  ASSERT_DOUBLE_EQ(p.cadi, 1);
  pl->x = 1500;
  steps(29);
  EXPECT_DOUBLE_EQ(p.cadi, 1);
  EXPECT_TRUE(p.solid);
  EXPECT_FALSE(mv::audio_is_playing(snd_crack));
  steps(1);
  EXPECT_DOUBLE_EQ(p.cadi, 2);
  EXPECT_FALSE(p.solid);
  EXPECT_TRUE(mv::audio_is_playing(snd_crack));
  EXPECT_GE(mv::audio_sound_get_pitch(snd_crack), 0.6);
  EXPECT_LE(mv::audio_sound_get_pitch(snd_crack), 1.4);
  // Above the sea the fall moves 0, 0.5, 1, 1.5, 2 pixels a step from the alarm's step on.
  EXPECT_DOUBLE_EQ(p.y, 500);
  for (double y : {500.5, 501.5, 503.0, 505.0}) {
    steps(1);
    EXPECT_DOUBLE_EQ(p.y, y);
  }
  // A player back within reach does not trigger a falling platform again.
  pl->x = 1032;
  pl->y = p.y - 2;
  steps(1);
  EXPECT_DOUBLE_EQ(p.cadi, 2);
  EXPECT_EQ(p.alarm[0], -1);
}

TEST_F(Falling, OnTheSeaLineItSlowsAndSplashesOnlyOncePast) {
  CadeObj& p = setup(1032, 499);
  drop(p);  // its first falling step: 0 pixels, the speed 0.5
  step_with_sea(500.5 + 5e-6);  // onto the line, within the engine's epsilon: slower, no splash
  EXPECT_DOUBLE_EQ(p.y, 500.5);
  EXPECT_DOUBLE_EQ(p.g, 0.75);
  EXPECT_DOUBLE_EQ(p.contact, 0);
  EXPECT_FALSE(mv::audio_is_playing(snd_splash));
  step_with_sea(500.5);  // 501.25: past the line
  EXPECT_DOUBLE_EQ(p.contact, 1);
  EXPECT_TRUE(mv::audio_is_playing(snd_splash));
  EXPECT_NEAR(mv::audio_sound_get_gain(snd_splash), 1.0 / 30, 1e-9);
  EXPECT_NEAR(p.g, 0.1, 1e-12);
  EXPECT_GE(mv::audio_sound_get_pitch(snd_splash), 0.9);
  EXPECT_LE(mv::audio_sound_get_pitch(snd_splash), 1.1);
  mv::audio_stop_all();
  for (int k = 0; k < 20; ++k) step_with_sea(500);
  EXPECT_FALSE(mv::audio_is_playing(snd_splash));  // one splash until a respawn
  EXPECT_NEAR(p.g, 0.1 + 20 * 0.25, 1e-9);
}

TEST_F(Falling, SplashLoudnessAndSpeedFollowTheFall) {
  {
    SCOPED_TRACE("reaches the sea at 6 after this step's increase");
    CadeObj& p = setup(1032, 499);
    drop(p);
    p.g = 5.75;
    step_with_sea(503);
    EXPECT_DOUBLE_EQ(p.contact, 1);
    EXPECT_NEAR(mv::audio_sound_get_gain(snd_splash), 0.2, 1e-9);
    EXPECT_NEAR(p.g, 0.6, 1e-12);
    mv::instance_destroy(mv::all);
    steps(1);
  }
  {
    SCOPED_TRACE("already under the sea when it starts to fall");
    CadeObj& p = setup(1032, 499, 400);
    drop(p);  // the splash comes in the first falling step
    EXPECT_DOUBLE_EQ(p.contact, 1);
    EXPECT_NEAR(mv::audio_sound_get_gain(snd_splash), 0.25 / 30, 1e-9);
    EXPECT_NEAR(p.g, 0.025, 1e-12);
  }
}

TEST_F(Falling, APauseHoldsTheFallButNotTheDelay) {
  g().s = 0.5;
  CadeObj& p = setup(1032, 499);
  steps(1);
  ASSERT_DOUBLE_EQ(p.cadi, 1);
  g().pausa = 1;
  const double y = p.y;
  steps(30);
  EXPECT_DOUBLE_EQ(p.cadi, 2);  // the delay ran out during the pause
  EXPECT_FALSE(p.solid);
  EXPECT_TRUE(mv::audio_is_playing(snd_crack));
  steps(10);
  EXPECT_DOUBLE_EQ(p.y, y);  // neither scrolled nor fell
  EXPECT_EQ(sprites_drawn(spr_grass).size(), 1u);  // still drawn
  g().pausa = 0;
  steps(2);
  EXPECT_DOUBLE_EQ(p.y, y + 0.5 + (0.5 + 0.5));
}

TEST_F(Falling, APlatformPlacedTriggeredWaitsForTheFirstRestore) {
  CadeObj& p = setup(1032, 499);
  p.cadi = 1;  // as the level's creation code sets it
  steps(200);
  EXPECT_DOUBLE_EQ(p.cadi, 1);
  EXPECT_TRUE(p.solid);
  EXPECT_DOUBLE_EQ(p.y, 500);
  level_restore(0, 0);
  EXPECT_DOUBLE_EQ(p.cadi, 0);
  steps(1);
  EXPECT_DOUBLE_EQ(p.cadi, 1);
  steps(30);
  EXPECT_DOUBLE_EQ(p.cadi, 2);
}

TEST_F(Falling, TheRestoreReArmsAndPlacesEveryPlatformWithTheTerrain) {
  CadeObj& p = setup(1032, 499);
  CadeObj& waiting = make<CadeObj>(1400, 600);
  drop(p);
  waiting.cadi = 1;
  waiting.alarm[0] = 5;  // triggered, its fall due in 5 steps
  for (int k = 0; k < 40; ++k) step_with_sea(530);  // falls, splashes, sinks
  ASSERT_DOUBLE_EQ(p.contact, 1);
  p.sprite_index = -1;
  level_restore(12, 0);
  EXPECT_DOUBLE_EQ(p.y, 512);
  EXPECT_DOUBLE_EQ(p.cadi, 0);
  EXPECT_DOUBLE_EQ(p.g, 0);
  EXPECT_DOUBLE_EQ(p.contact, 0);
  EXPECT_EQ(p.sprite_index, spr_cade);
  EXPECT_TRUE(p.solid);
  EXPECT_DOUBLE_EQ(waiting.y, 612);
  EXPECT_DOUBLE_EQ(waiting.cadi, 0);
}

TEST_F(Falling, APendingFallSurvivesTheRestore) {
  CadeObj& p = setup(1032, 499);
  steps(10);
  ASSERT_DOUBLE_EQ(p.cadi, 1);
  pl->x = 1500;
  level_restore(0, 0);
  EXPECT_DOUBLE_EQ(p.cadi, 0);
  steps(21);
  EXPECT_DOUBLE_EQ(p.cadi, 2);
  EXPECT_FALSE(p.solid);
}

TEST_F(Falling, DrawsTheMiddleGrassPieceAtItsOwnSizeInEveryState) {
  CadeObj& p = setup(1032, 499);
  p.image_xscale = 3;
  for (int k = 0; k < 3; ++k) {
    steps(k == 0 ? 1 : 15);
    auto drawn = sprites_drawn(spr_grass);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].frame, 0);
    EXPECT_DOUBLE_EQ(drawn[0].x, p.x);
    EXPECT_DOUBLE_EQ(drawn[0].y, p.y - 16);
    EXPECT_DOUBLE_EQ(drawn[0].xscale, 1);
  }
  EXPECT_DOUBLE_EQ(p.cadi, 2);
}

}  // namespace

namespace {

TEST_F(Falling, TheCheckpointRestoreTakesThePlatformsBackWithTheTerrain) {
  CadeObj& p = setup(1032, 499);
  SolidObj& ground = block(1300, 600, 4, 1);
  pl->yspan = 25;
  walk_save_checkpoint(*pl);
  drop(p);
  for (int k = 0; k < 60; ++k) step_with_sea(530);
  ground.y = 900;
  walk_restore_checkpoint(*pl);
  EXPECT_DOUBLE_EQ(ground.y, 625);
  EXPECT_DOUBLE_EQ(p.y, 525);  // beside the terrain as it stood at the save
  EXPECT_DOUBLE_EQ(p.cadi, 0);
  EXPECT_DOUBLE_EQ(p.contact, 0);
  EXPECT_TRUE(p.solid);
}

}  // namespace
