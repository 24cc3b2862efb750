// The walk figure on the game's own data and level pieces: the walk room as the data
// folder has it, real terrain blocks and falling platforms that scroll down with the
// level, the figure with its own collision box. Only the movement runs: the figure's
// clocks and dialogues are disarmed.
#include <gtest/gtest.h>

#include "engine/collision.h"
#include "game/walk/platform_player.h"
#include "support/game_fixture.h"

namespace {

class MoveLevelTest : public mvtest::GameTest {
 protected:
  game::PlatformPlayer& enter() {
    start(game::rm_walk);
    game::PlatformPlayer& p = *first<game::PlatformPlayer>();
    p.alarm.fill(-1);
    mv::instance_destroy(game::pop_up);
    mv::instance_destroy(game::tasto);
    g().pausa = 0;
    return p;
  }
  /// How far above a scrolling piece standing feet can be: the contact move keeps whole
  /// pixels, and the piece moves on by the scroll after the figure's step.
  double stand_gap() { return 1 + g().s; }
  mv::Instance& piece(int obj, double x, double y) {
    return *mv::instance_get(mv::instance_create_layer(x, y, "Instances", obj));
  }
};

TEST_F(MoveLevelTest, FigureRidesTheScrollingTerrainAndRunsOnIt) {
  game::PlatformPlayer& p = enter();
  ASSERT_GT(p.h, 0);
  ASSERT_GT(p.w, 0);
  const double feet = p.y;
  for (double x = 0; x < 2048; x += 64) piece(game::solid_obj, x, feet);
  mv::Instance& ground = *mv::instance_get(mv::instance_nearest(p.x, feet, game::solid_obj));
  step(120);
  // The level has moved down with the scroll; the figure stands on it.
  EXPECT_GT(ground.y, feet + 50);
  EXPECT_LE(p.y, ground.y);
  EXPECT_GE(p.y, ground.y - stand_gap());
  EXPECT_EQ(p.contact, 1);
  EXPECT_EQ(p.death, 0);
  const double x = p.x;
  key_down(mv::vk_right);
  step(30);
  EXPECT_GT(p.x, x + 100);
  EXPECT_LE(p.y, ground.y);
  EXPECT_GE(p.y, ground.y - stand_gap());
  EXPECT_EQ(p.status, 92);
}

TEST_F(MoveLevelTest, FallingPlatformCarriesTheFigureUntilItGivesWay) {
  game::PlatformPlayer& p = enter();
  const double feet = p.y;
  mv::Instance& platform = piece(game::cade_obj, p.x - 32, feet);
  step(20);
  EXPECT_LE(p.y, platform.y);  // standing on it while it holds
  EXPECT_GE(p.y, platform.y - stand_gap());
  EXPECT_EQ(p.contact, 1);
  // It gives way: the figure goes down with it and, with nothing else below, out of the
  // room.
  ASSERT_TRUE(step_until([&] { return p.death == 1; }, 600));
  EXPECT_FALSE(platform.solid);
  EXPECT_DOUBLE_EQ(g().pausa, 1);
}

}  // namespace
