// Three ways of running the factory, played headless on the real room and its own clocks
// from the intro to the end, with every decision taken through the factory's buttons:
//   nothing: answer no offer, hire and dismiss nobody;
//   green:   take every green option and hire the most skilled applicants (skill 3 or
//            more) while the supply is short of the demand;
//   cheap:   take every cheap option, refuse the one-option offers and dismiss all staff
//            but the most skilled employee.
// MV_FACTORY_PLAY=file.md writes the year-by-year figures of the three plays as a table.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "base/maths.h"
#include "base/strings.h"
#include "game/factory/offers.h"
#include "factory/sim_fixture.h"
#include "support/play_table.h"

using namespace game;

namespace {

enum class Strategy { nothing, green, cheap };

struct Year {
  int year;
  double profit, co2, sea, staff, life;
};
struct Play {
  std::vector<Year> years;
  std::string end;  // "2100", "flood" or "bankruptcy"
  int end_year = 0;
  double result = 0;
};

class FactoryStrategies : public ftest::FactoryTest {
 protected:
  TastoCategoria& tab(int index) {
    for (auto* t : all<TastoCategoria>())
      if (t->index == index) return *t;
    ADD_FAILURE() << "no tab " << index;
    return *all<TastoCategoria>()[0];
  }
  /// The staff rows with this caption.
  std::vector<TastoDipendente*> rows(const std::string& caption) {
    auto out = all<TastoDipendente>();
    std::erase_if(out, [&](TastoDipendente* d) { return d->text != caption; });
    return out;
  }

  /// The option the strategy takes of a pending offer: 1 or 2 of a two-option offer, 1
  /// (take) or 0 (refuse) of a one-option offer; -1 leaves it pending.
  static int option(Strategy s, const std::string& offer) {
    if (s == Strategy::nothing) return -1;
    const bool one = mv::string_count("|", offer) == 0;
    int green = 1;  // the option that plays the good-pick sound
    for (int k : {1, 6, 7})  // efficient machinery, certified materials, regulated waste
      if (offer == factory::kOffers[static_cast<size_t>(k)].text) green = 2;
    if (s == Strategy::green) return green;
    return one ? 0 : 3 - green;
  }

  /// Answers a pending offer of one kind through its tab and choice button.
  bool answer_offer(Strategy s, int tab_index, const std::string& pending) {
    const int pick = option(s, pending);
    if (pending.empty() || pick < 0) return false;
    press(tab(tab_index));
    for (auto* b : all<TastoScelta>())
      if (b->index == pick) {
        press(*b);
        return true;
      }
    ADD_FAILURE() << "no choice button " << pick;
    return false;
  }

  /// Asks one staff question (a hire or a dismissal) the strategy wants now.
  bool staff_move(Strategy s, CtrlFabbrica& f) {
    // Green hires while the supply is short of the demand, as the staff panel advises.
    if (s == Strategy::green && f.n_dipendenti < 5 && f.n_candidati > 0 &&
        f.offerta < f.domanda - 15) {
      press(tab(0));
      TastoDipendente* hire_tab = nullptr;
      for (auto* d : rows("Hire employees")) hire_tab = d;
      if (!hire_tab) return false;
      press(*hire_tab);
      auto c = rows("Hire");
      if (c.empty()) return false;
      // The most skilled; between equals, the one whose commute emits least.
      auto best = std::max_element(c.begin(), c.end(), [](TastoDipendente* a, TastoDipendente* b) {
        const double ea = a->distanza_casa * (a->veicolo == 1 ? 44 : a->veicolo == 2 ? 2 : 0);
        const double eb = b->distanza_casa * (b->veicolo == 1 ? 44 : b->veicolo == 2 ? 2 : 0);
        return a->talento != b->talento ? a->talento < b->talento : ea > eb;
      });
      if ((*best)->talento < 3) return false;  // only skilled people
      press(**best);
      return true;
    }
    if (s == Strategy::cheap && f.n_dipendenti > 1) {
      press(tab(0));
      auto e = rows("Dismiss");
      if (e.empty()) return false;
      press(**std::min_element(e.begin(), e.end(), [](TastoDipendente* a, TastoDipendente* b) {
        return a->talento < b->talento;
      }));
      return true;
    }
    return false;
  }

  Play play(Strategy s) {
    g().player_location = "Venice, IT";
    g().player_location_set = true;
    CtrlFabbrica& f = enter();
    skip_intro();
    Play out;
    double year = f._current_year, co2 = f.co2;
    bool asked_this_year = false;
    const bool ended = step_until(
        [&] {
          if (!mv::num_eq(f._current_year, year)) {
            out.years.push_back({static_cast<int>(year), f.last_year_profit, co2, f.livello_mare,
                                 f.n_dipendenti, f.life});
            year = f._current_year;
            asked_this_year = false;
          }
          co2 = f.co2;
          if (g().challenge == 1) return true;
          if (!buttons("Yes").empty()) {
            press(*buttons("Yes")[0]);
            return false;
          }
          if (!buttons("Ok").empty()) {
            press_ok();
            return false;
          }
          if (!mv::num_eq(g().pausa, 0) || !popups().empty()) return false;
          if (answer_offer(s, 1, f.scelta_energia_da_fare)) return false;
          if (answer_offer(s, 2, f.scelta_prodotto_da_fare)) return false;
          // A hire at most once a year: the applicants change only at the year end.
          if (!asked_this_year && staff_move(s, f)) asked_this_year = s == Strategy::green;
          return false;
        },
        60 * 420);
    EXPECT_TRUE(ended);
    const std::string text = popups().empty() ? "" : popups()[0]->testo;
    out.end = text.find("flooded") != std::string::npos    ? "flood"
              : text.find("bankrupt") != std::string::npos ? "bankruptcy"
                                                            : "2100";
    out.end_year = static_cast<int>(f._current_year);
    out.result = g().challenge_result;
    return out;
  }
};

std::string table(const char* name, const Play& p) {
  mvtest::PlayTable t(name, {"year", "profit (C)", "CO2 (kg)", "sea line after (px)", "staff", "loss-year counter"});
  for (const Year& y : p.years)
    t.row(y.year, mv::string(mv::round(y.profit)), mv::string(mv::round(y.co2)), mv::string(y.sea), y.staff,
          y.life);
  return t.end("End: ", p.end, " in ", p.end_year, ", result handed to the board ", p.result, "%.");
}

TEST_F(FactoryStrategies, EachStrategyPlaysToAnEndThatTheBoardGets) {
  const std::pair<const char*, Strategy> strategies[] = {
      {"Change nothing", Strategy::nothing},
      {"Green: every green option and a skilled staff", Strategy::green},
      {"Cheap: every cheap option and the staff dismissed", Strategy::cheap},
  };
  std::string doc;
  for (auto [name, s] : strategies) {
    SCOPED_TRACE(name);
    SetUp();
    const Play p = play(s);
    TearDown();
    EXPECT_FALSE(p.years.empty());
    // A lost factory hands back 20; one that reaches 2100 a share of the sea line, plus 5
    // when the goal was missed.
    if (p.end == "2100") {
      EXPECT_EQ(p.end_year, 2100);
      EXPECT_GE(p.result, 2);
      EXPECT_LE(p.result, 15);
    } else {
      EXPECT_EQ(p.result, 20);
    }
    for (const Year& y : p.years) EXPECT_GE(y.co2, 0) << y.year;
    doc += table(name, p);
  }
  if (const char* file = std::getenv("MV_FACTORY_PLAY")) std::ofstream(file) << doc;
}

}  // namespace
