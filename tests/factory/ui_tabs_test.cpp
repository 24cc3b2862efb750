// The factory's category tabs and staff widgets, headless: what each press makes and
// destroys, the pause that stops every press, the rebuild that spares the sub-tabs, and
// the questions the staff rows ask.
#include <string>

#include "audio/audio.h"
#include "base/maths.h"
#include "factory_fixture.h"
#include "game/globals.h"

using namespace factorytest;

namespace {

const int kEmployee = game::employee_row_colour();
// Two nested half-way merges, so 128 weighs one half in the result and the other two colours a
// quarter each. It is the colour expected on the "Don't do it" button.
const int kBrown = mv::merge_color(128, mv::merge_color(4235519, 65535, 0.5), 0.5);

// Each test begins on an entered factory with the staff tab already open and no sound playing, so
// what it then sees comes from its own presses.
class FactoryTabs : public FactoryTest {
 protected:
  void SetUp() override {
    FactoryTest::SetUp();
    // A skip in the base SetUp returns from that function alone; without this check the lines
    // below would go on without a usable factory.
    if (IsSkipped()) return;
    enter_factory();
    step();  // the tabs' alarm: the staff tab opens
    // Sound 9 is how the tests tell that a press acted, so anything still playing from the room's
    // start has to be silenced first.
    mv::audio_stop_all();
  }
  // Looked up on each call, so the tests can state widget depths as offsets from the layer. A
  // lower depth is nearer the viewer.
  double layer_depth() { return mv::layer_get_depth(mv::layer_get_id("Interface")); }
};

TEST_F(FactoryTabs, TheStaffTabOpensOneStepAfterTheStart) {
  EXPECT_EQ(tab(0).select, 1);
  EXPECT_EQ(tab(1).select, 0);
  EXPECT_EQ(tab(2).select, 0);
  EXPECT_EQ(tab(1).x, 1550);
  EXPECT_EQ(tab(2).image_yscale, 150);
  TastoDipendente* list = staff_widget("Employee list");
  TastoDipendente* hire = staff_widget("Hire employees");
  // The pointers are dereferenced below, so a missing widget has to end the test here.
  ASSERT_TRUE(list && hire);
  EXPECT_EQ(f->assunti, list->id);
  EXPECT_EQ(f->assumi, hire->id);
  EXPECT_EQ(list->select, 1);
  EXPECT_EQ(hire->select, 0);
}

TEST_F(FactoryTabs, EachTabPressMakesItsOwnWidgets) {
  staff(3, 2);
  // The bar separates the options: this string holds two and the next one holds a single option,
  // which gives the two kinds of button pair checked below.
  f->scelta_energia_da_fare = "Buy machines|Sell machines ";
  f->scelta_prodotto_da_fare = "Plant trees ";
  // Staff: the two sub-tabs and one row per employee, 80 px apart, in front of the panel.
  press(tab(1));
  // Coming from the energy tab, whose press destroyed the staff widgets, this press has to make
  // all of them anew and remove the energy tab's choice buttons.
  press(tab(0));
  EXPECT_TRUE(mv::audio_is_playing(9));
  EXPECT_EQ(g().select, 0);
  EXPECT_EQ(tab(0).select, 1);
  EXPECT_EQ(tab(1).select, 0);
  EXPECT_TRUE(choice_buttons().empty());
  TastoDipendente* list = staff_widget("Employee list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->select, 1);
  EXPECT_EQ(list->image_xscale, 365);
  EXPECT_EQ(list->text_color, mv::make_colour_rgb(147, 147, 147));
  EXPECT_EQ(staff_widget("Hire employees")->x, 1635);
  auto r = rows();
  ASSERT_EQ(r.size(), 3u);
  // Employees count from 1 and the vector from 0. The fixture derives each value from k, so the
  // third row is E3 with satisfaction 30, at y 350 + 80 * 2 = 510.
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const TastoDipendente& d = *r[k - 1];
    EXPECT_EQ(d.x, 1830);
    EXPECT_EQ(d.y, 350 + 80 * (k - 1));
    EXPECT_EQ(d.nome, "E" + std::to_string(k));
    EXPECT_EQ(d.soddisfazione, 10 * k);
    EXPECT_EQ(d.distanza_casa, k);
    EXPECT_EQ(d.index, k);
    EXPECT_EQ(d.text, "Dismiss");
    EXPECT_EQ(d.color, kEmployee);
    EXPECT_EQ(d.depth, layer_depth() - 100);
  }

  // Choices: one button per option, or "Ok" and "Don't do it" for a single option; every
  // staff widget goes.
  struct Case {
    int tab;
    const char* right_text;
    // The index tells the answers apart: 1 and 2 for the first and second option, 0 for the
    // refusal offered beside a single option.
    double right_index;
    int right_colour;
  } cases[] = {{1, "Ok, let's do it", 2, mv::make_colour_rgb(72, 40, 167)},
               {2, "Don't do it", 0, kBrown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    press(tab(c.tab));
    EXPECT_EQ(g().select, c.tab);
    // Counts the sub-tabs as well as the rows: on the first turn all five widgets, two sub-tabs
    // and three rows, must have gone.
    EXPECT_EQ(count(game::tasto_dipendente), 0);
    auto b = choice_buttons();
    // On the second turn this also shows that the energy tab's pair was removed, as four buttons
    // would be found otherwise.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->text, "Ok, let's do it");
    EXPECT_EQ(b[0]->index, 1);
    EXPECT_EQ(b[0]->x, 1320);
    EXPECT_EQ(b[0]->y, 700);
    EXPECT_EQ(b[1]->text, c.right_text);
    EXPECT_EQ(b[1]->index, c.right_index);
    EXPECT_EQ(b[1]->x, 1675);
    EXPECT_EQ(b[1]->depth, layer_depth() - 100);
    // The colour is compared for the refusal button alone.
    if (c.right_index == 0) {
      EXPECT_EQ(b[1]->color, c.right_colour);
    }
    EXPECT_EQ(tab(c.tab).s1, b[0]->id);
    EXPECT_EQ(tab(c.tab).s2, b[1]->id);
  }

  // Nothing pending: an empty panel.
  f->scelta_prodotto_da_fare.clear();
  // The product tab is already open, so this press has to clear its own earlier buttons even
  // though it has none to put in their place.
  press(tab(2));
  EXPECT_TRUE(choice_buttons().empty());
  EXPECT_EQ(count(game::tasto_dipendente), 0);
}

TEST_F(FactoryTabs, APressOnTheOpenStaffTabBringsBackTheEmployeeList) {
  // As many candidates as employees, so the row count cannot tell the lists apart and the rows'
  // text has to.
  staff(2, 2);
  press(*staff_widget("Hire employees"));
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(rows()[0]->text, "Hire");
  press(tab(0));
  EXPECT_EQ(staff_widget("Employee list")->select, 1);
  EXPECT_EQ(staff_widget("Hire employees")->select, 0);
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(rows()[0]->text, "Dismiss");
  // Two sub-tabs and two rows: the press replaces the earlier widgets. Any left over would raise
  // the count.
  EXPECT_EQ(count(game::tasto_dipendente), 4);
}

TEST_F(FactoryTabs, NoPressActsWhileTheFactoryIsPaused) {
  staff(2, 2);
  // With an option pending, an energy press that slipped through the pause would show up as choice
  // buttons.
  f->scelta_energia_da_fare = "One option ";
  press(tab(0));
  // The press above was made before the pause and may have sounded; silence here ties the later
  // check to the paused presses.
  mv::audio_stop_all();
  g().pausa = 1;
  const int widgets = count(game::tasto_dipendente);
  press(tab(1));
  press(*staff_widget("Hire employees"));
  press(*rows()[0]);
  EXPECT_FALSE(mv::audio_is_playing(9));
  EXPECT_EQ(tab(0).select, 1);
  EXPECT_EQ(tab(1).select, 0);
  EXPECT_EQ(g().select, 0);
  EXPECT_EQ(count(game::tasto_dipendente), widgets);
  EXPECT_EQ(staff_widget("Employee list")->select, 1);
  EXPECT_TRUE(choice_buttons().empty());
  EXPECT_EQ(count(game::pop_up), 0);
}

TEST_F(FactoryTabs, SubTabsRebuildOnlyTheRows) {
  // With five employees the hire press lists nobody and stays silent, although three candidates
  // wait and its sub-tab still becomes the active one. With four employees and no candidates the
  // list is just as empty, but the press sounds.
  struct Case {
    int employees, candidates;
    const char* pressed;
    size_t rows;
    bool sound;
  } cases[] = {
      {3, 2, "Hire employees", 2, true},  {4, 0, "Hire employees", 0, true},
      {5, 3, "Hire employees", 0, false}, {0, 3, "Employee list", 0, true},
      {2, 3, "Employee list", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pressed) + " with " + std::to_string(c.employees) +
                 " employees and " + std::to_string(c.candidates) + " candidates");
    staff(c.employees, c.candidates);
    // Rebuilds the widgets from the new lists and makes "Employee list" active, whatever the
    // previous case left open.
    press(tab(0));
    TastoDipendente* list = staff_widget("Employee list");
    TastoDipendente* hire = staff_widget("Hire employees");
    mv::audio_stop_all();
    const int controller_last_row = f->d;
    press(*staff_widget(c.pressed));
    EXPECT_EQ(mv::audio_is_playing(9), c.sound);
    // The press keeps its own loop counter and last row; the controller's stay.
    EXPECT_EQ(f->d, controller_last_row);
    // The same two sub-tabs, the pressed one active.
    EXPECT_EQ(staff_widget("Employee list"), list);
    // Compares pointers, not labels: a sub-tab destroyed and made again would look the same but
    // would break the link to the instance held before the press.
    EXPECT_EQ(staff_widget("Hire employees"), hire);
    EXPECT_EQ(staff_widget(c.pressed)->select, 1);
    // One side is made a std::string so that the characters are compared; two plain char pointers
    // would compare addresses.
    EXPECT_EQ((c.pressed == std::string("Employee list") ? hire : list)->select, 0);
    auto r = rows();
    ASSERT_EQ(r.size(), c.rows);
    // Calling back() on an empty vector is undefined, so the last-row id is checked only when
    // there are rows.
    if (!r.empty()) {
      EXPECT_EQ(staff_widget(c.pressed)->d, r.back()->id);
    }
    const bool candidates = c.pressed == std::string("Hire employees");
    for (size_t k = 1; k <= r.size(); ++k) {
      const TastoDipendente& d = *r[k - 1];
      EXPECT_EQ(d.index, k);
      EXPECT_EQ(d.y, 350 + 80 * (k - 1.0));
      // Rows made by a sub-tab press lie 50 in front of the layer, those made by the staff tab's
      // press 100.
      EXPECT_EQ(d.depth, layer_depth() - 50);
      EXPECT_EQ(d.text, candidates ? "Hire" : "Dismiss");
      EXPECT_EQ(d.color, candidates ? game::kCandidateRowColour : kEmployee);
      // Both lists are read from index 1, like the rows' own index. Slot 4 is compared for
      // candidates only.
      const game::StaffRow& src = candidates ? f->candidato[k] : f->dipendente[k];
      EXPECT_TRUE(src[0] == d.nome);
      EXPECT_TRUE(src[1] == d.talento);
      EXPECT_TRUE(src[5] == d.veicolo);
      if (candidates) {
        EXPECT_TRUE(src[4] == d.eta);
      }
    }
  }
}

// The yearly CO2 in the question grows with the distance at a rate set by the vehicle: 12 km by
// petrol car gives 44 * 12 = 528, 2.5 km by train 2 * 2.5 = 5, and the bike 0. A whole distance is
// written without decimals, a fractional one with two, as in "2.50Km".
TEST_F(FactoryTabs, ARowPressAsksItsQuestion) {
  struct Case {
    const char* name;
    double vehicle, km, age;
    const char* text;
  } cases[] = {
      {"Noah", 1, 12, 25,
       "Are you sure to hire Noah,\r\n25 year old?\r\nIt will cost you 26000 Clams for year\r\n\r\n"
       "He lives 12Km away and would come to work by petrol car. His travels to and from the "
       "workplace would produce 528Kg of CO2 per year."},
      {"Bob", 0, 7, 40,
       "Are you sure to hire Bob,\r\n40 year old?\r\nIt will cost you 26000 Clams for year\r\n\r\n"
       "She lives 7Km away and would come to work by bike. Her travels to and from the "
       "workplace would produce 0Kg of CO2 per year."},
      {"noah", 2, 2.5, 19,
       "Are you sure to hire noah,\r\n19 year old?\r\nIt will cost you 26000 Clams for year\r\n\r\n"
       "She lives 2.50Km away and would come to work by train. Her travels to and from the "
       "workplace would produce 5Kg of CO2 per year."},
  };
  staff(1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    press(tab(0));
    press(*staff_widget("Hire employees"));
    TastoDipendente& row = *rows()[0];
    // The question is built from the row's own fields, so changing them here is enough and the
    // controller's candidate list stays as it was.
    row.nome = c.name;
    row.veicolo = c.vehicle;
    row.distanza_casa = c.km;
    row.eta = c.age;
    press(row);
    EXPECT_EQ(g().pausa, 1);
    PopUp* p = first<PopUp>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->testo, c.text);
    EXPECT_EQ(p->fabbrica, 1);
    EXPECT_EQ(p->target, row.id);
    EXPECT_EQ(p->tasto_ok_da_creare, 0);
    EXPECT_EQ(p->yes_no_da_creare, 1);
    EXPECT_EQ(p->hmargin, 200);
    EXPECT_EQ(p->depth, mv::layer_get_depth(mv::layer_get_id("oltre_sopra")) - 100);
    EXPECT_EQ(p->x, row.x);
    // The question paused the factory, and a paused factory ignores presses. Without this clean-up
    // the next case could not open its rows, and the old pop-up could be taken for the new one.
    mv::instance_destroy(game::pop_up);
    g().pausa = 0;
  }

  // The loop ends on the hire list; this brings back the employees' rows, whose press asks about a
  // dismissal.
  press(tab(0));
  TastoDipendente& employee = *rows()[0];
  press(employee);
  EXPECT_EQ(g().pausa, 1);
  PopUp* p = first<PopUp>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->testo, "Are you sure to dismiss E1?\r\nIt will cost you 50000 Clams");
  EXPECT_EQ(p->target, employee.id);
  EXPECT_EQ(p->hmargin, 300);
  EXPECT_EQ(p->yes_no_da_creare, 1);
  EXPECT_EQ(p->tasto_ok_da_creare, 0);
  // The dismissal question sits at the layer's own depth, while the hiring question lies 100 in
  // front of it.
  EXPECT_EQ(p->depth, mv::layer_get_depth(mv::layer_get_id("oltre_sopra")));
}

// A dismissal answered "Yes": what the employee emitted stays in the year's CO2, what
// they would have emitted is never booked, and the supply is that of the staff left.
TEST_F(FactoryTabs, ADismissalKeepsWhatWasEmittedAndTheSupplyOfWhoStays) {
  staff(2, 0);  // E1 and E2, skill 3, petrol cars of 1 and 2 km
  // Raises E2's skill above the old average of 3, so that a stale average shows: the supply must
  // be 1 * 5 * 10 = 50, where the old figure would give 30.
  f->dipendente[2][1] = 5;
  f->talento_medio = 3;  // last month's average
  f->co2 = 0;            // the year has just begun
  f->costo_energia_mese = f->costo_gas_mese = 0;
  press(tab(0));
  press(*rows()[0]);  // dismiss E1
  step();             // the question's buttons
  auto yes = all<Tasto>();
  // Leaves the "Yes" button alone in the vector; the check after it makes sure that there is
  // exactly one to press.
  std::erase_if(yes, [](Tasto* t) { return t->text != "Yes"; });
  ASSERT_EQ(yes.size(), 1u);
  press(*yes[0]);
  EXPECT_EQ(f->n_dipendenti, 1);
  EXPECT_EQ(f->co2, 0);
  EXPECT_DOUBLE_EQ(f->talento_medio, 5);
  EXPECT_DOUBLE_EQ(f->offerta, 1 * 5 * 10);
  {
    // The monthly step is called directly here, not from an event, so the scope sets the
    // controller as the acting instance; the braces end it right after the call.
    mv::Engine::Scope scope(f, nullptr);
    f->monthly_step();
  }
  // At the questions' rate of 44 a year per km, E2's 2 km add 88 / 12, about 7.33, for one month.
  // Counting E1's 1 km as well would add 11.
  EXPECT_NEAR(f->co2, 100 + 44.0 * 2 / 12, 1e-9);  // E2's commute alone
}

// The yearly step refreshes an open choice tab by running its press again.
TEST_F(FactoryTabs, ARefreshedChoiceTabShowsTheNewChoice) {
  press(tab(1));
  EXPECT_TRUE(choice_buttons().empty());
  f->scelta_energia_da_fare = "Heat pumps|Steal energy ";
  mv::audio_stop_all();
  // Runs the tab's own press event with the tab as the acting instance. The tab is already open,
  // so the press must not be skipped on that ground, or the new options would stay hidden.
  mv::with(tab(1).id, [](mv::Instance&) { mv::event_perform(mv::ev_mouse, mv::ev_left_press); });
  EXPECT_TRUE(mv::audio_is_playing(9));
  EXPECT_EQ(choice_buttons().size(), 2u);
}

// The press areas are the tabs' and rows' boxes.
TEST_F(FactoryTabs, ClicksReachTheBoxes) {
  staff(2, 1);
  press(tab(0));
  click(*staff_widget("Hire employees"));
  EXPECT_EQ(staff_widget("Hire employees")->select, 1);
  // The row's box is 150 by 50 from its top-left corner, so offsets 149 and 49 are the last ones
  // inside it.
  click_room(1830 + 149, 350 + 49);  // the row's bottom-right pixel
  step();
  EXPECT_EQ(count(game::pop_up), 1);
  mv::instance_destroy(game::pop_up);
  // The pause has to end before the next clicks; otherwise the click in the gap would change
  // nothing merely because the factory was paused.
  g().pausa = 0;
  click_room(1300 + 151, 1000);  // just right of the staff tab, left of the energy tab
  step();
  EXPECT_EQ(tab(0).select, 1);
  // Takes the energy tab at the middle of its width and on the bottom row of its 150-pixel height.
  click_room(1550 + 75, 950 + 149);
  step();
  EXPECT_EQ(tab(1).select, 1);
}

}  // namespace
