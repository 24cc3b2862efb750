// One monthly step: the staff pass (skill, satisfaction, commute, resignations and
// retirements with their notices), supply, demand and sales, and what each option taken
// does every month.
#include "factory/sim_fixture.h"

using namespace game;

namespace {

class FactoryMonth : public ftest::FactoryTest {
 protected:
  /// A controller with cleared sums, no bills, and the given employees.
  CtrlFabbrica& company(std::vector<StaffRow> staff) {
    CtrlFabbrica& f = enter_quiet();
    f.totale_costi = f.costo_energia = f.costo_gas = 0;
    f.costo_materie_prime = f.costo_smaltimento_rifiuti = 0;
    f.fatturato = f.vendite = f.tassa = f.co2 = f.altri_gas = 0;
    f.costo_energia_mese = f.costo_gas_mese = 0;
    f.reputazione = 55;
    f.dipendente.resize(1);
    for (StaffRow& r : staff) f.dipendente.push_back(std::move(r));
    f.n_dipendenti = static_cast<double>(staff.size());
    return f;
  }
  std::vector<TastoDipendente*> staff_rows() {
    std::vector<TastoDipendente*> out;
    for (auto* r : all<TastoDipendente>())
      if (r->color == employee_row_colour() || r->color == kCandidateRowColour) out.push_back(r);
    return out;
  }
};

TEST_F(FactoryMonth, SatisfactionFollowsTheReputationAndDemandTheFifty) {
  struct Case {
    double reputazione, satisfaction, satisfaction_after, domanda_after;
  };
  const Case cases[] = {
      {50, 50, 50, 100.5}, {55, 50, 50, 100.5}, {60, 50, 50, 100.5}, {60.1, 50, 51, 100.5},
      {49.9, 50, 49, 99.5}, {70, 100, 100, 100.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reputazione);
    SetUp();
    CtrlFabbrica& f = company({{"Ann", 2, 1, c.satisfaction, 30, 0}});
    f.reputazione = c.reputazione;
    f.domanda = 100;
    months(f, 1);
    ASSERT_EQ(f.n_dipendenti, 1);
    EXPECT_TRUE(f.dipendente[1][3] == c.satisfaction_after);
    EXPECT_DOUBLE_EQ(f.domanda, c.domanda_after);
    EXPECT_TRUE(f.dipendente[1][1] == 2.005);
    EXPECT_TRUE(f.dipendente[1][4] == 30 + 1.0 / 12);
    TearDown();
  }
}

// Supply from the staff's average skill (before this month's growth), sales of the
// smaller of supply and demand, and the over-production that costs reputation.
TEST_F(FactoryMonth, SupplySalesAndOverProduction) {
  struct Case {
    const char* name;
    std::vector<StaffRow> staff;
    double domanda;
    double offerta, vendite, reputazione;
  };
  const Case cases[] = {
      {"a sole skill 5 at the demand's floor", {{"A", 5, 1, 50, 30, 0}}, 50, 50, 50, 55},
      {"skills 2 and 4 average 3", {{"A", 2, 1, 50, 30, 0}, {"B", 4, 1, 50, 30, 0}}, 200, 60, 60,
       55},
      {"supply far over demand", {{"A", 5, 1, 50, 30, 0}, {"B", 5, 1, 50, 30, 0},
                                  {"C", 5, 1, 50, 30, 0}}, 60, 150, 60, 54.9},
      {"no staff", {}, 100, 0, 0, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CtrlFabbrica& f = company(c.staff);
    f.domanda = c.domanda - 0.5;  // the month adds 0.5 at a reputation of 55
    f.vendite = c.staff.empty() ? 500 : 0;  // no staff: the units sold fall back to 0
    f.costo_energia_mese = 700;
    months(f, 1);
    EXPECT_DOUBLE_EQ(f.offerta, c.offerta);
    EXPECT_DOUBLE_EQ(f.vendite, c.vendite);
    EXPECT_NEAR(f.reputazione, c.reputazione, 1e-12);
    EXPECT_DOUBLE_EQ(f.talento_medio, c.staff.empty() ? 0 : c.offerta / c.staff.size() / 10);
    EXPECT_DOUBLE_EQ(f.fatturato, c.vendite * 25);
    EXPECT_DOUBLE_EQ(f.costo_materie_prime, c.offerta * 10);
    EXPECT_DOUBLE_EQ(f.costo_energia, 700);  // the bills go on without staff
    EXPECT_DOUBLE_EQ(f.totale_costi, 2 * c.offerta * 10 + 700 + 2000.0 * c.staff.size());
    TearDown();
  }
}

TEST_F(FactoryMonth, AnEmployeeWithNoSatisfactionLeftResigns) {
  CtrlFabbrica& f = company({{"Ann", 2, 1, 50, 30, 0}, {"Bob", 2, 1, 1, 30, 0},
                             {"Cid", 2, 12, 50, 40, 1}});
  f.reputazione = 49.9;
  months(f, 1);
  ASSERT_EQ(f.n_dipendenti, 2);
  ASSERT_EQ(f.dipendente.size(), 3u);
  EXPECT_TRUE(f.dipendente[1][0] == "Ann");
  EXPECT_TRUE(f.dipendente[2][0] == "Cid");
  // The employee who moved up was still booked this month.
  EXPECT_TRUE(f.dipendente[2][1] == 2.005);
  EXPECT_TRUE(f.dipendente[2][4] == 40 + 1.0 / 12);
  EXPECT_NEAR(f.co2, 100 + 44.0 * 12 / 12, 1e-9);
  // The average is of the two who stay: (2 + 2) / 2, and the month's own 40 units.
  EXPECT_DOUBLE_EQ(f.offerta, 2 * 2 * 10);
  EXPECT_DOUBLE_EQ(f.totale_costi, 10000 + 400 + 400 + 2 * 2000);
  EXPECT_EQ(g().pausa, 1);
  auto notices = popups();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0]->testo, "Bob has resigned. \r\nThe severance pay cost you 10000 Clams.");
  EXPECT_EQ(notices[0]->fabbrica, 1);
  EXPECT_EQ(notices[0]->hmargin, 300);
  EXPECT_EQ(notices[0]->tasto_ok_da_creare, 1);
  EXPECT_EQ(notices[0]->x, f.x);
  EXPECT_EQ(f.alarm[2], 30);  // the month still re-arms itself
}

TEST_F(FactoryMonth, AnEmployeeRetiresTwelveMonthsAfterSixtyFour) {
  CtrlFabbrica& f = company({{"Old", 3, 1, 55, 64, 0}, {"Young", 3, 1, 55, 20, 0}});
  months(f, 11);
  ASSERT_EQ(f.n_dipendenti, 2);
  EXPECT_TRUE(popups().empty());
  const double costs = f.totale_costi;
  months(f, 1);
  ASSERT_EQ(f.n_dipendenti, 1);
  EXPECT_TRUE(f.dipendente[1][0] == "Young");
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups()[0]->testo, "Old retired for old age.\r\nLiquidation costs you 100000 Clams.");
  EXPECT_GT(f.totale_costi - costs, 100000);
}

// Two leavers in one month: two notices, and one "Ok" closes both.
TEST_F(FactoryMonth, TwoLeaversOpenTwoNoticesThatOneOkCloses) {
  CtrlFabbrica& f = company({{"Ann", 3, 1, 0, 30, 0}, {"Bob", 3, 1, 55, 70, 0},
                             {"Cid", 3, 1, 55, 30, 0}});
  months(f, 1);
  EXPECT_EQ(f.n_dipendenti, 1);
  EXPECT_TRUE(f.dipendente[1][0] == "Cid");
  ASSERT_EQ(popups().size(), 2u);
  EXPECT_EQ(popups()[0]->testo.substr(0, 16), "Ann has resigned");
  EXPECT_EQ(popups()[1]->testo.substr(0, 11), "Bob retired");
  step();
  ASSERT_TRUE(press_ok());
  EXPECT_TRUE(popups().empty());
  EXPECT_EQ(g().pausa, 0);
}

// The employee list on show is rebuilt when someone leaves; other lists are left alone.
TEST_F(FactoryMonth, ALeaverRebuildsTheEmployeeListOnShow) {
  for (bool list_on_show : {true, false}) {
    SCOPED_TRACE(list_on_show);
    SetUp();
    CtrlFabbrica& f = company({{"Ann", 3, 1, 0, 30, 0}, {"Bob", 4, 9, 55, 30, 2},
                               {"Cid", 2, 3, 55, 30, 1}});
    auto& list = *mv::instance_get<TastoDipendente>(f.assunti);
    auto& hire = *mv::instance_get<TastoDipendente>(f.assumi);
    list.select = list_on_show ? 1 : 0;
    hire.select = list_on_show ? 0 : 1;
    const auto before = staff_rows();
    months(f, 1);
    auto rows = staff_rows();
    if (!list_on_show) {
      EXPECT_EQ(rows, before);
      TearDown();
      continue;
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(mv::instance_exists(f.assunti) && mv::instance_exists(f.assumi));
    for (int k = 0; k < 2; ++k) {
      const StaffRow& e = f.dipendente[k + 1];
      EXPECT_TRUE(e[0] == rows[k]->nome);
      EXPECT_TRUE(e[1] == rows[k]->talento);
      EXPECT_TRUE(e[3] == rows[k]->soddisfazione);
      EXPECT_TRUE(e[2] == rows[k]->distanza_casa);
      EXPECT_TRUE(e[5] == rows[k]->veicolo);
      EXPECT_EQ(rows[k]->index, k + 1);
      EXPECT_EQ(rows[k]->text, "Dismiss");
      EXPECT_EQ(rows[k]->y, 350 + 80 * k);
      EXPECT_EQ(rows[k]->depth, list.depth - 50);
    }
    EXPECT_EQ(f.d, rows[1]->id);
    TearDown();
  }
}

// Each option taken, against the same month without it: one employee of skill 5 by bike,
// supply 50, per-unit costs 10 and 10.
TEST_F(FactoryMonth, EachOptionTakenActsEveryMonth) {
  struct Case {
    double CtrlFabbrica::*flag;
    const char* name;
    double co2, reputazione, altri_gas, totale_costi;  // differences from the plain month
    double materia_after, rifiuto_after;               // the per-unit costs afterwards
  };
  const Case cases[] = {
      {&CtrlFabbrica::macchinari_efficienti, "efficient machinery", -50, 0, 0, 0, 10, 10},
      {&CtrlFabbrica::macchinari_economici, "cheap machinery", 20, -0.5, 0, 0, 10, 10},
      {&CtrlFabbrica::illuminazione_led, "LED", -5, 0, 0, 0, 10, 10},
      {&CtrlFabbrica::fari_super_potenti, "headlights", 15, -0.5, 0, 0, 10, 10},
      {&CtrlFabbrica::pannelli_fotovoltaici, "solar panels", 0, 0.1, 0, 0, 10, 10},
      {&CtrlFabbrica::compagnia_elettrica_economica, "cheap energy", 0, -1, 0, 0, 10, 10},
      {&CtrlFabbrica::pianta_alberi, "trees", -10, 0.1, 0, 0, 10, 10},
      {&CtrlFabbrica::pompe_di_calore, "heat pumps", -20, 0.1, 0, 0, 10, 10},
      {&CtrlFabbrica::ruba_energia, "stolen energy", 0, -3, 0, 0, 10, 10},
      // The raw-material cost of this month is booked before the option sets the price.
      {&CtrlFabbrica::materie_prime_certificate, "certified materials", 0, 0.1, 0, 0, 12, 10},
      {&CtrlFabbrica::materie_prime_basso_costo, "cheap materials", 0, -0.1, 0, 0, 8, 10},
      {&CtrlFabbrica::packaging_di_cartone_riciclato, "cardboard", 0, 0.1, 0, 0, 10, 10},
      {&CtrlFabbrica::ricicla_scarti, "reused waste", 0, 0.1, 0, 0, 10, 10},
      {&CtrlFabbrica::agenti_chimici, "chemical agents", 2, -0.2, 1, 0, 10, 10},
      // Waste disposal is booked after: 50 units at 12 or at 0 instead of 10.
      {&CtrlFabbrica::smaltimento_corretto, "regulated disposal", 0, 0.1, 0, 100, 10, 12},
      {&CtrlFabbrica::smaltimento_abusivo, "illegal disposal", 0, -0.5, 0, -500, 10, 0},
      {&CtrlFabbrica::rivendi_scarti, "resold waste", 0, 0.1, 0, -100, 10, 10},
  };
  auto month = [&](double CtrlFabbrica::*flag) {
    CtrlFabbrica& f = company({{"Ann", 5, 3, 55, 30, 0}});
    f.domanda = 100;
    if (flag) f.*flag = 1;
    months(f, 1);
    return &f;
  };
  const CtrlFabbrica* plain = month(nullptr);
  const double co2 = plain->co2, rep = plain->reputazione, costs = plain->totale_costi;
  EXPECT_EQ(co2, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const CtrlFabbrica& f = *month(c.flag);
    EXPECT_NEAR(f.co2 - co2, c.co2, 1e-9);
    EXPECT_NEAR(f.reputazione - rep, c.reputazione, 1e-9);
    EXPECT_EQ(f.altri_gas, c.altri_gas);
    EXPECT_NEAR(f.totale_costi - costs, c.totale_costi, 1e-9);
    EXPECT_EQ(f.costo_materia_prodotto, c.materia_after);
    EXPECT_EQ(f.costo_rifiuto_prodotto, c.rifiuto_after);
    EXPECT_EQ(f.costo_materie_prime, 500);
    TearDown();
  }
}

}  // namespace
