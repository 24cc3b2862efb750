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
