// The sea: its rise in the three modes, the limit near the room's bottom, the blinking of
// a surge, the return to normal and the freeze of the walk.
#include <gtest/gtest.h>

#include "base/maths.h"
#include "level_fixture.h"

using namespace game;

namespace {

class Sea : public ltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    player(1000, 100);
  }
};


TEST_F(Sea, EachModeMovesAndGrowsTheSeaAtItsOwnRate) {
  struct Case {
    double mode;
    double dy_per_step;      // on the screen, with s = 0.5
    double dscale_per_step;
  } cases[] = {
      {0, -0.1, 0.01},
      {1, 0.4, 0.01},    // keeps pace with the level, rising 0.1 against it
      {2, -0.6, 0.11},   // rises with the level's speed on top
      {3, -0.1, 0.01},   // an unknown mode moves like the normal one
  };
  for (const Case& c : cases) {
    Water& w = sea(600);
    w.pausa = c.mode;
    const double scale = w.image_yscale;
    steps(10);
    EXPECT_NEAR(w.y, 600 + 10 * c.dy_per_step, 1e-9) << c.mode;
    EXPECT_NEAR(w.image_yscale, scale + 10 * c.dscale_per_step, 1e-9) << c.mode;
    mv::instance_destroy(w.id);
  }
}

TEST_F(Sea, NeverSinksBelowSixtyFourPixelsAboveTheBottom) {
  Water& w = sea(1080);
  w.pausa = 1;
  steps(100);
  EXPECT_DOUBLE_EQ(w.y, mv::room_height() - 64);
  w.y = 1150;  // whoever put it lower: back on the limit at the next unpaused step
  w.pausa = 2;
  steps(1);
  EXPECT_DOUBLE_EQ(w.y, mv::room_height() - 64);
}

TEST_F(Sea, NeverRisesAboveTheTopOfTheRoom) {
  Water& w = sea(100);
  w.pausa = 2;  // a long surge
  steps(400);
  EXPECT_DOUBLE_EQ(w.y, 0);
  w.y = -500;  // whoever put it higher: back on the top at the next unpaused step
  w.pausa = 0;
  steps(1);
  EXPECT_DOUBLE_EQ(w.y, 0);
}

TEST_F(Sea, AFrozenWalkLeavesTheSeaAsItIs) {
  Water& w = sea(600);
  w.pausa = 2;
  steps(5);
  g().pausa = 1;
  const double y = w.y, scale = w.image_yscale, time = w.time;
  const int blend = w.image_blend;
  steps(30);
  EXPECT_DOUBLE_EQ(w.y, y);
  EXPECT_DOUBLE_EQ(w.image_yscale, scale);
  EXPECT_DOUBLE_EQ(w.time, time);
  EXPECT_EQ(w.image_blend, blend);
}

TEST_F(Sea, ASurgeBlinksEveryElevenUnpausedSteps) {
  Water& w = sea(600);
  EXPECT_EQ(w.image_blend, kSeaColour);
  EXPECT_DOUBLE_EQ(w.image_alpha, 0.5);
  const int light = mv::merge_color(16777215, kSeaColour, 0.5);
  w.pausa = 2;
  steps(10);
  EXPECT_EQ(w.image_blend, kSeaColour);
  steps(1);
  EXPECT_EQ(w.image_blend, light);
  steps(10);
  EXPECT_EQ(w.image_blend, light);
  steps(1);
  EXPECT_EQ(w.image_blend, kSeaColour);
  // The count is kept when the surge ends; the first calm step turns it aqua again.
  steps(4);
  EXPECT_EQ(w.image_blend, kSeaColour);
  EXPECT_DOUBLE_EQ(w.time, 4);
  steps(7);
  EXPECT_EQ(w.image_blend, light);
  w.pausa = 1;
  steps(1);
  EXPECT_EQ(w.image_blend, kSeaColour);
  EXPECT_DOUBLE_EQ(w.time, 0);
  w.pausa = 2;
  steps(10);
  EXPECT_EQ(w.image_blend, kSeaColour);
  w.pausa = 0;
  steps(1);
  EXPECT_DOUBLE_EQ(w.time, 10);  // the next surge blinks after one step
  w.pausa = 2;
  steps(1);
  EXPECT_EQ(w.image_blend, light);
}

TEST_F(Sea, AlarmZeroEndsTheModeAfterItsStepsPausedOrNot) {
  Water& w = sea(600);
  w.pausa = 2;
  w.alarm[0] = 300;
  steps(100);
  g().pausa = 1;  // the alarm counts frozen steps too
  steps(199);
  EXPECT_DOUBLE_EQ(w.pausa, 2);
  steps(1);
  EXPECT_DOUBLE_EQ(w.pausa, 0);
}

TEST_F(Sea, IsDrawnOverTheRoomInTheDrawEndPassOnly) {
  Water& w = sea(600);
  w.image_yscale = 3;
  block(0, 700, 4, 1).depth = -1000;  // nearer than the sea, yet drawn before it
  steps(1);
  auto drawn = sprites_drawn(spr_sea);
  ASSERT_EQ(drawn.size(), 1u);
  const auto& all = mv::draw_records();
  EXPECT_EQ(all.back().sprite, spr_sea);
  EXPECT_DOUBLE_EQ(drawn[0].y, w.y);
  EXPECT_DOUBLE_EQ(drawn[0].xscale, 32);
  EXPECT_DOUBLE_EQ(drawn[0].yscale, w.image_yscale);
  EXPECT_DOUBLE_EQ(drawn[0].alpha, 0.5);
  EXPECT_EQ(drawn[0].colour, kSeaColour);
}

}  // namespace
