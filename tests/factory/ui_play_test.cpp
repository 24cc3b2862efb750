// The factory played through from its first pop-up to the board, headless: the player
// reads every text, hires when there is room, opens every tab in turn and takes what the
// choice tabs offer. The screen is drawn on every step, so the rows, panels and cards meet
// every state the company goes through.
#include <string>

#include "base/maths.h"
#include "factory_fixture.h"
#include "game/globals.h"

using namespace factorytest;

namespace {

class FactoryPlay : public FactoryTest {
 protected:
  /// The first living button with this caption, or nullptr.
  Tasto* button(const std::string& text) {
    Tasto* found = nullptr;
    mv::each<Tasto>([&](Tasto& t) {
      if (!found && t.text == text) found = &t;
    });
    return found;
  }
};

TEST_F(FactoryPlay, TheFactoryRunsToItsEndAndGoesBackToTheBoard) {
  start(game::rm_factory);
  int hires = 0, tab_turn = 0, years_seen = 0;
  double last_year = 0;
  for (int k = 0; k < 40000 && room() == game::rm_factory; ++k) {
    step();
    CtrlFabbrica* c = first<CtrlFabbrica>();
    if (!c) break;
    if (c->_current_year != last_year) {
      last_year = c->_current_year;
      ++years_seen;
    }
    // Read every text and answer every question with "Yes".
    if (Tasto* ok = button("Ok")) {
      press(*ok);
      continue;
    }
    if (Tasto* yes = button("Yes")) {
      press(*yes);
      continue;
    }
    if (g().pausa != 0 || k % 97 != 0) continue;
    // Now and then: another tab, a hire when the list offers one, an offer taken.
    if (TastoDipendente* hire = staff_widget("Hire employees"); hire && hire->select == 0)
      press(*hire);
    else if (TastoDipendente* row = staff_widget("Hire")) {
      press(*row);
      ++hires;
    } else if (!choice_buttons().empty()) {
      press(*choice_buttons()[0]);
    } else {
      press(tab(tab_turn++ % 3));
    }
  }
  EXPECT_EQ(room(), game::rm_game);
  EXPECT_EQ(g().challenge, 1);
  EXPECT_GE(g().challenge_result, 0);
  EXPECT_GT(hires, 0);
  EXPECT_GT(years_seen, 3);
}

}  // namespace
