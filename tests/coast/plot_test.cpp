// The plots in the running coast game: the buttons each state offers and what a press
// does to the plot and the fund, the flooding and sinking as the sea rises, the random
// events, the reveal and the load ramp.
#include <map>
#include <set>

#include "coast_fixture.h"
#include "base/assets.h"
#include "game/widgets/texts.h"

using namespace coasttest;
using game::Terreno;

namespace {

class PlotTest : public CoastTest {
 protected:
  void SetUp() override {
    CoastTest::SetUp();
    if (IsSkipped()) return;
    enter_running();
    step();
  }
  /// Keeps the view still over plot k and the mouse in its column, 60 px above ground.
  void hover(Terreno& p) {
    g().y_target = p.y - 700;
    mv::camera_set_view_pos(mv::view_camera(0), 0, g().y_target);
    mouse(p.x + 172, p.y - 60);
  }
  void unhover() { mouse(1024, 5); }
  std::set<std::string> captions() {
    std::set<std::string> out;
    mv::each<game::Tasto>([&](game::Tasto& t) { out.insert(t.text); });
    return out;
  }
  /// A building or tree standing whole on plot k.
  Terreno& standing(int k, const char* stato, const char* type, double ground = 1700) {
    Terreno& p = bare_plot(k, ground);
    p.stato = stato;
    p.type = type;
    if (std::string(type) == "tree") {
      p.set_tree();
    } else {
      p.build = mv::asset_get_index("building29");
      p.peso_costruzione = 150;
      p.tax = 2;
      p.scale = 0.5;
    }
    p.peso_prov = p.peso_costruzione;
    return p;
  }
  void press(game::Tasto& b) {
    click_room(b.x + 150, b.y + 35);
    step();
  }
};

TEST_F(PlotTest, EachStateOffersItsButtonsWhileHovered) {
  struct Case {
    const char* stato;
    const char* type;
    std::set<std::string> offered;
  };
  const Case cases[] = {
      {"libero", "build", {}},
      {"progetto", "build", {"Approve", "Reject"}},
      {"progetto", "tree", {"Approve", "Reject"}},
      {"costruita", "build", {"Demolish (-500C)"}},
      {"abusiva", "build", {"Demolish (-100C)"}},
      {"inagibile", "build", {"Demolish (-500C)"}},
      {"costruita", "tree", {"Cut (-10C)"}},
      {"abusiva", "tree", {"Cut (-10C)"}},
  };
  for (const Case& c : cases) {
    Terreno& p = standing(3, c.stato, c.type);
    if (std::string(c.stato) == "libero") p.build = -4;
    hover(p);
    step();
    EXPECT_EQ(captions(), c.offered) << c.stato << " " << c.type;
    for (int id : {p.tasto_demolisci, p.tasto_approva, p.tasto_rifiuta})
      if (auto* b = mv::instance_get<game::Tasto>(id)) {
        EXPECT_EQ(b->target, p.id);
        EXPECT_EQ(b->image_xscale, 300);
        EXPECT_DOUBLE_EQ(b->x, p.x + 22);
        const bool approve = b->text == "Approve";
        EXPECT_DOUBLE_EQ(b->y, p.y - (approve ? 375 : 250)) << b->text;
        EXPECT_EQ(b->color, approve ? 32768 : 255) << b->text;
      }
    // The buttons go with the mouse.
    unhover();
    step();
    EXPECT_EQ(count(game::tasto), 0) << c.stato << " " << c.type;
  }
}

TEST_F(PlotTest, PressesMoveThePlotOnAndTakeTheCostFromTheFund) {
  struct Case {
    const char* stato;
    const char* type;
    double ahead_of_tree;
    const char* button;
    double fund, fund_after;
    const char* stato_after;
    const char* type_after;
    double albero_after;
  };
  const Case cases[] = {
      {"costruita", "build", 0, "Demolish (-500C)", 600, 100, "libero", "build", 0},
      {"inagibile", "build", 0, "Demolish (-500C)", 500, 0, "libero", "build", 0},
      {"abusiva", "build", 0, "Demolish (-100C)", 130, 30, "libero", "build", 0},
      {"costruita", "tree", 0, "Cut (-10C)", 10, 0, "libero", "tree", 0},
      {"abusiva", "tree", 0, "Cut (-10C)", 50, 40, "libero", "tree", 0},
      {"progetto", "build", 0, "Approve", 0, 0, "costruita", "build", 0},
      {"progetto", "build", 0, "Reject", 0, 0, "libero", "build", 0},
      {"progetto", "build", 1, "Reject", 0, 0, "costruita", "tree", 1},
      // The fund cannot pay: nothing changes and the fund card flashes.
      {"costruita", "build", 0, "Demolish (-500C)", 499, 499, "costruita", "build", 0},
      {"abusiva", "build", 0, "Demolish (-100C)", 99, 99, "abusiva", "build", 0},
      {"costruita", "tree", 0, "Cut (-10C)", 9, 9, "costruita", "tree", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stato) + " " + c.type + " " + c.button);
    Terreno& p = standing(3, c.stato, c.type);
    if (c.ahead_of_tree == 1) p.albero = 1;
    p.progetto_davanti_albero = c.ahead_of_tree;
    ctrl->soldi = c.fund;
    ctrl->serve_soldi = 0;
    hover(p);
    step();
    game::Tasto* b = button(c.button);
    ASSERT_NE(b, nullptr);
    const bool paid = c.fund != c.fund_after || std::string(c.button) == "Approve" ||
                      std::string(c.button) == "Reject";
    press(*b);
    EXPECT_EQ(ctrl->soldi, c.fund_after);
    EXPECT_EQ(p.stato, c.stato_after);
    EXPECT_EQ(p.type, c.type_after);
    EXPECT_EQ(p.albero, c.albero_after);
    EXPECT_EQ(ctrl->serve_soldi, paid ? 0 : 1);
    if (!paid) {
      EXPECT_EQ(ctrl->alarm[5], 75);
    }
    unhover();
    step();
  }
}

TEST_F(PlotTest, ApprovedBuildingIsOfferedItsDemolitionAtOnceAndRisesAsItGainsWeight) {
  Terreno& p = standing(3, "progetto", "build");
  p.build = mv::asset_get_index("building2");  // 600 x 880, 500 t
  p.peso_costruzione = 500;
  p.tax = 5;
  p.build_time = 880;
  p.forza_extra = 200;
  hover(p);
  step();
  // A project pulses between 0.145 and 0.505 and weighs what its hidden part gives.
  EXPECT_NEAR(p.peso_prov, 500.0 / (881.0 / 100), 1e-6);
  press(*button("Approve"));
  EXPECT_EQ(p.stato, "costruita");
  EXPECT_TRUE(button("Demolish (-500C)"));
  EXPECT_EQ(p.image_alpha, 1);
  // 10 px a frame from the bottom up; the full weight once at most 99 px are hidden.
  const double hidden = p.build_time;
  step();
  EXPECT_DOUBLE_EQ(p.build_time, hidden - 10);
  EXPECT_NEAR(p.peso_prov, 500 * 100 / (p.build_time + 1), 1e-6);
  EXPECT_TRUE(drawn("Under construction"));
  EXPECT_TRUE(drawn(mv::string(mv::round(p.peso_prov)) + "t (Weight)"));
  ASSERT_TRUE(step_until([&] { return p.build_time <= 90; }, 200));
  EXPECT_DOUBLE_EQ(p.peso_prov, 500);
  step();  // hovered: the card tells the tax once the weight is whole
  EXPECT_TRUE(drawn("5C/year (Tax profit)"));
  EXPECT_TRUE(drawn("500t (Weight)"));
}

TEST_F(PlotTest, HoverCardTellsTaxConditionAndWeight) {
  struct Case {
    const char* stato;
    const char* type;
    const char* first;  // "" for no first line
    int first_colour;
    const char* second;
  };
  const Case cases[] = {
      {"costruita", "build", "2C/year (Tax profit)", 0, "150t (Weight)"},
      {"progetto", "build", "2C/year (Tax profit)", 0, "150t (Weight)"},
      {"abusiva", "build", "Abusive!", 255, "150t (Weight)"},
      {"inagibile", "build", "Unusable!", 128, "150t (Weight)"},
      {"costruita", "tree", "-20kg of CO2/year", 0, "10t (Weight)"},
      {"abusiva", "tree", "-20kg of CO2/year", 0, "10t (Weight)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stato) + " " + c.type);
    Terreno& p = standing(3, c.stato, c.type);
    p.forza_extra = 12;
    hover(p);
    step();
    const mv::DrawRecord* first = text_record(c.first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->colour, c.first_colour);
    EXPECT_DOUBLE_EQ(first->x, p.x + 172);
    EXPECT_DOUBLE_EQ(first->y, p.y - 115);
    EXPECT_EQ(first->halign, mv::fa_center);
    const mv::DrawRecord* second = text_record(c.second);
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->y, p.y - 85);
    EXPECT_TRUE(drawn(mv::string(p.max_peso) + "t (Max)"));
    // The alert sign stands over illegal and unusable buildings only.
    bool alert = false;
    for (const auto& r : records())
      if (r.kind == mv::DrawRecord::Kind::sprite && r.sprite == game::spr_alert) alert = true;
    EXPECT_EQ(alert, std::string(c.type) == "build" &&
                         (std::string(c.stato) == "abusiva" || std::string(c.stato) == "inagibile"));
  }
  // A free plot shows only its capacity; a waiting project not hovered shows its badge.
  Terreno& p = bare_plot(3, 1700);
  p.forza_extra = 12;
  hover(p);
  step();
  EXPECT_TRUE(drawn(mv::string(p.max_peso) + "t (Max)"));
  EXPECT_FALSE(drawn_containing("(Weight)"));
  Terreno& q = standing(3, "progetto", "build");
  unhover();
  step();
  EXPECT_FALSE(drawn_containing("(Weight)"));
  int badges = 0;
  for (const auto& r : records())
    if (r.kind == mv::DrawRecord::Kind::sprite && r.sprite == game::spr_notice &&
        r.x == q.x + 172)
      ++badges;
  EXPECT_EQ(badges, 1);
}

TEST_F(PlotTest, DemolitionRemovesTheSpriteTopDownAndTakesItsLoadAway) {
  Terreno& p = standing(3, "costruita", "build");
  p.build = mv::asset_get_index("building24");  // 960 x 1100
  p.peso_costruzione = 300;
  ctrl->soldi = 500;
  hover(p);
  step();
  press(*button("Demolish (-500C)"));
  // The smoke went up in the frame after the press, once.
  EXPECT_EQ(p.destroy_effect, 0);
  EXPECT_EQ(p.stato, "libero");
  EXPECT_TRUE(step_until([&] { return p.build == -4; }, 60));
  EXPECT_DOUBLE_EQ(p.build_time, 1100);
  EXPECT_EQ(p.peso_prov, 0);
  EXPECT_EQ(count(game::tasto), 0);  // a free plot is offered nothing
}

TEST_F(PlotTest, ClearedPlotNoLongerSinksOrCountsAsATree) {
  // An overloaded building and an overloaded tree on ground 20 px above the sea: each
  // sinks about 1 px a step until it is demolished or cut, and then stays put, dry.
  struct Case { const char* type; const char* button; };
  for (Case k : {Case{"build", "Demolish (-500C)"}, Case{"tree", "Cut (-10C)"}}) {
    SCOPED_TRACE(k.button);
    Terreno& p = standing(3, "costruita", k.type, sea() - 20);
    p.peso_costruzione = p.peso_prov = 1000;
    ctrl->soldi = 1000;
    ctrl->alberi = 1e12;  // the sea stands still
    hover(p);
    step();
    const double before = p.y;
    step();
    EXPECT_GT(p.y, before);  // sinking
    press(*button(k.button));
    step(60);
    const double after = p.y;
    step(60);
    EXPECT_EQ(p.y, after);
    EXPECT_EQ(p.peso_prov, 0);
    EXPECT_EQ(p.sommerso, 0);
    EXPECT_EQ(p.albero, 0);
    unhover();
    step();
  }
}

TEST_F(PlotTest, ButtonsFollowTheStateOfTheHoveredPlot) {
  // A project under the mouse that a random event turns illegal: its "Approve" goes and
  // the illegal building's demolition is offered instead.
  Terreno& p = standing(3, "progetto", "build");
  hover(p);
  step();
  ASSERT_NE(button("Approve"), nullptr);
  p.stato = "abusiva";
  step();
  EXPECT_EQ(button("Approve"), nullptr);
  EXPECT_EQ(button("Reject"), nullptr);
  EXPECT_NE(button("Demolish (-100C)"), nullptr);
  // The same plot flooded: one button, the demolition of an unusable building.
  p.stato = "progetto";
  step();
  ASSERT_NE(button("Reject"), nullptr);
  p.y = sea() + 5;
  hover(p);
  step();
  EXPECT_EQ(p.stato, "inagibile");
  step();
  EXPECT_EQ(captions(), std::set<std::string>{"Demolish (-500C)"});
}

TEST_F(PlotTest, ApprovedProjectBeforeATreeReplacesIt) {
  Terreno& p = standing(3, "progetto", "build");
  p.albero = 1;
  p.progetto_davanti_albero = 1;
  hover(p);
  step();
  press(*button("Approve"));
  EXPECT_EQ(p.albero, 0);
  // A tree planted on approval stays a tree.
  Terreno& q = standing(5, "progetto", "tree");
  hover(q);
  step();
  press(*button("Approve"));
  EXPECT_EQ(q.albero, 1);
}

TEST_F(PlotTest, SeaFloodsPlotsThatCarrySomethingAndTheDrawingMarksThemSubmerged) {
  struct Case {
    const char* stato;
    const char* type;
    bool with_sprite;
    const char* stato_after;
  };
  const Case cases[] = {
      {"costruita", "build", true, "inagibile"},
      {"abusiva", "build", true, "inagibile"},
      {"progetto", "build", true, "inagibile"},
      {"libero", "build", true, "libero"},   // a free plot never becomes unusable
      {"costruita", "build", false, "costruita"},  // nor does one without a sprite
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stato) + (c.with_sprite ? " with sprite" : " without"));
    Terreno& p = standing(5, c.stato, c.type, sea() + 5);
    if (!c.with_sprite) p.build = -4;
    unhover();
    step();
    EXPECT_EQ(p.stato, c.stato_after);
    EXPECT_EQ(p.sommerso, 1);
    EXPECT_EQ(p.max_peso, 0);
  }
  // A drowned tree is gone and counts no more.
  Terreno& tree = standing(6, "costruita", "tree", sea() + 2);
  step();
  EXPECT_EQ(tree.build, -4);
  EXPECT_EQ(tree.albero, 0);
}

TEST_F(PlotTest, BandAndSubmergedFlagFollowTheSeaLineWithTheEngineTolerance) {
  const int wet = mv::merge_color(65280, 32768, 0.75), deep = mv::merge_color(65535, 4235519, 0.75);
  struct Case {
    double under;  // px of the plot's top under the sea line
    int color;
    double sommerso;
  };
  const Case cases[] = {{-10, 32768, 0}, {0, 32768, 0}, {1, wet, 1}, {20, wet, 1}, {20.5, deep, 1}};
  for (const Case& c : cases) {
    Terreno& p = bare_plot(7, 0);
    mv::each<Terreno>([](Terreno& q) { q.alarm[0] = 100000; });
    ctrl->alberi = 1e12;  // the sea stands still
    p.y = sea() + c.under;
    step();
    EXPECT_EQ(p.color, c.color) << c.under;
    EXPECT_EQ(p.sommerso, c.sommerso) << c.under;
  }
}

TEST_F(PlotTest, OverloadedPlotSinksFasterAndFasterUntilTheSeaTakesIt) {
  // One step's sink for a load over a capacity of freeboard + extra strength.
  struct Case {
    const char* stato;
    double load, freeboard, extra, sink;
  };
  const Case cases[] = {
      {"costruita", 500, 300, 0, 0.2},  {"costruita", 500, 300, 200, 0},
      {"libero", 300, 100, 50, 0.15},   {"costruita", 300, 300, 0, 0},  // equal: stays
      {"progetto", 500, 100, 0, 0},     {"abusiva", 1300, 300, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stato) + " " + std::to_string(c.load));
    Terreno& p = standing(8, c.stato, "build");
    p.peso_costruzione = c.load;
    p.peso_prov = c.load;
    p.forza_extra = c.extra;
    ctrl->alberi = 1e12;
    p.y = sea() - c.freeboard;
    const double before = p.y;
    step();
    EXPECT_NEAR(p.y - before, c.sink, 1e-9);
    EXPECT_DOUBLE_EQ(p.max_peso, c.freeboard + c.extra);
  }
  // Left alone, a heavy building sinks ever faster and the plot floods.
  Terreno& p = standing(8, "costruita", "build");
  p.peso_costruzione = p.peso_prov = 500;
  p.y = sea() - 450;
  double y = p.y;
  step();
  const double first_sink = p.y - y;
  EXPECT_GT(first_sink, 0);
  step(300);
  y = p.y;
  step();
  EXPECT_GT(p.y - y, first_sink + 0.01);  // 1 t less capacity for every pixel sunk
  EXPECT_TRUE(step_until([&] { return p.sommerso == 1; }, 20000));
  EXPECT_EQ(p.stato, "inagibile");
}

TEST_F(PlotTest, PendingProjectsBeyondTheViewAreCountedOnTheirSide) {
  mv::each<Terreno>([](Terreno& q) {
    q.stato = "libero";
    q.alarm[0] = 100000;
  });
  // The view spans 2048 px from its left edge at 1032 (plot 3's left edge).
  auto ps = plots();
  for (int k : {0, 2, 3, 9, 10, 20}) ps[k]->stato = "progetto";
  mv::camera_set_view_pos(mv::view_camera(0), 1032, 0);
  mouse_gui(1024, 5);
  step();
  // Plot 9's left edge, 3096, lies beyond 1032 + 2048 = 3080; plot 3 straddles nothing.
  EXPECT_EQ(ctrl->notifica_sinistra, 2);
  EXPECT_EQ(ctrl->notifica_destra, 3);
  EXPECT_TRUE(drawn("2"));
  EXPECT_TRUE(drawn("3"));
}

// ---- Random events ----

class PlotEventsTest : public PlotTest {
 protected:
  void fire(Terreno& p) {
    mv::Engine::Scope scope(&p, nullptr);
    p.on_alarm(0);
  }
};

TEST_F(PlotEventsTest, FreePlotDrawsItsNewContentWithTheGivenOdds) {
  Terreno& p = bare_plot(4, 1700);
  std::map<std::string, int> seen;
  std::map<double, int> buildings;
  const int runs = 36000;
  for (int k = 0; k < runs; ++k) {
    p.stato = "libero";
    p.type = "build";
    p.albero = 0;
    p.tempo_abusiva = 0;
    fire(p);
    ++seen[p.type + " " + p.stato];
    if (p.type == "build") {
      ++buildings[p.index];
      const game::Building b = game::building_of(static_cast<int>(p.index));
      EXPECT_EQ(p.build, mv::asset_get_index("building" + mv::string(p.index)));
      EXPECT_DOUBLE_EQ(p.build_time, mv::sprite_get_height(p.build));
      EXPECT_EQ(p.peso_costruzione, b.peso);
    }
    EXPECT_EQ(p.image_alpha, 0.25);
    EXPECT_TRUE(p.alarm[0] == 240 || p.alarm[0] == 300 || p.alarm[0] == 500 ||
                p.alarm[0] == 600 || p.alarm[0] == 1000);
  }
  auto share = [&](const char* key) { return seen[key] / static_cast<double>(runs); };
  EXPECT_NEAR(share("build libero"), 1.0 / 2, 0.015);
  EXPECT_NEAR(share("build progetto"), 5.0 / 18, 0.015);
  EXPECT_NEAR(share("build abusiva"), 1.0 / 18, 0.01);
  EXPECT_NEAR(share("tree progetto"), 1.0 / 6, 0.015);
  // Seventeen buildings, 29 twice as often as each other.
  EXPECT_EQ(buildings.size(), 17u);
  const double each = runs * 5.0 / 6 / 18;
  for (auto [index, n] : buildings) EXPECT_NEAR(n, index == 29 ? 2 * each : each, each * 0.2) << index;
}

TEST_F(PlotEventsTest, TreeGetsAProjectInFrontOfItOnceInElevenRuns) {
  Terreno& p = bare_plot(4, 1700);
  int ahead = 0;
  const int runs = 11000;
  for (int k = 0; k < runs; ++k) {
    p.stato = "costruita";
    p.type = "tree";
    p.set_tree();
    p.progetto_davanti_albero = 0;
    p.tempo_abusiva = 0;
    fire(p);
    if (p.progetto_davanti_albero == 1) {
      ++ahead;
      EXPECT_EQ(p.stato, "progetto");
      EXPECT_EQ(p.type, "build");
      EXPECT_EQ(p.albero, 1);  // the tree still counts while the project waits
      EXPECT_EQ(p.tempo_abusiva, 0);
    } else {
      EXPECT_EQ(p.stato, "costruita");
    }
  }
  EXPECT_NEAR(ahead / static_cast<double>(runs), 1.0 / 11, 0.01);
}

TEST_F(PlotEventsTest, ProjectLeftWaitingTurnsIllegalAtTheEleventhRunAndTheCountStartsAgain) {
  Terreno& p = standing(4, "progetto", "build");
  for (int k = 1; k <= 10; ++k) {
    fire(p);
    EXPECT_EQ(p.stato, "progetto") << k;
    EXPECT_EQ(p.tempo_abusiva, k);
  }
  fire(p);
  EXPECT_EQ(p.stato, "abusiva");
  EXPECT_EQ(p.tempo_abusiva, 0);
  // Standing or free, a plot without a waiting project is never turned illegal.
  fire(p);
  EXPECT_EQ(p.stato, "abusiva");
  p.stato = "libero";
  p.build = -4;
  p.sommerso = 1;
  fire(p);
  EXPECT_EQ(p.stato, "libero");
  EXPECT_EQ(p.build, -4);
}

TEST_F(PlotEventsTest, DecidingAProjectStartsItsWaitingCountAgain) {
  // A project that waited ten runs, then approved, rejected or demolished: the next
  // project on the plot waits its own ten runs.
  for (const char* decision : {"Approve", "Reject", "Demolish (-100C)"}) {
    SCOPED_TRACE(decision);
    Terreno& p = standing(4, "progetto", "build");
    p.tempo_abusiva = 0;
    for (int k = 0; k < 10; ++k) fire(p);
    if (std::string(decision) == "Demolish (-100C)") {
      fire(p);  // the eleventh run built it illegally
      ASSERT_EQ(p.stato, "abusiva");
    }
    ctrl->soldi = 1000;
    hover(p);
    step();
    press(*button(decision));
    EXPECT_EQ(p.tempo_abusiva, 0);
    p.stato = "progetto";
    p.alarm[0] = 100000;
    fire(p);
    EXPECT_EQ(p.stato, "progetto");
    unhover();
    step();
  }
}

TEST_F(PlotEventsTest, EventsStandStillWhileTheGameIsPaused) {
  Terreno& p = standing(4, "costruita", "build");
  p.alarm[0] = 5;
  g().pausa = 1;
  step(50);
  EXPECT_EQ(p.alarm[0], 5);
  g().pausa = 0;
  step(4);
  EXPECT_EQ(p.alarm[0], 1);
}

}  // namespace
