// The walk in the whole game, on the real data folder: entered from the board, played
// with nothing but its pop-ups answered, and its result applied by the board when it
// comes back.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/ctrl.h"
#include "game/walk/platform_player.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "game/widgets/texts.h"
#include "support/game_fixture.h"

using namespace game;
namespace t = game::texts;

namespace {

class RunGame : public mvtest::GameTest {
 protected:
  void play(bool to_2100);
};

TEST_F(RunGame, WalkEnteredFromTheBoardHandsItsResultBack) {
  for (bool to_2100 : {false, true}) {
    SCOPED_TRACE(to_2100 ? "the year 2100" : "the last life lost");
    TearDown();
    SetUp();
    play(to_2100);
  }
}

// The run ends by the lives running out (the figure never moves) or, when `to_2100`, by the
// year 2100 coming early.
void RunGame::play(bool to_2100) {
  start(rm_game);
  step(41);
  Ctrl& c = *first<Ctrl>();
  g().n_challenge = 1;
  c.out = 1;  // the wheel stopped on a mini-game
  ASSERT_TRUE(step_until([&] { return room() == rm_walk; }, 200));
  ASSERT_NE(first<PlatformPlayer>(), nullptr);
  EXPECT_DOUBLE_EQ(g().n_challenge, 2);

  // Play with nothing but answers: every "Ok", "Yes" to the item questions, "No" to
  // trying again. The run ends by the year 2100 or by the lives running out.
  bool retried = false;
  for (int n = 0; n < 40000 && room() == rm_walk; ++n) {
    if (to_2100 && n == 400) first<PlatformPlayer>()->_current_year = 2099;
    if (n % 4 == 0) {
      PopUp* pop = first<PopUp>();
      if (pop && pop->testo == t::kRetryQuestion) {
        if (Tasto* no = active_button(t::kNo)) {
          click_button(*no);
          retried = true;
        }
      } else if (Tasto* yes = active_button(t::kYes)) {
        click_button(*yes);
      } else if (Tasto* ok = active_button(t::kOk)) {
        click_button(*ok);
      }
    }
    step();
  }
  ASSERT_EQ(room(), rm_game) << "the walk did not come back to the board";
  EXPECT_TRUE(retried) << "the closing dialogue asked whether to try again";
  const double result = g().challenge_result;
  EXPECT_DOUBLE_EQ(result, std::round(result));
  if (to_2100) {
    EXPECT_GE(result, 0);
    EXPECT_LT(result, 20);
    EXPECT_GT(g().life, 0);
  } else {
    EXPECT_DOUBLE_EQ(result, 20);
  }

  // Once the board has faded in, it tells the human's rise.
  ASSERT_TRUE(step_until([&] { return first<PopUp>() != nullptr; }, 300));
  EXPECT_EQ(first<PopUp>()->testo,
            "In " + g().player_location + " the sea level has risen by " + mv::string(result) + "%");
  EXPECT_DOUBLE_EQ(first<Ctrl>()->livello_mare_giocatore[1], 1 + result);
  EXPECT_DOUBLE_EQ(g().challenge, 0);
}

}  // namespace
