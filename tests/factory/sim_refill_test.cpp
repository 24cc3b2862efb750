// The year end's new job applicants: how many the reputation brings, who they are, and
// the applicants' list rebuilt when it is on show.
#include <set>

#include "base/maths.h"
#include "factory/sim_fixture.h"

using namespace game;

namespace {

class FactoryRefill : public ftest::FactoryTest {
 protected:
  std::vector<TastoDipendente*> staff_rows() {
    std::vector<TastoDipendente*> out;
    for (auto* r : all<TastoDipendente>())
      if (r->color == employee_row_colour() || r->color == kCandidateRowColour) out.push_back(r);
    return out;
  }
};

TEST_F(FactoryRefill, TheReputationDecidesHowManyAreOnOffer) {
  const struct {
    double reputazione, n_candidati;
  } cases[] = {{0, 0}, {19.9, 0}, {20, 1}, {59.9, 2}, {60, 3}, {99.9, 4}, {100, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reputazione);
    SetUp();
    CtrlFabbrica& f = enter_quiet();
    f.reputazione = c.reputazione;
    year_end(f);
    EXPECT_EQ(f.n_candidati, c.n_candidati);
    ASSERT_EQ(f.candidato.size(), 6u);  // five rows, whatever is on offer
    for (int r = 1; r <= 5; ++r) EXPECT_TRUE(f.candidato[r][3] == c.reputazione);
    TearDown();
  }
}

// Over many year ends: names from the pool, skills 1 to 5 with 1 the likeliest, distances
// 1 to 50 (row 5: to 100), ages by row, and the vehicle by the distance.
TEST_F(FactoryRefill, TheNewApplicantsFollowTheirRules) {
  const std::set<std::string> pool = {
      "Richard", "Jack", "Amelia", "Margaret", "David", "Oliver", "Robert", "Michael",
      "Harry", "Jacob", "Charlie", "Thomas", "George", "Oscar", "James", "William", "Daniel",
      "Ethan", "Alexander", "Noah", "Olivia", "Isla", "Emily", "Poppy", "Ava", "Isabella",
      "Jessica", "Lily", "Sophie", "Tracy", "Michelle", "Lauren", "Victoria", "Megan"};
  const double max_age[] = {50, 50, 50, 40, 30};
  CtrlFabbrica& f = enter_quiet();
  f.candidato.resize(2);  // a hire left fewer rows: the refill writes all five again
  std::set<std::string> names;
  int skill_count[6] = {};
  double max_km_rows_1_to_4 = 0, max_km_row_5 = 0;
  std::set<double> near_vehicles, far_vehicles;
  for (int year = 0; year < 300; ++year) {
    f._current_year = 2050;
    f.fatturato = 1000;  // profitable years: no bankruptcy
    year_end(f);
    ASSERT_EQ(f.candidato.size(), 6u);
    for (int r = 1; r <= 5; ++r) {
      const StaffRow& c = f.candidato[r];
      ASSERT_EQ(c.size(), 6u);
      ASSERT_TRUE(c[0].is_string());
      EXPECT_TRUE(pool.count(c[0].str())) << c[0].str();
      names.insert(c[0].str());
      const double skill = c[1].num(), km = c[2].num(), age = c[4].num(), vehicle = c[5].num();
      ASSERT_TRUE(skill >= 1 && skill <= 5 && skill == mv::floor(skill));
      ++skill_count[static_cast<int>(skill)];
      EXPECT_TRUE(km >= 1 && km == mv::floor(km));
      (r == 5 ? max_km_row_5 : max_km_rows_1_to_4) =
          std::max(r == 5 ? max_km_row_5 : max_km_rows_1_to_4, km);
      EXPECT_TRUE(age >= 18 && age <= max_age[r - 1] && age == mv::floor(age));
      (km <= 5 ? near_vehicles : far_vehicles).insert(vehicle);
    }
  }
  EXPECT_EQ(names, pool);
  EXPECT_EQ(max_km_rows_1_to_4, 50);
  EXPECT_GT(max_km_row_5, 50);
  EXPECT_LE(max_km_row_5, 100);
  EXPECT_EQ(near_vehicles, (std::set<double>{0, 1}));  // 5 km or less: bike or car
  EXPECT_EQ(far_vehicles, (std::set<double>{1, 2}));   // farther: car or train
  for (int s = 1; s < 5; ++s) EXPECT_GT(skill_count[s], skill_count[s + 1]) << s;
}

// The applicants' list on show is rebuilt with the new people; any other view is not.
TEST_F(FactoryRefill, TheApplicantsListOnShowIsRebuilt) {
  struct Case {
    const char* name;
    bool hire_list_on_show;
    int staff;
    double reputazione;
    bool rebuilt;
  };
  const Case cases[] = {
      {"applicants on show", true, 2, 60, true},
      {"applicants on show, none on offer", true, 2, 10, true},
      {"employees on show", false, 2, 60, false},
      {"a full staff", true, 5, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CtrlFabbrica& f = enter_quiet();
    while (f.n_dipendenti < c.staff) {
      f.dipendente.push_back({"Extra", 3, 1, 50, 30, 0});
      f.n_dipendenti += 1;
    }
    f.reputazione = c.reputazione;
    auto& list = *mv::instance_get<TastoDipendente>(f.assunti);
    auto& hire = *mv::instance_get<TastoDipendente>(f.assumi);
    list.select = c.hire_list_on_show ? 0 : 1;
    hire.select = c.hire_list_on_show ? 1 : 0;
    const auto before = staff_rows();
    year_end(f);
    auto rows = staff_rows();
    EXPECT_TRUE(mv::instance_exists(f.assunti) && mv::instance_exists(f.assumi));
    if (!c.rebuilt) {
      EXPECT_EQ(rows, before);
      TearDown();
      continue;
    }
    ASSERT_EQ(rows.size(), static_cast<size_t>(f.n_candidati));
    for (size_t k = 0; k < rows.size(); ++k) {
      const StaffRow& a = f.candidato[k + 1];
      const TastoDipendente& r = *rows[k];
      EXPECT_TRUE(a[0] == r.nome && a[1] == r.talento && a[3] == r.soddisfazione);
      EXPECT_TRUE(a[2] == r.distanza_casa && a[5] == r.veicolo && a[4] == r.eta);
      EXPECT_EQ(r.index, k + 1);
      EXPECT_EQ(r.color, kCandidateRowColour);
      EXPECT_EQ(r.text, "Hire");
      EXPECT_EQ(r.x, 1830);
      EXPECT_EQ(r.y, 350 + 80 * k);
      EXPECT_EQ(r.depth, list.depth - 50);
    }
    TearDown();
  }
}

}  // namespace
