// The factory's start-up: the company record, the staff and applicants, the panel the
// controller builds, the music and the clocks it arms.
#include <set>

#include "base/maths.h"
#include "factory/sim_fixture.h"
#include "game/widgets/texts.h"
#include "base/system.h"

using namespace game;

namespace {

// Adds nothing to the shared fixture; a class of its own gives these tests their own suite name.
class FactoryStartUp : public ftest::FactoryTest {};

TEST_F(FactoryStartUp, TheCompanyRecordStartsAsInherited) {
  // The three globals get non-zero values before the factory is entered, so the checks for 0
  // further down prove that start-up resets them. Left at 0 beforehand, those checks could pass
  // without any reset.
  g().pausa = 1;
  g().select = 2;
  g().y_target = 300;
  CtrlFabbrica& f = enter();
  struct Field {
    const char* name;
    double value, expected;
  };
  // The fields are read once, as this array is built right after entering, so no month has been
  // booked yet. The starting cost is two wages of 2000 plus 1000 for energy and 1000 for gas, 6000
  // in all; the average skill is (3 + 3) / 2 = 3.
  const Field fields[] = {
      {"talento_medio", f.talento_medio, 3},
      {"totale_costi", f.totale_costi, 6000},  // a month's wages and bills
      {"costo_energia", f.costo_energia, 1000},
      {"costo_gas", f.costo_gas, 1000},
      {"offerta", f.offerta, 50},              // not yet 2 x 3 x 10
      {"domanda", f.domanda, 50},
      {"vendite", f.vendite, 0},
      {"fatturato", f.fatturato, 0},
      {"reputazione", f.reputazione, 60},
      {"prezzo_prodotto", f.prezzo_prodotto, 25},
      {"qualita_prodotto", f.qualita_prodotto, 10},
      {"stipendio", f.stipendio, 2000},
      {"costo_energia_mese", f.costo_energia_mese, 1000},
      {"costo_gas_mese", f.costo_gas_mese, 1000},
      {"costo_materia_prodotto", f.costo_materia_prodotto, 10},
      {"costo_rifiuto_prodotto", f.costo_rifiuto_prodotto, 10},
      {"costo_materie_prime", f.costo_materie_prime, 0},
      {"costo_smaltimento_rifiuti", f.costo_smaltimento_rifiuti, 0},
      {"percentuale_tasse", f.percentuale_tasse, 30},
      {"tassa", f.tassa, 0},
      {"life", f.life, 5},
      {"livello_mare", f.livello_mare, 50},
      {"anti_green_level", f.anti_green_level, 1},
      {"_current_year", f._current_year, 2050},
      {"start_year", f.start_year, 2050},
      {"target_year", f.target_year, 2100},
      {"mese", f.mese, 0},
      {"co2", f.co2, 0},
      {"altri_gas", f.altri_gas, 0},
      {"n_dipendenti", f.n_dipendenti, 2},
      {"n_candidati", f.n_candidati, 3},
      {"music_pitch", f.music_pitch, 1},
      {"fail", f.fail, 0},
      {"challenge_end", f.challenge_end, 0},
      {"var_wave_amount", f.var_wave_amount, 80},
      {"var_wave_distortion", f.var_wave_distortion, 750},
      {"var_wave_speed", f.var_wave_speed, 0.65},
      {"var_resolution_x", f.var_resolution_x, 2048},
      {"var_resolution_y", f.var_resolution_y, 1152},
  };
  // A non-fatal check, so one run reports each wrong field by its name instead of stopping at the
  // first.
  for (const Field& fl : fields) EXPECT_DOUBLE_EQ(fl.value, fl.expected) << fl.name;
  EXPECT_EQ(f.scelta_energia_da_fare, "");
  EXPECT_EQ(f.scelta_prodotto_da_fare, "");
  EXPECT_EQ(f.bar_surf, -4);
  EXPECT_EQ(f.image_blend, mv::merge_color(65535, 128, 0.5));
  EXPECT_EQ(f.violet, mv::make_colour_rgb(72, 40, 167));
  EXPECT_EQ(f.dkk_gray, mv::make_colour_rgb(147, 147, 147));
  EXPECT_EQ(f.alarm[1], 30);  // the intro
  EXPECT_EQ(f.alarm[2], 30);  // the monthly step
  // -1 is the value of an alarm that is not running, so start-up arms only the two above out of
  // these three.
  EXPECT_EQ(f.alarm[0], -1);
  EXPECT_EQ(g().pausa, 0);
  EXPECT_EQ(g().select, 0);
  EXPECT_EQ(g().y_target, 0);
  EXPECT_EQ(g().testo_popup, texts::kFactoryWelcome);
  EXPECT_TRUE(mv::audio_is_playing(3));  // the mini-game music

  // Columns in order: name, skill, distance from home, satisfaction, age, vehicle.
  const StaffRow robert{"Robert", 3, 2, 50, 60, 1}, emily{"Emily", 3, 3, 55, 38, 1};
  // Employees are counted from 1 and slot 0 holds nobody, so two people need three slots. The
  // check is fatal because the next lines index up to 2.
  ASSERT_EQ(f.dipendente.size(), 3u);
  EXPECT_TRUE(f.dipendente[1] == robert);
  EXPECT_TRUE(f.dipendente[2] == emily);
}

TEST_F(FactoryStartUp, ThePanelOpensOnTheEmployeeList) {
  CtrlFabbrica& f = enter();
  auto tabs = all<TastoCategoria>();
  ASSERT_EQ(tabs.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(tabs[k]->index, k);
    EXPECT_EQ(tabs[k]->x, 1300 + 250 * k);
    EXPECT_EQ(tabs[k]->y, 950);
    EXPECT_EQ(mv::layer_get_id("Interface"), tabs[k]->layer);
  }
  EXPECT_EQ(f.a, tabs[0]->id);
  EXPECT_EQ(f.c, tabs[2]->id);

  auto* list = mv::instance_get<TastoDipendente>(f.assunti);
  auto* hire = mv::instance_get<TastoDipendente>(f.assumi);
  // Fatal, since both pointers are dereferenced from here on.
  ASSERT_TRUE(list && hire);
  EXPECT_EQ(list->text, "Employee list");
  EXPECT_EQ(hire->text, "Hire employees");
  EXPECT_EQ(list->select, 1);
  EXPECT_EQ(hire->select, 0);
  for (auto* t : {list, hire}) {
    EXPECT_EQ(t->color, 16777215);
    EXPECT_EQ(t->text_color, f.dkk_gray);
    EXPECT_EQ(t->image_xscale, 365);
    EXPECT_EQ(t->y, 220);
  }
  EXPECT_EQ(list->x, 1250);
  EXPECT_EQ(hire->x, 1635);

  std::vector<TastoDipendente*> rows;
  // The two headers are of the same type as the staff rows, so they are left out by address;
  // otherwise four objects would be found instead of two.
  for (auto* r : all<TastoDipendente>())
    if (r != list && r != hire) rows.push_back(r);
  ASSERT_EQ(rows.size(), 2u);
  const char* names[] = {"Robert", "Emily"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(names[k]);
    const StaffRow& e = f.dipendente[k + 1];
    EXPECT_EQ(rows[k]->nome, names[k]);
    EXPECT_EQ(rows[k]->text, "Dismiss");
    EXPECT_EQ(rows[k]->color, employee_row_colour());
    EXPECT_TRUE(e[1] == rows[k]->talento);
    EXPECT_TRUE(e[3] == rows[k]->soddisfazione);
    EXPECT_TRUE(e[2] == rows[k]->distanza_casa);
    EXPECT_EQ(rows[k]->index, k + 1);
    EXPECT_EQ(rows[k]->x, 1830);
    EXPECT_EQ(rows[k]->y, 350 + 80 * k);
    // The rows built at start-up lie 100 in front of the header, while those rebuilt after a
    // leaver or a year end lie 50 in front.
    EXPECT_EQ(rows[k]->depth, list->depth - 100);
  }
  EXPECT_EQ(f.d, rows[1]->id);
}

// The applicants' fixed columns, and the drawn ages and vehicles over many seeds.
TEST_F(FactoryStartUp, TheApplicantsAgesAndVehiclesFollowTheirRules) {
  // The vehicles follow from the distance: up to 5 km it is 0 (bike) or 1 (car), beyond that 1 or
  // 2 (train). Jack at 3 km can therefore draw 0 or 1, Amelia at 6 km 1 or 2.
  struct Applicant {
    const char* name;
    double skill, km, satisfaction, max_age;
    std::set<double> vehicles;
  };
  const Applicant expected[] = {
      {"Richard", 3, 2, 50, 50, {0, 1}}, {"Jack", 4, 3, 55, 50, {0, 1}},
      {"Amelia", 4, 6, 60, 50, {1, 2}},  {"Margaret", 2, 1, 50, 40, {0, 1}},
      {"David", 3, 8, 65, 30, {1, 2}},
  };
  enter();
  std::set<double> ages[5], vehicles[5];
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    // The seed must be set before the controller is created, because the ages and vehicles are
    // drawn during creation; no step runs before they are read.
    mv::random_set_seed(seed);
    CtrlFabbrica& f = mv::create_on_layer<CtrlFabbrica>(0, 0, "Instances");
    ASSERT_EQ(f.candidato.size(), 6u);
    for (int r = 1; r <= 5; ++r) {
      const Applicant& a = expected[r - 1];
      const StaffRow& c = f.candidato[r];
      ASSERT_EQ(c.size(), 6u);
      EXPECT_TRUE(c[0] == a.name);
      EXPECT_TRUE(c[1] == a.skill && c[2] == a.km && c[3] == a.satisfaction) << a.name;
      const double age = c[4].num();
      EXPECT_TRUE(age >= 18 && age <= a.max_age && age == mv::floor(age)) << a.name << " " << age;
      EXPECT_TRUE(a.vehicles.count(c[5].num())) << a.name << " " << c[5].num();
      ages[r - 1].insert(age);
      vehicles[r - 1].insert(c[5].num());
    }
    // Each controller goes before the next seed, so the sixty do not pile up in the room.
    mv::instance_destroy(f.id);
  }
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(vehicles[r], expected[r].vehicles) << expected[r].name;  // both come up
    // Guards against a draw that is stuck. Even the narrowest range, David's 18 to 30, has 13
    // whole ages, so sixty seeds give more than five different ones with ease.
    EXPECT_GT(ages[r].size(), 5u) << expected[r].name;
  }
}

}  // namespace
