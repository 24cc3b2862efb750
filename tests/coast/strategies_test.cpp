// Three ways of governing the coast, played headless on the real room and its own clocks
// from the mayor's tutorial to 2100, with every decision taken through the plots' buttons:
//   nothing: decide nothing, so every waiting project is in time built illegally;
//   approve: approve every project, buildings and trees;
//   careful: approve a tree, and a building whose plot will still carry it in 2100 (its
//            capacity now less the sea's rise still to come); reject the others; demolish
//            an illegal building its plot will not carry while the fund pays for it; cut
//            nothing.
// MV_COAST_PLAY=file.md writes the figures of the plays every ten years as tables.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "coast_fixture.h"
#include "game/widgets/texts.h"
#include "support/play_table.h"

using namespace coasttest;
using game::Terreno;
namespace t = game::texts;

namespace {

enum class Strategy { nothing, approve, careful };

struct Year {
  int year;
  double fund, submerged, buildings, trees, illegal;
};
struct Play {
  std::vector<Year> years;
  int end_year = 0;
  double result = -1;
  double lowest_fund = 500;
  int presses = 0, stalls = 0;
};

class CoastStrategies : public CoastTest {
 protected:
  /// The sea's rise still to come before 2100: 0.01 px a frame at most.
  double rise_to_come() const { return (2100 - ctrl->_current_year) * game::kCoastYearSteps * 0.01; }
  bool will_carry(const Terreno& p) const {
    return p.peso_costruzione <= p.max_peso - rise_to_come();
  }

  /// The caption of the button the strategy presses on this plot now, or empty.
  std::string decision(Strategy s, const Terreno& p) const {
    if (s == Strategy::nothing || !mv::num_eq(p.sommerso, 0)) return "";
    if (p.stato == game::kProgetto) {
      if (s == Strategy::approve || p.type == "tree" || will_carry(p))
        return std::string(t::kApprove);
      return std::string(t::kReject);
    }
    if (s == Strategy::careful && p.stato == game::kAbusiva && p.type == "build" &&
        p.build != -4 && mv::num_eq(p.destroy_effect, 0) && !will_carry(p) && ctrl->soldi >= 100)
      return std::string(t::kDemolish100);
    return "";
  }

  /// Brings the plot to the middle of the view, as the mayor scrolls there, with the
  /// mouse over it.
  void hover(const Terreno& p) {
    const double vx = std::clamp(p.x + 172 - 1024, 0.0, 6048.0);
    g().y_target = p.y - 700;
    mv::camera_set_view_pos(mv::view_camera(0), vx, g().y_target);
    mouse(p.x + 172, p.y - 60);
  }

  Play play(Strategy s) {
    // Nothing here reads what was drawn: recording it would only slow the long play.
    mv::draw_record_enable(false);
    enter();
    mouse_gui(1024, 1100);
    Play out;
    double year = ctrl->_current_year;
    int ok_seen = -1;              // steps an "Ok" of the tutorial has stood
    int target = -4;               // the plot being decided
    std::string caption;           // the button pressed on it
    int waited = 0;                // steps spent on this decision
    size_t next = 0;               // where the search for a decision starts
    const bool ended = step_until(
        [&] {
          if (!mv::num_eq(ctrl->_current_year, year)) {
            year = ctrl->_current_year;
            if (static_cast<int>(year) % 10 == 0) out.years.push_back(figures());
          }
          if (g().challenge == 1) return true;
          if (!mv::num_eq(g().pausa, 0)) {  // the tutorial: read every text
            if (button("Ok") == nullptr) {
              ok_seen = -1;
            } else if (++ok_seen >= 2) {
              game::Tasto& ok = *button("Ok");
              click_room(ok.x + ok.image_xscale / 2, ok.y + ok.image_yscale / 2);
              ok_seen = -1;
            }
            return false;
          }
          out.lowest_fund = std::min(out.lowest_fund, ctrl->soldi);
          auto ps = plots();
          Terreno* p = mv::instance_get<Terreno>(target);
          if (p && decision(s, *p) == caption && ++waited < 60) {
            for (game::Tasto* b : all<game::Tasto>())
              if (b->text == caption && b->target == p->id) {
                click_room(b->x + 150, b->y + 35);
                ++out.presses;
                break;
              }
            return false;
          }
          if (p && waited >= 60) ++out.stalls;  // the press did not take: a soft-lock
          target = -4;
          caption.clear();
          waited = 0;
          for (size_t k = 0; k < ps.size(); ++k) {
            Terreno& q = *ps[(next + k) % ps.size()];
            caption = decision(s, q);
            if (caption.empty()) continue;
            target = q.id;
            next = (next + k + 1) % ps.size();
            hover(q);
            break;
          }
          return false;
        },
        80 * game::kCoastYearSteps);
    EXPECT_TRUE(ended);
    out.end_year = static_cast<int>(ctrl->_current_year);
    out.result = g().challenge_result;
    return out;
  }

  Year figures() {
    Year y{static_cast<int>(ctrl->_current_year), ctrl->soldi, ctrl->terreni_sommersi / 23, 0, 0, 0};
    for (Terreno* p : plots()) {
      const bool stands = p->stato == game::kCostruita || p->stato == game::kAbusiva;
      y.buildings += stands && p->type == "build";
      y.trees += p->albero;
      y.illegal += p->stato == game::kAbusiva;
    }
    return y;
  }
};

std::string table(const char* name, const Play& p) {
  mvtest::PlayTable t(name, {"year", "fund (C)", "submerged", "buildings", "trees", "illegal"});
  for (const Year& y : p.years)
    t.row(y.year, mv::string(y.fund), mv::string(mv::round(y.submerged * 100)) + "%", y.buildings, y.trees,
          y.illegal);
  return t.end("End in ", p.end_year, ", result handed to the board ", p.result, "%; ", p.presses, " presses.");
}

// Each play runs as its own test, so that the three run side by side; the table gathers
// the plays this process ran, in their order.
std::string played_tables;
std::map<Strategy, double> played_results;

void check_and_record(const char* name, Strategy s, const Play& p) {
  EXPECT_EQ(p.end_year, 2100);
  EXPECT_EQ(p.years.size(), 7u);  // 2040 to 2100
  EXPECT_GE(p.result, 0);
  EXPECT_LE(p.result, 50);
  EXPECT_GE(p.lowest_fund, 0);  // nothing is paid that the fund does not hold
  EXPECT_EQ(p.stalls, 0);       // every press the strategy made took effect
  played_results[s] = p.result;
  played_tables += table(name, p);
  if (const char* file = std::getenv("MV_COAST_PLAY")) std::ofstream(file) << played_tables;
}

TEST_F(CoastStrategies, DecidingNothingPlaysTo2100) {
  check_and_record("Decide nothing", Strategy::nothing, play(Strategy::nothing));
}

TEST_F(CoastStrategies, ApprovingEveryProjectPlaysTo2100) {
  check_and_record("Approve every project", Strategy::approve, play(Strategy::approve));
}

TEST_F(CoastStrategies, CarefulMayorPlaysTo2100AndSinksLessThanApprovingAll) {
  const Play p = play(Strategy::careful);
  check_and_record("Careful: reject what a plot cannot carry, demolish such illegal buildings",
                   Strategy::careful, p);
  // Approving what sinks hands the board a larger rise; compared when both played here.
  if (played_results.count(Strategy::approve)) EXPECT_LT(p.result, played_results[Strategy::approve]);
}

}  // namespace
