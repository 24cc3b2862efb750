// What the factory screen draws, headless (the drawing records): the pause that hides the
// interface and holds the clocks, the monthly report and the cards, the choice panel, the
// staff panel's messages and advice, and the end fade back to the board.
#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/maths.h"
#include "factory_fixture.h"
#include "game/flow/ctrl.h"
#include "game/globals.h"
#include "gfx/draw.h"

using namespace factorytest;
using mv::DrawRecord;

namespace {

const int kViolet = mv::make_colour_rgb(72, 40, 167);

class FactoryDrawing : public FactoryTest {
 protected:
  void SetUp() override {
    FactoryTest::SetUp();
    if (IsSkipped()) return;
    enter_factory();
    step();  // the staff tab opens
    mv::audio_stop_all();
    g().pausa = 0;
  }
  std::vector<const DrawRecord*> texts_equal(const std::string& s) const {
    std::vector<const DrawRecord*> out;
    for (const auto& r : records())
      if (r.kind == DrawRecord::Kind::text && r.text == s) out.push_back(&r);
    return out;
  }
  int sprites_of(int sprite) const {
    int n = 0;
    for (const auto& r : records())
      if (r.kind == DrawRecord::Kind::sprite && r.sprite == sprite) ++n;
    return n;
  }
  const DrawRecord* sprite_record(int sprite) const {
    for (const auto& r : records())
      if (r.kind == DrawRecord::Kind::sprite && r.sprite == sprite) return &r;
    return nullptr;
  }
  /// The text drawn at (x, y), or "" when none.
  std::string text_at(double x, double y) const {
    for (const auto& r : records())
      if (r.kind == DrawRecord::Kind::text && r.x == x && r.y == y) return r.text;
    return "";
  }
};

// ---- The pause ----

TEST_F(FactoryDrawing, APausedFrameDrawsTheSceneAndTheSeaButNoInterface) {
  staff(2, 0);
  press(tab(0));
  f->scelta_energia_da_fare = "Plant trees ";
  press(tab(1));
  for (double pausa : {0.0, 1.0}) {
    SCOPED_TRACE(pausa);
    g().pausa = pausa;
    const double level = f->livello_mare;
    draw();
    const bool shown = pausa == 0;
    EXPECT_EQ(sprites_of(1), 1);  // the factory
    EXPECT_EQ(drawn("This year "), shown);
    EXPECT_EQ(drawn("Energy choices"), shown);
    EXPECT_EQ(drawn("Ok, let's do it"), shown);
    EXPECT_EQ(sprites_of(20), shown ? 3 : 0);  // the tabs' icons
    EXPECT_EQ(f->livello_mare, shown ? level + 0.01 : level);
  }
  press(tab(0));  // paused: ignored
  g().pausa = 1;
  draw();
  EXPECT_FALSE(drawn("Employee list"));
  EXPECT_FALSE(drawn("Dismiss"));
  g().pausa = 0;
  press(tab(0));
  draw();
  EXPECT_TRUE(drawn("Employee list"));
  EXPECT_EQ(texts_equal("Dismiss").size(), 2u);
}

TEST_F(FactoryDrawing, APauseHoldsTheMonthAndTheYear) {
  // Armed clocks keep their count; a disarmed one never comes due.
  g().pausa = 1;
  f->alarm[2] = 15;
  f->alarm[0] = -1;
  const double month = f->mese;
  for (int k = 0; k < 40; ++k) step();
  EXPECT_EQ(f->alarm[2], 15);
  EXPECT_LE(f->alarm[0], 0);
  EXPECT_EQ(f->mese, month);
  // Unpaused, the count goes on at once and the sea rises by its rate a frame.
  g().pausa = 0;
  f->anti_green_level = 2;
  const double level = f->livello_mare;
  step(5);
  EXPECT_EQ(f->alarm[2], 10);
  EXPECT_NEAR(f->livello_mare, level + 5 * 0.02, 1e-9);
}

// ---- The scene ----

TEST_F(FactoryDrawing, TheSceneFollowsTheChoicesAndTheStaff) {
  // The tree option adds six trees at once, the panel option four panels.
  for (double taken : {0.0, 1.0}) {
    f->pianta_alberi = taken;
    f->pannelli_fotovoltaici = taken;
    draw();
    EXPECT_EQ(sprites_of(106) + sprites_of(5), 6 * taken) << taken;
    EXPECT_EQ(sprites_of(44), 4 * taken) << taken;
  }
  // The smoke's draw: 0 to a tenth of the reputation; none at all without staff.
  f->reputazione = 60;
  f->n_dipendenti = 2;
  for (int k = 0; k < 30; ++k) {
    draw();
    EXPECT_GE(f->rand, 0);
    EXPECT_LE(f->rand, 6);
  }
  EXPECT_EQ(f->smoke_color, mv::merge_color(0, mv::merge_color(12632256, 16777215, 0.2), 0.6));
  f->n_dipendenti = 0;
  f->rand = 99;
  f->smoke_color = 123;
  draw();
  EXPECT_EQ(f->rand, 99);
  EXPECT_EQ(f->smoke_color, 123);
  // The sea: from the line down to 1000 px below the room, half opaque, in aqua.
  f->livello_mare = 50;
  f->anti_green_level = 0;
  draw();
  bool sea = false;
  for (const auto& r : records())
    if (r.kind == DrawRecord::Kind::shape && r.text == "draw_rectangle" && r.x == 0 &&
        r.y == 1102 && r.colour == 16776960 && r.alpha == 0.5)
      sea = true;
  EXPECT_TRUE(sea);
}

TEST_F(FactoryDrawing, TheYearBarIsComposedOnceAYear) {
  struct Case {
    double year, cursor_left;
  } cases[] = {{2075, 696}, {2100, 1191}, {2050, 201}};
  auto cursor_at = [&](double x) {
    for (const auto& r : records())
      if (r.kind == DrawRecord::Kind::shape && r.text == "draw_rectangle" && r.y == 40 && r.x == x &&
          r.colour == 16777215)
        return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    f->_current_year = c.year;
    draw();
    EXPECT_TRUE(cursor_at(c.cursor_left));
    EXPECT_EQ(text_at(55, 37), mv::string(c.year));
    EXPECT_EQ(text_at(1227, 37), "2100");
    EXPECT_EQ(f->year_ctrl_update, c.year);
    draw();  // the same year: the bar is only shown again
    EXPECT_FALSE(drawn("Current Year"));
  }
}

// ---- The report and the cards ----

TEST_F(FactoryDrawing, TheMonthlyReportShowsTheYearSoFar) {
  f->co2 = 12.4;
  f->altri_gas = 7.6;
  f->fatturato = 1000;
  f->totale_costi = 250.6;
  f->tassa = 0.5;
  f->percentuale_tasse = 22.5;
  f->mese = 3;
  draw();
  EXPECT_EQ(texts_equal("This year (March)").size(), 11u);  // drawn bold
  EXPECT_EQ(text_at(60, 680), "This year (March)");
  const std::vector<std::pair<double, std::string>> lines = {
      {745, "CO2 emitted: 12Kg"},       {790, "Other gas emitted: 8Kg"},
      {855, "Sales: 1000C"},            {900, "Total costs: -251C"},
      {945, "Gross profit: 749C"},      {990, "Tax (22.50%): -0C"},
      {1035, "Net income: 749C"},
  };
  for (const auto& [y, text] : lines) EXPECT_EQ(text_at(60, y), text) << y;

  struct Case {
    double mese;
    const char* title;
  } months[] = {{0, "This year "}, {12, "This year (December)"}, {13, "This year (December)"},
                {1, "This year (January)"}};
  for (const Case& c : months) {
    f->mese = c.mese;
    draw();
    EXPECT_EQ(text_at(60, 680), c.title) << c.mese;
  }
}

TEST_F(FactoryDrawing, TheCardsAndTheLives) {
  struct Case {
    double profit, reputation;
    const char* profit_text;
    int profit_colour;
    const char* reputation_text;
  } cases[] = {
      {0, 60, "0C", kViolet, "60%"},
      {-1234.4, 59.5, "-1234C", 255, "60%"},
      {1234.6, 60.5, "1235C", kViolet, "60%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profit);
    f->last_year_profit = c.profit;
    f->reputazione = c.reputation;
    draw();
    ASSERT_EQ(texts_equal(c.profit_text).size(), 1u);
    EXPECT_EQ(texts_equal(c.profit_text)[0]->colour, c.profit_colour);
    EXPECT_EQ(texts_equal(c.reputation_text).size(), 1u);
  }
  for (double life : {0.0, 5.0}) {
    f->life = life;
    draw();
    EXPECT_EQ(sprites_of(54), 2 * life) << life;  // each with its shadow
  }
}

TEST_F(FactoryDrawing, ALossYearBlinksTheProfitAndTheLives) {
  f->life = 3;
  mv::audio_play_sound(21, 1, false);
  struct Case {
    double time;
    double alpha;
  } cases[] = {{1.0, 1}, {1.4, 1}, {2.0, 0}, {2.4, 0}, {2.6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    f->time = c.time;
    draw();
    ASSERT_EQ(texts_equal("0C").size(), 1u);
    EXPECT_EQ(texts_equal("0C")[0]->alpha, c.alpha);
    EXPECT_EQ(texts_equal("Last year's profit")[0]->alpha, c.alpha);
    EXPECT_EQ(texts_equal("60%")[0]->alpha, 1);  // the reputation never blinks
    const DrawRecord* life = sprite_record(54);
    ASSERT_NE(life, nullptr);
    EXPECT_NEAR(life->alpha, 0.2 * c.alpha, 1e-9);  // the shadow comes first
  }
  mv::audio_stop_all();
  f->time = 2;
  draw();
  EXPECT_EQ(texts_equal("0C")[0]->alpha, 1);
}

// ---- The choice panel ----

TEST_F(FactoryDrawing, TheChoicePanelShowsThePendingChoice) {
  struct Case {
    const char* pending;
    std::vector<std::pair<std::pair<double, double>, std::string>> texts;
    bool split;
  } cases[] = {
      {"Buy efficient machinery|Sell the machinery ",
       {{{1570, 295}, "Buy efficient machinery"}, {{1675, 295}, "Sell the machinery"}, {{1625, 435}, "or"}},
       true},
      {"Use recycled packaging | Reuse the waste ",
       {{{1570, 295}, "Use recycled packaging "}, {{1675, 295}, " Reuse the waste"}},
       true},
      {"Plant trees around the factory ", {{{1625, 345}, "Plant trees around the factory "}}, false},
      {"", {{{1625, 435}, "You currently have \r\nno choices to make"}}, false},
      {"A|B|C ", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pending);
    f->scelta_prodotto_da_fare = c.pending;
    press(tab(2));
    draw();
    EXPECT_EQ(text_at(1620, 240), "Product choices");
    for (const auto& [at, text] : c.texts) EXPECT_EQ(text_at(at.first, at.second), text);
    EXPECT_EQ(drawn("or"), c.split);
    if (std::string(c.pending) == "A|B|C ") {
      EXPECT_EQ(text_at(1570, 295), "");
      EXPECT_EQ(text_at(1625, 345), "");
      EXPECT_FALSE(drawn("You currently have \r\nno choices to make"));
    }
  }
  f->costo_materie_prime = 1234.5;
  f->costo_materia_prodotto = 8;
  f->costo_smaltimento_rifiuti = 40;
  f->costo_rifiuto_prodotto = 10;
  draw();
  EXPECT_EQ(text_at(1280, 805), "Raw materials cost:  1234.50C   (8C per product)");
  EXPECT_EQ(text_at(1280, 845), "Waste disposal cost:  40C   (10C per product)");
  press(tab(1));
  draw();
  EXPECT_EQ(text_at(1620, 240), "Energy choices");
  EXPECT_EQ(text_at(1280, 805), "Electricity cost: 1000C   (1000C per month)");
  EXPECT_EQ(text_at(1280, 845), "Gas cost: 1000C   (1000C per month)");
  // The staff tab draws no panel of its own.
  press(tab(0));
  draw();
  EXPECT_FALSE(drawn("Energy choices"));
  EXPECT_FALSE(drawn("Product choices"));
}

TEST_F(FactoryDrawing, TabsShowTheirIconBadgeAndSign) {
  f->scelta_energia_da_fare = "Heat pumps ";
  f->scelta_prodotto_da_fare = "";
  staff(0, 0);
  press(tab(0));
  draw();
  // A badge on the closed energy tab, whose choice waits; none on the product tab.
  ASSERT_EQ(sprites_of(142), 1);
  EXPECT_EQ(sprite_record(142)->x, 1550);
  EXPECT_EQ(sprite_record(142)->y, 950);
  // The no-staff sign on the open staff tab.
  ASSERT_EQ(sprites_of(9), 1);
  EXPECT_EQ(sprite_record(9)->x, 1300);
  // The icons' scales and tints: the selected one brown.
  const int brown = mv::merge_color(128, mv::merge_color(4235519, 65535, 0.5), 0.5);
  for (const auto& r : records()) {
    if (r.kind != DrawRecord::Kind::sprite || r.sprite != 20) continue;
    const double scale[] = {0.45, 0.4, 0.5};
    EXPECT_EQ(r.xscale, scale[static_cast<int>(r.frame)]) << r.frame;
    EXPECT_EQ(r.colour, r.frame == 0 ? brown : kViolet) << r.frame;
  }
  press(tab(1));
  staff(1, 0);
  draw();
  EXPECT_EQ(sprites_of(142), 0);  // open, so no badge
  EXPECT_EQ(sprites_of(9), 0);
}

// ---- The staff panel ----

TEST_F(FactoryDrawing, TheStaffPanelSaysWhatTheHireListHolds) {
  const std::string full = "Your small factory has reached its maximum number of employees!";
  const std::string nobody = "You have no job applications. (Nobody wants to work in your factory!)";
  const std::string header = "Skills                     Lives";
  struct Case {
    int employees, candidates;
    bool full, nobody, header;
  } cases[] = {{5, 2, true, false, false}, {5, 0, true, false, false}, {4, 0, false, true, false},
               {2, 3, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.employees) + " employees, " + std::to_string(c.candidates));
    staff(c.employees, c.candidates);
    press(tab(0));
    press(*staff_widget("Hire employees"));
    draw();
    EXPECT_EQ(drawn(full), c.full);
    EXPECT_EQ(drawn(nobody), c.nobody);
    EXPECT_EQ(drawn(header), c.header);
    EXPECT_FALSE(drawn("Skills              Job satisfaction"));
    if (c.header) {
      EXPECT_EQ(text_at(1480, 320), header);
    }
    if (c.full) {
      EXPECT_EQ(text_at(1635, 455), full);
    }
    // The active sub-tab's caption sits 10 px lower.
    EXPECT_EQ(texts_equal("Hire employees")[0]->y, 237);
    EXPECT_EQ(texts_equal("Employee list")[0]->y, 227);
  }
  staff(0, 0);
  press(tab(0));
  draw();
  EXPECT_EQ(text_at(1480, 320), "Skills              Job satisfaction");
}

TEST_F(FactoryDrawing, TheAdviceFollowsSupplyAndDemand) {
  const std::string more = "You are producing more than necessary! You are wasting money and emitting unnecessary CO2.";
  const std::string less = "You are producing less than the demand, you could earn more by increasing the production.";
  const std::string right = "You are producing the right quantity. Good Job!";
  const std::string stopped = "Production is stopped!\r\nYou have to hire employees.";
  struct Case {
    double supply, demand;
    std::string advice;
  } cases[] = {
      {115.1, 100, more}, {115, 100, more},  // exactly 15 above keeps the last advice
      {114.9, 100, right}, {85, 100, right}, {84.9, 100, less}, {85, 100, less},
      {0.9, 0, stopped}, {0.5, 100, stopped}, {100, 100, right},
  };
  staff(2, 0);
  press(tab(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.supply) + " against " + std::to_string(c.demand));
    f->offerta = c.supply;
    f->domanda = c.demand;
    draw();
    EXPECT_EQ(text_at(1280, 820), c.advice);
  }
  EXPECT_EQ(text_at(1280, 740), "Supply:");
  EXPECT_EQ(text_at(1280, 780), "Demand:");
}

TEST_F(FactoryDrawing, StaffRowsShowTheirPeople) {
  staff(2, 3);
  f->dipendente[1][1] = 3.6;
  f->dipendente[2][1] = 5;
  press(tab(0));
  draw();
  auto white_stars = [&](double row_y) {
    int n = 0;
    for (const auto& r : records())
      if (r.kind == DrawRecord::Kind::sprite && r.sprite == 80 && r.y == row_y + 15 && r.alpha == 1) ++n;
    return n;
  };
  EXPECT_EQ(white_stars(350), 3);  // 3.6 lights three
  EXPECT_EQ(white_stars(430), 5);
  EXPECT_EQ(text_at(1280, 360), "E1");
  // The rows follow the table's skill and satisfaction as it changes.
  f->dipendente[1][1] = 4;
  draw();
  EXPECT_EQ(white_stars(350), 4);
  EXPECT_EQ(rows()[0]->talento, 4);

  press(*staff_widget("Hire employees"));
  draw();
  EXPECT_EQ(text_at(1700, 340), "2Km away");
  EXPECT_EQ(text_at(1280, 360), "C1");
  int vehicles = 0;
  for (const auto& r : records())
    if (r.kind == DrawRecord::Kind::sprite && r.sprite == 124) {
      EXPECT_EQ(r.frame, static_cast<int>((r.y - 390) / 80 + 1) % 3) << r.y;
      ++vehicles;
    }
  EXPECT_EQ(vehicles, 3);
}

// ---- The end fade ----

TEST_F(FactoryDrawing, TheEndFadeWhitensTheRoomAndGoesBackToTheBoard) {
  // Come from the board, whose controller stays with its cached panels.
  start(game::rm_game);
  step();
  mv::room_goto(game::rm_factory);
  step();
  ASSERT_EQ(room(), game::rm_factory);
  f = first<CtrlFabbrica>();
  f->alarm[0] = f->alarm[1] = f->alarm[2] = -1;
  game::Ctrl& board = *first<game::Ctrl>();
  const int panel = mv::surface_create(16, 16);
  board.surf = panel;
  g().pausa = 1;  // as the closed end text leaves it
  f->challenge_end = 1;
  // A pop-up holds the fade where it stands.
  PopUp& quit = mv::create_on_layer<PopUp>(0, 0, "oltre_sopra");
  step(3);
  EXPECT_EQ(f->alpha_screen, 0);
  g().testo_popup.clear();  // past the tutorial: the close opens nothing more
  mv::instance_destroy(quit.id);
  g().pausa = 1;
  mv::audio_play_sound(3, 1, true);
  step();
  EXPECT_NEAR(f->alpha_screen, 0.01, 1e-9);
  EXPECT_FALSE(mv::audio_is_playing(3));  // every fade frame stops all sound
  step(93);  // 94 fade frames
  EXPECT_FALSE(drawn("LOADING..."));
  EXPECT_TRUE(mv::surface_exists(panel));
  step();  // the 95th: the loading screen, and the board's panels are freed
  EXPECT_TRUE(drawn("LOADING..."));
  EXPECT_FALSE(mv::surface_exists(panel));
  step(4);
  EXPECT_EQ(room(), game::rm_factory);
  step();  // the 100th: back to the board after this frame
  EXPECT_EQ(room(), game::rm_game);
}

}  // namespace
