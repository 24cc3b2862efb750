// The factory's three endings, the result each hands to the board, and a whole game
// played to its end on a fixed seed.
#include "factory/sim_fixture.h"
#include "game/flow/ctrl.h"

using namespace game;

namespace {

const std::string kFlood =
    "The factory is no longer in operation, it was flooded by the sea.\r\nIn the real world, "
    "thanks to your choices, at Venice, IT the sea level has risen by 20%";
const std::string kBankrupt =
    "Your company went bankrupt for too much debt!\r\nIn the real world, thanks to your "
    "choices, at Venice, IT the sea level has risen by 20%";
const std::string kReached =
    "The factory still exists in 2100. The world has changed but you have achieved your goal "
    "of earning more than a million clams.\r\n\r\nIn the real world, thanks to your choices, "
    "at Venice, IT the sea level has ";
const std::string kMissed =
    "The factory still exists in 2100. The world has changed and you have not reached your "
    "goal of earning more than a million clams.\r\n\r\nIn the real world, thanks to your "
    "choices, at Venice, IT the sea level has ";

class FactoryEndings : public ftest::FactoryTest {
 protected:
  CtrlFabbrica& factory() {
    g().player_location = "Venice, IT";
    g().player_location_set = true;
    CtrlFabbrica& f = enter_quiet();
    f.fatturato = 1e7;  // a profitable year unless a case says otherwise
    return f;
  }
  void expect_end_popup(const PopUp& p, const CtrlFabbrica& f, const std::string& text) {
    EXPECT_EQ(p.testo, text);
    EXPECT_EQ(p.hmargin, 250);
    EXPECT_EQ(p.tasto_ok_da_creare, 1);
    EXPECT_EQ(p.x, f.x);
    EXPECT_EQ(p.y, f.y);
    EXPECT_EQ(mv::layer_get_id("oltre_sopra"), p.layer);
  }
};

TEST_F(FactoryEndings, TheSeaReachingTheFactoryEndsIt) {
  struct Case {
    double livello_mare;
    bool floods;
  };
  for (const Case c : {Case{211.99, false}, Case{211.999995, true}, Case{212, true},
                       Case{400, true}}) {
    SCOPED_TRACE(c.livello_mare);
    SetUp();
    CtrlFabbrica& f = factory();
    year_end(f);
    EXPECT_EQ(f.fail, 0);
    f.livello_mare = c.livello_mare;  // the line at the next year end, before its rise
    f.fatturato = 1e7;
    f.co2 = 5000;  // a rise of 1 after the test
    year_end(f);
    EXPECT_EQ(f.fail, c.floods ? 1 : 0);
    EXPECT_EQ(g().challenge, c.floods ? 1 : 0);
    ASSERT_EQ(popups().size(), c.floods ? 1u : 0u);
    if (c.floods) {
      expect_end_popup(*popups()[0], f, kFlood);
      EXPECT_EQ(g().testo_popup, kFlood);
      EXPECT_EQ(g().challenge_result, 20);
      EXPECT_EQ(g().pausa, 1);
      EXPECT_EQ(f.perc, 20);
      // The rest of the year end is still booked.
      EXPECT_EQ(f._current_year, 2052);
      EXPECT_EQ(f.fatturato, 0);
      EXPECT_GT(f.livello_mare, c.livello_mare);
    }
    TearDown();
  }
}

// A sea line just under the flood mark that the year's rise lifts past it floods at the
// next year end, not at this one.
TEST_F(FactoryEndings, TheFloodTestSeesTheLineBeforeTheYearsRise) {
  CtrlFabbrica& f = factory();
  f.livello_mare = 211;
  f.co2 = 10000;  // a rate of 2
  year_end(f);
  EXPECT_EQ(f.livello_mare, 213);
  EXPECT_EQ(g().challenge, 0);
  f.fatturato = 1e7;
  year_end(f);
  EXPECT_EQ(g().challenge, 1);
  EXPECT_EQ(popups()[0]->testo, kFlood);
}

TEST_F(FactoryEndings, TheFifthLossYearInARowIsBankruptcy) {
  CtrlFabbrica& f = factory();
  for (int year = 1; year <= 4; ++year) {
    f.fatturato = 0;
    year_end(f);
    EXPECT_EQ(f.life, 5 - year);
    EXPECT_EQ(g().challenge, 0);
  }
  f.fatturato = 0;
  year_end(f);
  EXPECT_EQ(f.life, 0);
  EXPECT_EQ(f.fail, 1);
  ASSERT_EQ(popups().size(), 1u);
  expect_end_popup(*popups()[0], f, kBankrupt);
  EXPECT_EQ(g().challenge, 1);
  EXPECT_EQ(g().challenge_result, 20);
  EXPECT_EQ(g().pausa, 1);
}

// Flood and bankruptcy in one year end: two pop-ups, one "Ok" closes both and the end
// fade may start.
TEST_F(FactoryEndings, FloodAndBankruptcyTogether) {
  CtrlFabbrica& f = factory();
  f.life = 1;
  f.fatturato = 0;
  f.livello_mare = 250;
  year_end(f);
  auto p = popups();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0]->testo, kFlood);
  EXPECT_EQ(p[1]->testo, kBankrupt);
  EXPECT_EQ(g().testo_popup, kBankrupt);
  EXPECT_EQ(g().challenge_result, 20);
  step();
  ASSERT_TRUE(press_ok());
  EXPECT_TRUE(popups().empty());
  EXPECT_EQ(f.challenge_end, 1);
  EXPECT_EQ(g().pausa, 1);
}

// The year 2100: the sea line as a share of 2120 pixels, 5 more when the profit of the
// last year missed a million, and "only " below 5 before the penalty.
TEST_F(FactoryEndings, The2100ResultFollowsTheSeaAndTheGoal) {
  struct Case {
    double livello_mare, profit;
    const std::string& head;
    const char* tail;
    double result;
  };
  const Case cases[] = {
      {50, 1000000, kReached, "only risen by 2%", 2},
      // "only" is told of the rise handed back, the missed goal's 5 included.
      {50, 999999, kMissed, "risen by 7%", 7},
      {0, 999999, kMissed, "risen by 5%", 5},
      {95, 2000000, kReached, "only risen by 4%", 4},
      {96, 2000000, kReached, "risen by 5%", 5},
      {200, 2000000, kReached, "risen by 9%", 9},
      {200, -5, kMissed, "risen by 14%", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    SetUp();
    CtrlFabbrica& f = factory();
    f._current_year = 2099;
    f.co2 = f.altri_gas = 0;  // no rise at this year end
    f.livello_mare = c.livello_mare;
    f.fatturato = c.profit;
    f.totale_costi = f.tassa = 0;
    year_end(f);
    EXPECT_EQ(f._current_year, 2100);
    EXPECT_EQ(f.last_year_profit, c.profit);
    ASSERT_EQ(popups().size(), 1u);
    expect_end_popup(*popups()[0], f, c.head + c.tail);
    EXPECT_EQ(g().challenge, 1);
    EXPECT_EQ(g().challenge_result, c.result);
    EXPECT_EQ(g().pausa, 1);
    EXPECT_EQ(f.fail, 0);  // the music plays on
    EXPECT_GT(f.alarm[0], 1000000);  // the year end is parked
    // Later firings change nothing of the year.
    year_end(f);
    EXPECT_EQ(f._current_year, 2100);
    EXPECT_EQ(popups().size(), 1u);
    TearDown();
  }
}

// The step into 2100 books the year first: its profit and rise count for the result.
TEST_F(FactoryEndings, TheLastYearIsBookedBeforeTheResult) {
  CtrlFabbrica& f = factory();
  f._current_year = 2099;
  f.livello_mare = 90;
  f.co2 = 30000;  // a rise of 6: 96 is 5% of 2120
  f.fatturato = 1500000;
  f.totale_costi = 400000;
  f.tassa = 0;
  year_end(f);
  EXPECT_EQ(f.last_year_profit, 1100000);
  EXPECT_EQ(f.livello_mare, 96);
  EXPECT_EQ(g().challenge_result, 5);
  EXPECT_EQ(popups()[0]->testo, kReached + "risen by 5%");
}

// With another pop-up open at 2100 no result is written; a later firing of the year end
// (armed again by a thirteenth month) opens the end once nothing is open.
TEST_F(FactoryEndings, An2100EndWaitsForAnOpenPopUp) {
  CtrlFabbrica& f = factory();
  f._current_year = 2099;
  PopUp& notice = mv::create_on_layer<PopUp>(f.x, f.y, "oltre_sopra");
  notice.testo = "Bob has resigned. \r\nThe severance pay cost you 10000 Clams.";
  notice.fabbrica = 1;
  year_end(f);
  EXPECT_EQ(f._current_year, 2100);
  EXPECT_EQ(popups().size(), 1u);
  EXPECT_EQ(g().challenge, 0);
  EXPECT_GT(f.alarm[0], 1000000);
  EXPECT_EQ(g().testo_popup.rfind("The factory still exists in 2100.", 0), 0u);
  mv::instance_destroy(notice.id);
  year_end(f);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups()[0]->testo.rfind("The factory still exists in 2100.", 0), 0u);
  EXPECT_EQ(g().challenge, 1);
}

// A flood in the step that reaches 2100: the 2100 text is built but no second pop-up
// opens and the result stays 20.
TEST_F(FactoryEndings, AFloodIn2100KeepsItsResult) {
  CtrlFabbrica& f = factory();
  f._current_year = 2099;
  f.livello_mare = 220;
  year_end(f);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups()[0]->testo, kFlood);
  EXPECT_EQ(g().challenge_result, 20);
  EXPECT_EQ(g().testo_popup.rfind("The factory still exists in 2100.", 0), 0u);
}

TEST_F(FactoryEndings, AGameWithoutAPlaceUsesAPlaceholder) {
  CtrlFabbrica& f = enter_quiet();
  ASSERT_FALSE(variable_global_exists("player_location"));
  f.life = 1;
  f.fatturato = 0;
  year_end(f);
  EXPECT_TRUE(variable_global_exists("player_location"));
  EXPECT_EQ(g().player_location, "<location ph>");
  EXPECT_EQ(popups()[0]->testo,
            "Your company went bankrupt for too much debt!\r\nIn the real world, thanks to your "
            "choices, at <location ph> the sea level has risen by 20%");
}

// The factory left to itself from its first step: the intro read, every notice closed,
// nothing chosen, nobody hired. The units sold keep adding up, so the company soon makes a
// profit; but both employees retire (Robert in 2054, Emily in 2074), and with nobody left
// every year loses its bills, 91 x (1000 + 1000): five such years end it in 2080.
TEST_F(FactoryEndings, AWholeGameLeftToItselfGoesBankrupt) {
  g().player_location = "Venice, IT";
  g().player_location_set = true;
  CtrlFabbrica& f = enter();
  skip_intro();
  std::vector<std::string> notices;
  ASSERT_TRUE(step_until(
      [&] {
        if (g().challenge == 1) return true;
        if (!buttons("Ok").empty()) {
          notices.push_back(popups()[0]->testo);
          press_ok();
        }
        return false;
      },
      31 * 420));
  // Every year of two employees loses money, so the fifth is the end.
  EXPECT_EQ(f._current_year, 2055);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Robert retired for old age.\r\nLiquidation costs you 100000 Clams.");
  EXPECT_EQ(f.n_dipendenti, 1);
  EXPECT_EQ(f.last_year_profit, -162745);  // Robert's 100000 in it
  EXPECT_EQ(f.life, 0);
  EXPECT_EQ(g().challenge_result, 20);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups()[0]->testo, kBankrupt);
  step();
  ASSERT_TRUE(press_ok());
  EXPECT_EQ(f.challenge_end, 1);
  EXPECT_EQ(g().pausa, 1);
  EXPECT_EQ(g().challenge, 1);
}

// From the board into the factory and back: the board adds the factory's result to the
// human's sea level and tells it.
TEST_F(FactoryEndings, TheResultReachesTheBoard) {
  start(game::rm_game);
  Ctrl* board = first<Ctrl>();
  ASSERT_NE(board, nullptr);
  const double level = board->livello_mare_giocatore[1];
  g().n_challenge = 3;
  board->alarm[5] = 1;
  ASSERT_TRUE(step_until([&] { return room() == game::rm_factory; }, 10));
  CtrlFabbrica& f = *first<CtrlFabbrica>();
  skip_intro();
  f.life = 1;  // the first year, a loss, is the last
  ASSERT_TRUE(step_until([&] { return g().challenge == 1; }, 60 + 390 + 10));
  step();
  ASSERT_TRUE(press_ok());
  ASSERT_TRUE(step_until([&] { return room() == game::rm_game; }, 300));
  ASSERT_TRUE(step_until([&] { return !popups().empty(); }, 600));
  EXPECT_EQ(board->livello_mare_giocatore[1], level + 20);
  EXPECT_EQ(board->incremento_mare_giocatore[1], 20);
  EXPECT_EQ(popups()[0]->testo, "In " + g().player_location + " the sea level has risen by 20%");
  EXPECT_EQ(g().challenge, 0);
}

}  // namespace
