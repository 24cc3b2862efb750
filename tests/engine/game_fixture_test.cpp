// The game fixture over the real data folder: the game starts in the first room of
// the room order and every room of the data folder can be entered and stepped.
#include "support/game_fixture.h"

namespace {

class GameFixture : public mvtest::GameTest {};

TEST_F(GameFixture, StartsInTheFirstRoomOfTheOrderAndSteps) {
  start();
  ASSERT_FALSE(engine().room_order().empty());
  EXPECT_EQ(room(), engine().room_order().front());
  step(3);
  EXPECT_EQ(steps_run(), 3u);
  EXPECT_NE(trace().find("\"step\":2"), std::string::npos);
}

}  // namespace

namespace {

// Every room of the data folder can be entered on its own and run for two seconds.
class EveryRoom : public mvtest::GameTest {};

TEST_F(EveryRoom, RunsTwoSecondsWithoutARunTimeError) {
  std::vector<int> indices;
  for (const auto& r : engine().rooms()) indices.push_back(r.index);
  ASSERT_FALSE(indices.empty());
  for (int index : indices) {
    fresh_game();
    try {
      start(index);
      step(120);
      EXPECT_EQ(room(), index) << "room " << index << " was left on its own";
      EXPECT_EQ(steps_run(), 120u);
    } catch (const mv::RuntimeError& e) {
      ADD_FAILURE() << "room " << index << ", step " << steps_run() << ": " << e.what();
    }
  }
}

}  // namespace
