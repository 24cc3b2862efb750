// A turn's chain of board pop-ups with the real pop-up and buttons: the verdict, the
// explanation, the three opponents' rises and the year's advance; the bonus; a
// mini-game's result; and "SPIN" refused while any of it runs.
#include <string>

#include "base/strings.h"
#include "flow_fixture.h"
#include "game/widgets/texts.h"

using namespace flowtest;
using game::Ctrl;
using game::PopUp;

namespace {

class TurnTest : public FlowTest {
 protected:
  game::Tasto* button(std::string_view text) {
    game::Tasto* found = nullptr;
    mv::each<game::Tasto>([&](game::Tasto& t) {
      // mv::each goes on after a match, so the check on `found` keeps the first button with this
      // text; without a match the result stays null.
      if (!found && t.text == text) found = &t;
    });
    return found;
  }
  /// Waits for the one open pop-up and its "Ok", checks its text, and clicks "Ok".
  std::string close_next_popup() {
    if (!step_until([&] { return popups().size() == 1 && button("Ok"); }, 400)) return "<none>";
    // The text is copied before the click, which closes the pop-up.
    std::string text = popups().front()->testo;
    game::Tasto* ok = button("Ok");
    // The button's scale serves as its size in pixels, so half of it added to the corner gives the
    // centre.
    click(ok->x + ok->image_xscale / 2, ok->y + ok->image_yscale / 2);
    return text;
  }
  /// Clicks "SPIN" and reports whether the wheel started.
  bool spin_starts() {
    game::Tasto* s = button("SPIN");
    // A missing button counts as a refusal.
    if (!s) return false;
    click(s->x + s->image_xscale / 2, s->y + s->image_yscale / 2);
    return mv::num_eq(wheel().tiro, 1);
  }
  static bool opponent_text(const std::string& text, const std::string& place) {
    // The size of the rise is not fixed, so only the words around the number are compared.
    return text == "In " + place + " the sea level has not risen" ||
           (text.rfind("In " + place + " the sea level has risen by ", 0) == 0 &&
            text.back() == '%');
  }
};

}  // namespace

TEST_F(TurnTest, QuestionTurnRunsTheWholeChain) {
  Ctrl& c = enter_board();
  // What the quiz's destroy handler leaves after a wrong answer.
  game::globals().testo_popup = "Man, the sea level has risen by 10%!";
  // The level starts at 1, so this makes the 11 expected at the end: the chain must show player
  // 1's rise without adding it again.
  c.livello_mare_giocatore[1] += 10;
  c.incremento_mare_giocatore[1] = 10;
  c.spiegone = "The ice sheets melt.";
  c.alarm[1] = 10;

  // The turn counts as running from the moment the alarm is set, before a pop-up is open.
  EXPECT_TRUE(c.turn_in_progress());
  EXPECT_EQ(close_next_popup(), "Man, the sea level has risen by 10%!");
  EXPECT_TRUE(c.turn_in_progress()) << "the explanation is due";
  EXPECT_FALSE(spin_starts());
  EXPECT_EQ(close_next_popup(), "The ice sheets melt.");
  // Two empty entries let the player's number serve as the index; player 1 is not an opponent.
  const char* places[] = {"", "", "Chalastra Plain, GR", "Basento Plain, IT", "Delta of Ebro, ES"};
  for (int k = 2; k <= 4; ++k) {
    EXPECT_TRUE(c.turn_in_progress());
    EXPECT_FALSE(spin_starts()) << "during player " << k << "'s rise";
    std::string text = close_next_popup();
    EXPECT_TRUE(opponent_text(text, places[k])) << text;
    // Opponents start at 1 too, so the rise must have been added exactly once by the time its
    // pop-up is closed.
    EXPECT_DOUBLE_EQ(c.livello_mare_giocatore[k], 1 + c.incremento_mare_giocatore[k]);
  }
  steps(2);
  EXPECT_TRUE(popups().empty());
  // A turn advances the year by 3.5, from 2030 to 2033.5.
  EXPECT_DOUBLE_EQ(c._current_year, 2033.5);
  EXPECT_EQ(c.current_player, 1);
  EXPECT_DOUBLE_EQ(c.livello_mare_giocatore[1], 11);
  EXPECT_FALSE(c.turn_in_progress());
  steps(40);
  EXPECT_TRUE(spin_starts());
}

TEST_F(TurnTest, BonusPassesStraightToTheOpponents) {
  Ctrl& c = enter_board();
  auto& p = mv::create_on_layer<PopUp>(0, 0, "oltre_sopra");
  p.testo = std::string(game::texts::kBonus);
  p.hmargin = 350;
  EXPECT_EQ(close_next_popup(), std::string(game::texts::kBonus));
  // Closing the bonus hands over to player 2 at once, with no explanation in between.
  EXPECT_EQ(c.current_player, 2);
  for (int k = 2; k <= 4; ++k) close_next_popup();
  steps(2);
  EXPECT_DOUBLE_EQ(c._current_year, 2033.5);
  EXPECT_DOUBLE_EQ(c.livello_mare_giocatore[1], 1);
}

TEST_F(TurnTest, MiniGameTurnFromTheWheelToTheYearAdvance) {
  Ctrl& c = enter_board();
  // Set before the room changes, so the fake game has its result ready when it runs.
  FakeMiniGame::result_to_give = 9;
  c.out = 1;  // what the wheel's dispatch does for a mini-game
  ASSERT_TRUE(step_until([&] { return engine().room() == game::rm_walk; }, 60));
  ASSERT_TRUE(step_until([&] { return engine().room() == game::rm_game; }, 60));
  EXPECT_FALSE(spin_starts()) << "the result is still to come";
  EXPECT_EQ(close_next_popup(), "In Venice, IT the sea level has risen by 9%");
  for (int k = 2; k <= 4; ++k) close_next_popup();
  steps(2);
  EXPECT_DOUBLE_EQ(c._current_year, 2033.5);
  // The start level 1 plus the result 9. `c` is still used here, so the board's Ctrl must outlive
  // the visit to the other room.
  EXPECT_DOUBLE_EQ(c.livello_mare_giocatore[1], 10);
  EXPECT_DOUBLE_EQ(game::globals().n_challenge, 2);
}

TEST_F(TurnTest, LastTurnEndsInTheVerdictAndTheCredits) {
  Ctrl& c = enter_board();
  // One turn before the end: 2096.5 + 3.5 = 2100.
  c._current_year = 2096.5;
  auto& p = mv::create_on_layer<PopUp>(0, 0, "oltre_sopra");
  p.testo = std::string(game::texts::kBonus);
  p.hmargin = 350;
  // Four pop-ups come before the verdict: the bonus and the three opponents' rises.
  for (int k = 1; k <= 4; ++k) close_next_popup();
  std::string verdict = close_next_popup();
  // The opponents' rises vary, so either verdict is accepted.
  EXPECT_TRUE(verdict == "Congratulations, you win!" || verdict == "Sorry, you lose!") << verdict;
  EXPECT_DOUBLE_EQ(c.end_of_game, 1);
  ASSERT_TRUE(step_until([&] { return engine().room() == game::rm_end_room; }, 10));
}
