// The factory's clocks, counted in steps: the intro's pop-ups, a month every 30 unpaused
// steps, the thirteenth month arming the year end, a year of 390 steps, and the pause
// holding the months; and the upkeep that runs on every step.
#include <cmath>

#include "factory/sim_fixture.h"
#include "game/widgets/texts.h"

using namespace game;
namespace t = game::texts;

namespace {

class FactoryClock : public ftest::FactoryTest {};

TEST_F(FactoryClock, TheIntroRunsItsSixTextsThenMonthsAndYearsFollow) {
  CtrlFabbrica& f = enter();
  step(29);
  EXPECT_TRUE(popups().empty());
  step();  // step 30: the intro's first pop-up, and the monthly step finds the game paused
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups()[0]->testo, t::kFactoryWelcome);
  EXPECT_EQ(popups()[0]->hmargin, 250);
  EXPECT_EQ(g().pausa, 1);
  EXPECT_EQ(f.mese, 0);

  const std::string_view next[] = {t::kFactoryTimesChange, t::kFactoryNotCharity,
                                   t::kFactoryClams, t::kFactorySocial, t::kFactoryGoodLuck};
  for (std::string_view text : next) {
    ASSERT_TRUE(answer_next_popup());
    EXPECT_EQ(g().pausa, 0);
    step(9);
    EXPECT_TRUE(popups().empty()) << text;
    step();  // ten steps after the close
    ASSERT_EQ(popups().size(), 1u) << text;
    EXPECT_EQ(popups()[0]->testo, text);
    EXPECT_EQ(g().pausa, 1);
  }
  EXPECT_EQ(f.mese, 0);  // no month passed during the intro
  ASSERT_TRUE(answer_next_popup());
  EXPECT_EQ(f.alarm[2], 60);

  // The first month 60 steps after the last close, then one every 30.
  step(59);
  EXPECT_EQ(f.mese, 0);
  step();
  EXPECT_EQ(f.mese, 1);
  for (int m = 2; m <= 12; ++m) {
    step(29);
    EXPECT_EQ(f.mese, m - 1);
    step();
    EXPECT_EQ(f.mese, m);
  }
  step(30);  // the thirteenth month arms the year end and starts the count again
  EXPECT_EQ(f.mese, 0);
  EXPECT_EQ(f._current_year, 2050);
  EXPECT_EQ(f.alarm[0], 1);
  const uint64_t first_year_end = steps_run() + 1;
  step();
  EXPECT_EQ(f._current_year, 2051);

  // A whole year is 390 unpaused steps.
  ASSERT_TRUE(step_until([&] { return f._current_year > 2051.5; }, 1000));
  EXPECT_EQ(steps_run(), first_year_end + 390);
  EXPECT_EQ(f.mese, 0);
  EXPECT_TRUE(popups().empty());
}

// A question left open stops the months; closing it starts the clock 60 steps later.
TEST_F(FactoryClock, AnOpenPopUpHoldsTheMonths) {
  CtrlFabbrica& f = enter();
  skip_intro();
  step(60 + 30 * 4 + 10);  // into the fifth month
  ASSERT_EQ(f.mese, 5);
  const double co2 = f.co2, costs = f.totale_costi, year = f._current_year;

  g().pausa = 1;  // what a staff row does when it asks its question
  PopUp& q = mv::create_on_layer<PopUp>(f.x, f.y, "oltre_sopra");
  q.testo = "Are you sure to hire Jack?";
  q.fabbrica = 1;
  step(2000);
  EXPECT_EQ(f.mese, 5);
  EXPECT_EQ(f._current_year, year);
  EXPECT_EQ(f.co2, co2);
  EXPECT_EQ(f.totale_costi, costs);

  ASSERT_TRUE(press_ok());
  EXPECT_EQ(g().pausa, 0);
  step(59);
  EXPECT_EQ(f.mese, 5);
  step();
  EXPECT_EQ(f.mese, 6);
}

// A question opened before the intro holds the month clock but not the intro, which still
// opens at step 30; the intro's last close starts the clock in any case.
TEST_F(FactoryClock, AQuestionBeforeTheIntroHoldsOnlyTheMonths) {
  CtrlFabbrica& f = enter();
  step(10);
  g().pausa = 1;
  PopUp& q = mv::create_on_layer<PopUp>(f.x, f.y, "oltre_sopra");
  q.testo = "Are you sure to hire Jack?";
  q.fabbrica = 1;
  q.tasto_ok_da_creare = 0;
  q.yes_no_da_creare = 1;
  step(19);
  EXPECT_EQ(f.alarm[2], 20);  // held since step 10
  EXPECT_EQ(popups().size(), 1u);
  step();
  ASSERT_EQ(popups().size(), 2u);
  EXPECT_EQ(popups()[1]->testo, t::kFactoryWelcome);
  EXPECT_EQ(f.alarm[2], 20);
  ASSERT_TRUE(step_until(
      [&] {
        if (g().testo_popup == t::kFactoryGoodLuck && !buttons("Ok").empty()) return true;
        if (!buttons("Ok").empty()) press_ok();
        return false;
      },
      400));
  ASSERT_TRUE(press_ok());
  EXPECT_EQ(f.alarm[2], 60);
  EXPECT_EQ(g().pausa, 0);
}

// A notice opened by the thirteenth month holds the armed year end until it is closed.
TEST_F(FactoryClock, ANoticeOfTheThirteenthMonthHoldsTheYearEnd) {
  CtrlFabbrica& f = enter();
  skip_intro();
  f.dipendente[1][4] = 65 - 13.0 / 12;  // Robert reaches 65 in the thirteenth month
  ASSERT_TRUE(step_until([&] { return !popups().empty(); }, 60 + 30 * 13));
  EXPECT_EQ(f.mese, 0);
  EXPECT_EQ(f.n_dipendenti, 1);
  EXPECT_GT(f.alarm[0], 0);
  step(1000);
  EXPECT_EQ(f._current_year, 2050);
  EXPECT_GT(f.alarm[0], 0);
  ASSERT_TRUE(press_ok());
  EXPECT_EQ(f._current_year, 2050);
  step();
  EXPECT_EQ(f._current_year, 2051);
}

// The monthly step that falls due while paused changes nothing and does not re-arm.
TEST_F(FactoryClock, AMonthDueWhilePausedChangesNothing) {
  CtrlFabbrica& f = enter_quiet();
  g().pausa = 1;
  const double co2 = f.co2, costs = f.totale_costi, demand = f.domanda;
  fire(f, 2);
  EXPECT_EQ(f.mese, 0);
  EXPECT_EQ(f.co2, co2);
  EXPECT_EQ(f.totale_costi, costs);
  EXPECT_EQ(f.domanda, demand);
  EXPECT_EQ(f.alarm[2], -1);
}

TEST_F(FactoryClock, TheUpkeepRunsEveryStepPausedOrNot) {
  struct Case {
    const char* name;
    double pausa, reputazione, offerta, n_dipendenti, fail;
    double want_reputazione;
    double offerta_near;  // the supply's drift is at most 0.1 from this
    bool offerta_moves;
  };
  const Case cases[] = {
      {"reputation above 100", 0, 130, 50, 2, 0, 100, 50, true},
      {"reputation below 0, paused", 1, -5, 50, 2, 0, 0, 50, true},
      {"supply not a number", 0, 60, NAN, 2, 0, 60, 0, true},
      {"no staff: the supply stands", 1, 60, 42, 0, 0, 60, 42, false},
      {"a lost game slows the music", 1, 60, 50, 2, 1, 60, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CtrlFabbrica& f = enter_quiet();
    g().pausa = c.pausa;
    f.reputazione = c.reputazione;
    f.offerta = c.offerta;
    f.n_dipendenti = c.n_dipendenti;
    f.fail = c.fail;
    const double demand = f.domanda, time = f.time;
    step();
    EXPECT_DOUBLE_EQ(f.reputazione, c.want_reputazione);
    EXPECT_LE(std::fabs(f.offerta - c.offerta_near), 0.1);
    EXPECT_EQ(f.offerta != c.offerta_near, c.offerta_moves);
    EXPECT_LE(std::fabs(f.domanda - demand), 0.5);
    EXPECT_NE(f.domanda, demand);
    EXPECT_DOUBLE_EQ(f.time, time + 0.2);
    EXPECT_DOUBLE_EQ(f.music_pitch, c.fail == 1 ? 1 - 0.0015 : 1);
    if (c.fail == 1) EXPECT_NEAR(mv::audio_sound_get_pitch(3), 1 - 0.0015, 1e-9);
    TearDown();
  }
}

}  // namespace
