// The scheduled energy and product offers and the choice buttons that answer them.
#include <string>

#include "base/strings.h"
#include "game/factory/offers.h"
#include "factory/sim_fixture.h"

using namespace game;
using factory::kOffers;

namespace {

using Flag = double CtrlFabbrica::*;
const Flag kFlags[] = {
    &CtrlFabbrica::macchinari_efficienti,       &CtrlFabbrica::macchinari_economici,
    &CtrlFabbrica::illuminazione_led,           &CtrlFabbrica::fari_super_potenti,
    &CtrlFabbrica::pannelli_fotovoltaici,       &CtrlFabbrica::compagnia_elettrica_economica,
    &CtrlFabbrica::pianta_alberi,               &CtrlFabbrica::pompe_di_calore,
    &CtrlFabbrica::ruba_energia,                &CtrlFabbrica::packaging_di_cartone_riciclato,
    &CtrlFabbrica::ricicla_scarti,              &CtrlFabbrica::agenti_chimici,
    &CtrlFabbrica::materie_prime_certificate,   &CtrlFabbrica::materie_prime_basso_costo,
    &CtrlFabbrica::smaltimento_corretto,        &CtrlFabbrica::smaltimento_abusivo,
    &CtrlFabbrica::rivendi_scarti,
};

class FactoryChoices : public ftest::FactoryTest {
 protected:
  /// The two choice buttons as the tab makes them for an offer of one or two options.
  std::pair<TastoScelta*, TastoScelta*> choice_buttons(bool one_option) {
    auto& s1 = mv::create_on_layer<TastoScelta>(1320, 700, "Interface");
    auto& s2 = mv::create_on_layer<TastoScelta>(1675, 700, "Interface");
    s1.index = 1;
    s2.index = 2;
    s1.text = "Ok, let's do it";
    s2.text = one_option ? "Don't do it" : "Ok, let's do it";
    if (one_option) s2.color = s2.marroncino;
    return {&s1, &s2};
  }
  /// Offers `offer` on its tab and presses the button of option `index`.
  void take(CtrlFabbrica& f, const factory::Offer& offer, int index) {
    const bool energy = offer.kind == factory::OfferKind::energy;
    (energy ? f.scelta_energia_da_fare : f.scelta_prodotto_da_fare) = std::string(offer.text);
    g().select = energy ? 1 : 2;
    auto [s1, s2] = choice_buttons(mv::string_count("|", std::string(offer.text)) == 0);
    press(index == 1 ? *s1 : *s2);
  }
  TastoCategoria& tab(int index) {
    for (auto* t : all<TastoCategoria>())
      if (t->index == index) return *t;
    ADD_FAILURE() << "no tab " << index;
    return *all<TastoCategoria>()[0];
  }
};

// Every offer arrives in its year as the whole text, replacing an unanswered one; a year
// without an entry changes neither.
TEST_F(FactoryChoices, TheOffersArriveOnSchedule) {
  struct Entry {
    int year;
    bool energy;
    const char* begins;
    int options;
  };
  const Entry schedule[] = {
      {2051, true, "Switch to LED lighting.", 2},
      {2052, false, "Use only recycled cardboard packaging", 1},
      {2056, false, "Reuse some production waste", 2},
      {2060, true, "Sell current machinery", 2},
      {2065, true, "Install photovoltaic solar panels", 2},
      {2066, false, "Uses low cost raw materials", 2},
      {2073, true, "Install electric heat pumps", 2},
      {2073, false, "Dispose of waste illegally", 2},
      {2080, true, "Plant trees in the ground", 1},
      {2087, false, "Resell part of your production waste", 1},
  };
  CtrlFabbrica& f = enter_quiet();
  std::string energy, product;
  for (int year = 2051; year <= 2090; ++year) {
    SCOPED_TRACE(year);
    f.fatturato = 1e7;  // profitable years and a low sea: no ending on the way
    f.livello_mare = 50;
    year_end(f);
    ASSERT_EQ(f._current_year, year);
    for (const Entry& e : schedule)
      if (e.year == year) {
        std::string& pending = e.energy ? f.scelta_energia_da_fare : f.scelta_prodotto_da_fare;
        EXPECT_EQ(pending.rfind(e.begins, 0), 0u) << pending;
        EXPECT_EQ(pending.back(), ' ');
        EXPECT_EQ(mv::string_count("|", pending) + 1, e.options);
        if (year == 2056)  // the one offer with blanks around its "|"
          EXPECT_NE(pending.find("more ecological | Upgrade"), std::string::npos);
        (e.energy ? energy : product) = pending;
      }
    EXPECT_EQ(f.scelta_energia_da_fare, energy);
    EXPECT_EQ(f.scelta_prodotto_da_fare, product);
  }
}

// A choice tab on show when an offer of its kind arrives is rebuilt with the offer's
// buttons; a tab of the other kind, or a year end that opened an end pop-up, is not.
TEST_F(FactoryChoices, TheChoiceTabOnShowIsRefreshed) {
  CtrlFabbrica& f = enter_quiet();
  f.fatturato = 1e7;
  press(tab(1));
  ASSERT_EQ(tab(1).select, 1);
  EXPECT_EQ(count(tasto_scelta), 0);  // nothing pending yet
  year_end(f);                        // 2051: an energy offer
  auto buttons = all<TastoScelta>();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->text, "Ok, let's do it");
  EXPECT_EQ(buttons[1]->text, "Ok, let's do it");
  f.fatturato = 1e7;
  year_end(f);  // 2052: a product offer leaves the energy panel as it was
  EXPECT_EQ(all<TastoScelta>(), buttons);

  press(tab(2));
  EXPECT_EQ(count(tasto_scelta), 2);
  mv::instance_destroy(tasto_scelta);
  f._current_year = 2055;
  f.livello_mare = 300;  // the 2056 year end floods: the game is paused
  f.fatturato = 1e7;
  year_end(f);
  EXPECT_EQ(f.scelta_prodotto_da_fare.rfind("Reuse some production waste", 0), 0u);
  EXPECT_EQ(count(tasto_scelta), 0);
}

TEST_F(FactoryChoices, EachOptionHasItsOneOffEffectsFlagAndSound) {
  struct Case {
    int offer;  // in kOffers: 0..4 energy 2051, 2060, 2065, 2073, 2080; 5..9 product
                // 2056, 2066, 2073, 2087, 2052
    int index;
    const char* name;
    Flag flag;  // nullptr: a refusal
    double energia, gas, materia, tasse, costi;
    int sound;
  };
  // From the start: bills 1000 and 1000, raw material 10 a unit, tax 30%, costs 6000.
  const Case cases[] = {
      {0, 1, "LED", &CtrlFabbrica::illuminazione_led, 850, 1000, 10, 30, 7000, 1},
      {0, 2, "headlights", &CtrlFabbrica::fari_super_potenti, 1300, 1000, 10, 30, 8000, 25},
      {1, 1, "used machinery", &CtrlFabbrica::macchinari_economici, 1300, 1000, 10, 30, -94000,
       25},
      {1, 2, "efficient machinery", &CtrlFabbrica::macchinari_efficienti, 850, 1000, 10, 29,
       206000, 1},
      // The panels cost the 10000C their offer names and cancel the electricity bill.
      {2, 1, "solar panels", &CtrlFabbrica::pannelli_fotovoltaici, 0, 1000, 10, 28, 16000, 1},
      // The cheap company takes 300 off each bill, as its offer promises.
      {2, 2, "cheap energy company", &CtrlFabbrica::compagnia_elettrica_economica, 700, 700,
       10, 30, 6000, 25},
      {3, 1, "heat pumps without panels", &CtrlFabbrica::pompe_di_calore, 1200, 0, 10, 28, 56000,
       1},
      {3, 2, "stolen energy", &CtrlFabbrica::ruba_energia, 0, 1000, 10, 30, 6000, 25},
      {4, 1, "trees, for the 1000C named", &CtrlFabbrica::pianta_alberi, 1000, 1000, 10, 30,
       7000, 1},
      {4, 2, "no trees", nullptr, 1000, 1000, 10, 30, 6000, 25},
      {5, 1, "reused waste", &CtrlFabbrica::ricicla_scarti, 1000, 1000, 10, 30, 6000, 1},
      {5, 2, "chemical agents", &CtrlFabbrica::agenti_chimici, 1000, 1000, 10, 30, 6000, 25},
      {6, 1, "cheap materials", &CtrlFabbrica::materie_prime_basso_costo, 1000, 1000, 10, 30, 6000,
       25},
      {6, 2, "certified materials", &CtrlFabbrica::materie_prime_certificate, 1000, 1000, 10, 30,
       6000, 1},
      {7, 1, "illegal disposal", &CtrlFabbrica::smaltimento_abusivo, 1000, 1000, 10, 30, 6000, 25},
      {7, 2, "regulated disposal", &CtrlFabbrica::smaltimento_corretto, 1000, 1000, 10, 30, 6000,
       1},
      {8, 1, "resold waste", &CtrlFabbrica::rivendi_scarti, 1000, 1000, 7, 30, 6000, 1},
      {8, 2, "no resale", nullptr, 1000, 1000, 10, 30, 6000, 25},
      {9, 1, "cardboard", &CtrlFabbrica::packaging_di_cartone_riciclato, 1000, 1000, 9, 30, 6000,
       1},
      {9, 2, "no cardboard", nullptr, 1000, 1000, 10, 30, 6000, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CtrlFabbrica& f = enter_quiet();
    const factory::Offer& offer = kOffers[c.offer];
    const bool energy = offer.kind == factory::OfferKind::energy;
    (energy ? f.scelta_prodotto_da_fare : f.scelta_energia_da_fare) = "the other kind's";
    mv::audio_stop_all();
    take(f, offer, c.index);
    EXPECT_EQ(f.costo_energia_mese, c.energia);
    EXPECT_EQ(f.costo_gas_mese, c.gas);
    EXPECT_EQ(f.costo_materia_prodotto, c.materia);
    EXPECT_EQ(f.percentuale_tasse, c.tasse);
    EXPECT_EQ(f.totale_costi, c.costi);
    for (Flag fl : kFlags) EXPECT_EQ(f.*fl, fl == c.flag ? 1 : 0);
    EXPECT_TRUE(mv::audio_is_playing(c.sound));
    EXPECT_FALSE(mv::audio_is_playing(c.sound == 1 ? 25 : 1));
    EXPECT_EQ(energy ? f.scelta_energia_da_fare : f.scelta_prodotto_da_fare, "");
    EXPECT_EQ(energy ? f.scelta_prodotto_da_fare : f.scelta_energia_da_fare, "the other kind's");
    EXPECT_EQ(count(tasto_scelta), 0);
    TearDown();
  }
}

TEST_F(FactoryChoices, OptionsTakenTogether) {
  CtrlFabbrica& f = enter_quiet();
  take(f, kOffers[0], 1);  // LED
  take(f, kOffers[1], 2);  // efficient machinery
  EXPECT_EQ(f.costo_energia_mese, 700);
  take(f, kOffers[2], 1);  // solar panels: no electricity bill whatever it was
  EXPECT_EQ(f.costo_energia_mese, 0);
  take(f, kOffers[3], 1);  // heat pumps: with the panels the electricity bill stays
  EXPECT_EQ(f.costo_energia_mese, 0);
  EXPECT_EQ(f.costo_gas_mese, 0);
  EXPECT_EQ(f.percentuale_tasse, 25);

  SetUp();
  CtrlFabbrica& h = enter_quiet();
  take(h, kOffers[0], 2);  // headlights: + 300
  take(h, kOffers[3], 2);  // stealing sets the bill to 0 whatever it was
  EXPECT_EQ(h.costo_energia_mese, 0);
}

// The resale's cut of the raw-material price lasts only to the next month when a
// raw-material option sets the price every month.
TEST_F(FactoryChoices, ARawMaterialOptionUndoesTheResaleCutNextMonth) {
  for (bool certified : {false, true}) {
    SCOPED_TRACE(certified);
    SetUp();
    CtrlFabbrica& f = enter_quiet();
    if (certified) take(f, kOffers[6], 2);
    months(f, 1);
    take(f, kOffers[8], 1);
    EXPECT_EQ(f.costo_materia_prodotto, certified ? 9 : 7);
    months(f, 1);
    EXPECT_EQ(f.costo_materia_prodotto, certified ? 12 : 7);
    TearDown();
  }
}

TEST_F(FactoryChoices, APressThatTakesNothing) {
  struct Case {
    const char* name;
    double pausa, select;
    const char* pending;
    int press;  // 1 or 2 ("Don't do it")
    bool cleared, buttons_removed;
    int sound;  // -1: none
  };
  const Case cases[] = {
      {"while paused", 1, 1, "trees", 1, false, false, -1},
      {"a text that is no offer", 0, 1, "something else", 1, true, true, -1},
      {"a refusal of a text that is no offer", 0, 1, "something else", 2, true, true, 25},
      {"no choice tab clicked", 0, 0, "trees", 1, false, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CtrlFabbrica& f = enter_quiet();
    const std::string pending = std::string(c.pending) == "trees" ? std::string(kOffers[4].text)
                                                                   : std::string(c.pending);
    f.scelta_energia_da_fare = pending;
    g().pausa = c.pausa;
    g().select = c.select;
    mv::audio_stop_all();
    auto [s1, s2] = choice_buttons(true);
    press(c.press == 1 ? *s1 : *s2);
    EXPECT_EQ(f.scelta_energia_da_fare, c.cleared ? "" : pending);
    EXPECT_EQ(f.pianta_alberi, 0);
    EXPECT_EQ(count(tasto_scelta), c.buttons_removed ? 0 : 2);
    EXPECT_EQ(mv::audio_is_playing(25), c.sound == 25);
    EXPECT_FALSE(mv::audio_is_playing(1));
    TearDown();
  }
}

// The button is drawn only while the factory runs: a shadow, its box and its caption.
TEST_F(FactoryChoices, TheButtonIsDrawnOnlyWhileTheFactoryRuns) {
  enter_quiet();
  auto [s1, s2] = choice_buttons(true);
  auto shapes_at = [&](double x, double y) {
    int n = 0;
    for (const auto& r : records())
      if (r.kind == mv::DrawRecord::Kind::shape && r.text == "draw_roundrect_ext" && r.x == x &&
          r.y == y)
        ++n;
    return n;
  };
  step();
  const mv::DrawRecord* caption = text_record("Don't do it");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->x, 1675 + 125);
  EXPECT_EQ(caption->y, 707);
  EXPECT_EQ(caption->colour, 16777215);
  EXPECT_EQ(caption->halign, mv::fa_center);
  EXPECT_EQ(caption->font, 2);
  EXPECT_EQ(shapes_at(1318, 698), 1);  // the shadow
  EXPECT_EQ(shapes_at(1320, 700), 1);  // the box
  g().pausa = 1;
  step();
  EXPECT_FALSE(drawn("Don't do it"));
  EXPECT_FALSE(drawn("Ok, let's do it"));
  EXPECT_EQ(shapes_at(1320, 700), 0);
  (void)s1;
  (void)s2;
}

// A click in the button's box reaches it.
TEST_F(FactoryChoices, AClickInTheBoxTakesTheOption) {
  CtrlFabbrica& f = enter_quiet();
  f.scelta_energia_da_fare = std::string(kOffers[4].text);
  g().select = 1;
  choice_buttons(true);
  click_room(1320 + 245, 700 + 45);
  step();
  EXPECT_EQ(f.pianta_alberi, 1);
  EXPECT_EQ(count(tasto_scelta), 0);
}

}  // namespace
