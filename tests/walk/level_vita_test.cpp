// Extra lives: a touch gives a life and removes the pickup for the rest of the walk.
#include <gtest/gtest.h>

#include "level_fixture.h"

using namespace game;

namespace {

class ExtraLives : public ltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    pl = &player(100, 1000);
    sea(1088);
  }
  ltest::StillPlayer* pl = nullptr;
};

TEST_F(ExtraLives, EachPickupTouchedGivesOneLifeWithoutLimit) {
  Vita& a = make<Vita>(1000, 500);
  Vita& b = make<Vita>(1020, 520);
  const int a_id = a.id, b_id = b.id;  // a destroyed pickup is freed at the step's end
  EXPECT_DOUBLE_EQ(a.image_xscale, 0.4);
  EXPECT_DOUBLE_EQ(a.image_yscale, 0.4);
  g().life = 3;
  pl->x = 1010;
  pl->y = 560;
  steps(1);  // both in the same step
  EXPECT_DOUBLE_EQ(g().life, 5);
  EXPECT_TRUE(mv::audio_is_playing(snd_vita));
  EXPECT_FALSE(mv::instance_exists(a_id));
  EXPECT_FALSE(mv::instance_exists(b_id));
  steps(1);
  EXPECT_EQ(mv::instance_number(vita), 0);
  EXPECT_DOUBLE_EQ(g().life, 5);
}

TEST_F(ExtraLives, APausedWalkStillTurnsTheHalosAndTakesTheLife) {
  Vita& v = make<Vita>(1000, 500);
  g().pausa = 1;
  steps(3);
  EXPECT_DOUBLE_EQ(v.y, 500);
  auto halos = sprites_drawn(spr_halo);
  ASSERT_EQ(halos.size(), 2u);
  EXPECT_DOUBLE_EQ(halos[0].angle, 6);     // 2 degrees a frame one way
  EXPECT_DOUBLE_EQ(halos[1].angle, -4.5);  // 1.5 the other
  EXPECT_DOUBLE_EQ(halos[1].xscale, 0.45);
  auto self = sprites_drawn(spr_vita);
  ASSERT_EQ(self.size(), 1u);
  EXPECT_DOUBLE_EQ(self[0].xscale, 0.4);
  pl->x = 1000;
  pl->y = 540;
  steps(1);
  EXPECT_DOUBLE_EQ(g().life, 4);
}

TEST_F(ExtraLives, APickupTakenDoesNotComeBackAfterARestore) {
  const int taken = make<Vita>(1000, 500).id;
  Vita& left = make<Vita>(1500, 300);
  pl->x = 1000;
  pl->y = 540;
  steps(1);
  ASSERT_FALSE(mv::instance_exists(taken));
  level_restore(40, 0);
  steps(1);
  EXPECT_EQ(mv::instance_number(vita), 1);
  EXPECT_DOUBLE_EQ(left.y, 340.5);  // its start plus the saved scroll, then one step
  EXPECT_DOUBLE_EQ(g().life, 4);
}

}  // namespace
