// A factory year booked month by month and closed, worked out by hand for fixed staffs;
// and the year end's profit, loss-year counter and sea rate.
#include <cmath>

#include "factory/sim_fixture.h"

using namespace game;

namespace {

class FactoryAccounts : public ftest::FactoryTest {
 protected:
  /// A controller with the year's sums cleared and a staff of `n` alike employees
  /// (satisfaction 55, age 30).
  CtrlFabbrica& company(int n, double skill, double km, double vehicle) {
    CtrlFabbrica& f = enter_quiet();
    f.totale_costi = f.costo_energia = f.costo_gas = 0;
    f.costo_materie_prime = f.costo_smaltimento_rifiuti = 0;
    f.fatturato = f.vendite = f.tassa = f.co2 = f.altri_gas = 0;
    f.dipendente.resize(1);
    for (int k = 1; k <= n; ++k)
      f.dipendente.push_back({"E" + std::to_string(k), skill, km, 55, 30, vehicle});
    f.n_dipendenti = n;
    return f;
  }
};

// Each month books its own units, floor(min(supply, demand)), at the price, and its own
// costs: the materials and waste of the units made, the two bills and the wages. A year
// of steady months is 13 times one of them.
TEST_F(FactoryAccounts, AYearWorkedByHand) {
  struct Case {
    const char* name;
    int staff;
    double skill, km, vehicle;
    double reputazione, domanda, bill, unit_cost, price, life;
    // after 13 months
    double vendite, fatturato, totale_costi, tassa, co2, satisfaction;
    // after the year end
    double profit, life_after, anti_green;
  };
  const Case cases[] = {
      // 50 units a month: revenue 13 x 50 x 25; costs 13 x (500 + 500 + 1000 + 1000 +
      // 2000). No commute by bike: 13 x 100 kg.
      {"one skilled cyclist", 1, 5, 4, 0, 55, 50, 1000, 10, 25, 5,
       50, 16250, 65000, 0, 1300, 55, -48750, 4, 0.26},
      // Supply 100 against a demand held at 250; two cars of 6 km add 2 x 44 x 6 / 12 a month.
      {"two drivers, demand at its cap", 2, 5, 6, 1, 55, 250, 1000, 10, 25, 5,
       100, 32500, 104000, 0, 1300 + 13 * 44, 55, -71500, 4, (1300 + 13 * 44) / 5000.0},
      // A bad reputation: demand held at its floor of 50, satisfaction falls by 1 a month;
      // the train's 30 km add 2 x 30 / 12 = 5 kg a month.
      {"a train commuter and a bad name", 1, 5, 30, 2, 40, 50, 1000, 10, 25, 2,
       50, 16250, 65000, 0, 1300 + 65, 42, -48750, 1, 1365 / 5000.0},
      // No bills, 5 + 5 a unit, a price of 100: costs 13 x 2500, tax 30% of 32500.
      {"cheap and profitable", 1, 5, 1, 0, 55, 60, 0, 5, 100, 3,
       50, 65000, 32500, 9750, 1300, 55, 22750, 4, 0.26},
      {"profitable with a full counter", 1, 5, 1, 0, 55, 60, 0, 5, 100, 5,
       50, 65000, 32500, 9750, 1300, 55, 22750, 5, 0.26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CtrlFabbrica& f = company(c.staff, c.skill, c.km, c.vehicle);
    f.reputazione = c.reputazione;
    f.domanda = c.domanda;
    f.costo_energia_mese = f.costo_gas_mese = c.bill;
    f.costo_materia_prodotto = f.costo_rifiuto_prodotto = c.unit_cost;
    f.prezzo_prodotto = c.price;
    f.life = c.life;
    months(f, 12);
    EXPECT_EQ(f.mese, 12);
    EXPECT_EQ(f.alarm[0], -1);
    months(f, 1);
    EXPECT_EQ(f.mese, 0);  // the thirteenth month hands over to the year end
    EXPECT_EQ(f.alarm[0], 1);
    EXPECT_EQ(f.alarm[2], 30);
    EXPECT_DOUBLE_EQ(f.vendite, c.vendite);
    EXPECT_DOUBLE_EQ(f.fatturato, c.fatturato);
    EXPECT_DOUBLE_EQ(f.totale_costi, c.totale_costi);
    EXPECT_DOUBLE_EQ(f.tassa, c.tassa);
    EXPECT_NEAR(f.co2, c.co2, 1e-9);
    EXPECT_TRUE(f.dipendente[1][3] == c.satisfaction);
    EXPECT_EQ(f.n_dipendenti, c.staff);

    mv::audio_stop_all();
    year_end(f);
    EXPECT_EQ(f._current_year, 2051);
    EXPECT_DOUBLE_EQ(f.last_year_profit, c.profit);
    EXPECT_EQ(f.life, c.life_after);
    EXPECT_TRUE(mv::audio_is_playing(c.profit > 0 ? 35 : 21));
    EXPECT_FALSE(mv::audio_is_playing(c.profit > 0 ? 21 : 35));
    EXPECT_NEAR(f.anti_green_level, c.anti_green, 1e-12);
    EXPECT_NEAR(f.livello_mare, 50 + c.anti_green, 1e-12);
    for (double v : {f.co2, f.altri_gas, f.totale_costi, f.fatturato, f.costo_gas,
                     f.costo_energia, f.costo_smaltimento_rifiuti, f.costo_materie_prime})
      EXPECT_EQ(v, 0);
    EXPECT_DOUBLE_EQ(f.tassa, c.tassa);     // kept until the next month recomputes it
    EXPECT_DOUBLE_EQ(f.vendite, c.vendite); // the last month's units are not cleared
    TearDown();
  }
}

// The year end's profit decides the loss-year counter and the sound; a profit of 0 or
// one that is not a number is a loss.
TEST_F(FactoryAccounts, TheYearEndBooksProfitAndLossYears) {
  struct Case {
    const char* name;
    double fatturato, totale_costi, tassa, life;
    double profit;  // NaN: not a number
    double life_after;
    int sound;
  };
  const Case cases[] = {
      {"a profit", 5000, 1000, 1200, 2, 2800, 3, 35},
      {"a profit at a full counter", 5000, 1000, 0, 5, 4000, 5, 35},
      {"a profit of exactly 0", 1000, 1000, 0, 5, 0, 4, 21},
      {"a loss", 1000, 3000, 0, 3, -2000, 2, 21},
      {"revenue not a number", NAN, 0, 0, 3, NAN, 2, 21},
      {"a counter above 5 is brought back", 5000, 0, 0, 7, 5000, 5, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CtrlFabbrica& f = enter_quiet();
    f.fatturato = c.fatturato;
    f.totale_costi = c.totale_costi;
    f.tassa = c.tassa;
    f.life = c.life;
    mv::audio_stop_all();
    year_end(f);
    if (std::isnan(c.profit))
      EXPECT_TRUE(std::isnan(f.last_year_profit));
    else
      EXPECT_DOUBLE_EQ(f.last_year_profit, c.profit);
    EXPECT_EQ(f.life, c.life_after);
    EXPECT_TRUE(mv::audio_is_playing(c.sound));
    EXPECT_EQ(g().challenge, 0);
    TearDown();
  }
}

TEST_F(FactoryAccounts, TheSeaRateComesFromTheYearsEmissions) {
  CtrlFabbrica& f = enter_quiet();
  f.co2 = 10000;
  f.altri_gas = 5;
  f.livello_mare = 100;
  year_end(f);
  EXPECT_NEAR(f.anti_green_level, 2.01, 1e-12);
  EXPECT_NEAR(f.livello_mare, 102.01, 1e-12);
}

// A year end that fires while the factory is paused closes nothing.
TEST_F(FactoryAccounts, APausedYearEndLeavesTheYearAlone) {
  CtrlFabbrica& f = enter_quiet();
  g().pausa = 1;
  f.fatturato = 100000;
  f.co2 = 5000;
  f.life = 3;
  year_end(f);
  EXPECT_EQ(f._current_year, 2050);
  EXPECT_EQ(f.fatturato, 100000);
  EXPECT_EQ(f.co2, 5000);
  EXPECT_EQ(f.life, 3);
  EXPECT_EQ(f.livello_mare, 50);
  EXPECT_EQ(f.anti_green_level, 1);
  EXPECT_EQ(f.last_year_profit, 0);
  EXPECT_EQ(f.n_candidati, 3);
  EXPECT_TRUE(f.scelta_energia_da_fare.empty());
}

}  // namespace
