// The factory's staff widgets: the two sub-tab buttons, the employee rows ("Dismiss") and
// the candidate rows ("Hire"). Their role is told by the fill colour: white is a sub-tab,
// the employee red an employee row, green a candidate row. The answers to the questions
// they open are the button's (tasto_click_minigames.cpp).
#include "game/factory/tasto_dipendente.h"

#include <array>
#include <string_view>

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/globals.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"

using namespace mv;
namespace t = game::texts;

namespace game {

namespace {

// Builds, draws and answers presses on the staff widgets, with one object type serving as sub-tab,
// employee row and candidate row. The rows are made from the controller's staff tables; pressing a
// sub-tab removes the rows and makes those of the other list, while pressing a row pauses the game
// and opens a question that points back to it. The fill colour selects how a widget is drawn, and
// its caption selects what a press does, so the two must be set together. The open sub-tab also
// draws the shared panel with the supply and demand bars.
constexpr int snd_tab = 9;
constexpr int spr_star = 80, spr_vehicle = 124;
constexpr int fnt_text = 2;
constexpr int kWhite = 16777215;

constexpr std::string_view kEmployeeList = "Employee list";
constexpr std::string_view kHireEmployees = "Hire employees";
constexpr int kMaxStaff = 5;

/// An employee's wages over a factory year of 13 monthly steps.
double yearly_wage() {
  // The fallback of 2000 applies when there is no controller and gives 2000 * 13 = 26000.
  const CtrlFabbrica* f = first<CtrlFabbrica>();
  return (f ? f->stipendio : 2000) * 13;
}

// Names taken as a man's in the hiring question; every other name is a woman's.
constexpr std::array<std::string_view, 18> kMenNames{
    "Richard", "Jack",   "David",  "Oliver", "Robert", "Michael", "Harry",  "Jacob",   "Charlie",
    "Thomas",  "George", "Oscar",  "James",  "William", "Daniel", "Ethan", "Alexander", "Noah"};

// Sub-tabs are white and fail both tests, which lets the rows be cleared without losing the
// sub-tabs.
bool is_row(const TastoDipendente& d) {
  return d.color == kCandidateRowColour || d.color == employee_row_colour();
}

// The row for entry `i` of a staff table, with the columns every row shows.
TastoDipendente& make_row(double i, const StaffRow& r) {
  // Entries count from 1 and rows stand 80 apart: entry 1 is at 350, entry 3 at 510.
  TastoDipendente& row = create_on_layer<TastoDipendente>(1830, 350 + 80 * (i - 1), "Interface");
  // Table columns: 0 name, 1 skill, 2 distance from home, 3 satisfaction; 4 (age) and 5 (vehicle)
  // are read by the callers that need them.
  row.nome = array_at(r, 0.0).str();
  row.talento = array_at(r, 1.0).num();
  row.soddisfazione = array_at(r, 3.0).num();
  row.distanza_casa = array_at(r, 2.0).num();
  row.index = i;
  return row;
}

TastoDipendente& make_sub_tab(CtrlFabbrica& f, double x, std::string_view text) {
  TastoDipendente& b = create_on_layer<TastoDipendente>(x, 220, "Interface");
  b.text = std::string(text);
  b.color = kWhite;
  b.text_color = f.dkk_gray;
  // At 365 wide, the sub-tabs at 1250 and 1635 end at 1615 and 2000, leaving a gap of 20 and
  // meeting the panel's right edge.
  b.image_xscale = 365;
  return b;
}

}  // namespace

void remove_staff_rows() {
  each<TastoDipendente>([](TastoDipendente& d) {
    if (is_row(d)) instance_destroy(d.id);
  });
}

// The caller supplies the counter and the last row's id, so the same loop can work on the
// controller's fields or on those of the pressed widget. Afterwards i is one past the staff count;
// with no staff, d keeps its old value. Without with_vehicle a row keeps the vehicle 0 from its
// creation.
void make_employee_rows(CtrlFabbrica& f, double depth_drop, bool with_vehicle, double& i, int& d) {
  for (i = 1; i <= f.n_dipendenti; i += 1) {
    const StaffRow& r = array_at(f.dipendente, i);
    TastoDipendente& row = make_row(i, r);
    d = row.id;
    if (with_vehicle) row.veicolo = array_at(r, 5.0).num();
    row.depth -= depth_drop;
  }
}

void make_candidate_rows(CtrlFabbrica& f, double depth_drop, double& i, int& d) {
  for (i = 1; i <= f.n_candidati; i += 1) {
    const StaffRow& r = array_at(f.candidato, i);
    TastoDipendente& row = make_row(i, r);
    d = row.id;
    row.veicolo = array_at(r, 5.0).num();
    row.eta = array_at(r, 4.0).num();
    // A new widget starts as an employee row, so both the colour and the caption have to change:
    // the first for drawing and clearing, the second for the press.
    row.color = kCandidateRowColour;
    row.text = std::string(t::kHire);
    row.depth -= depth_drop;
  }
}

void make_employee_rows(CtrlFabbrica& f, double depth_drop, bool with_vehicle) {
  make_employee_rows(f, depth_drop, with_vehicle, f.i, f.d);
}

void make_candidate_rows(CtrlFabbrica& f, double depth_drop) {
  make_candidate_rows(f, depth_drop, f.i, f.d);
}

// Opens the panel on the employee list by setting the selection directly, so no sub-tab sound
// plays. The ids of both sub-tabs are kept in the controller. Old staff widgets are not removed
// here; the tab's press destroys them before calling this.
void make_staff_panel(CtrlFabbrica& f) {
  TastoDipendente& list = make_sub_tab(f, 1250, kEmployeeList);
  list.select = 1;
  f.assunti = list.id;
  f.assumi = make_sub_tab(f, 1635, kHireEmployees).id;
  make_employee_rows(f, 100, false);
}

// The defaults describe an employee row with placeholder data; the row and sub-tab makers
// overwrite what differs.
void TastoDipendente::on_create() {
  image_xscale = 150;
  image_yscale = 50;
  index = 0;
  scale = 0.5;
  violet = make_colour_rgb(72, 40, 167);
  dkk_gray = make_colour_rgb(147, 147, 147);
  select = 0;
  text = std::string(t::kDismiss);
  color = employee_row_colour();
  text_color = kWhite;
  marroncino = merge_color(128, merge_color(4235519, 65535, 0.5), 0.5);
  nome = "Bob";
  talento = 3;
  soddisfazione = 50;
  distanza_casa = 0;
  veicolo = 0;
  co2_km_anno = 30;
  eta = 18;
}

void TastoDipendente::on_left_pressed() {
  Globals& g = globals();
  // An open question sets the pause flag, so a second press cannot open another one on top.
  if (g.pausa != 0) return;
  // A sub-tab: select it and show its rows.
  if (color == kWhite) {
    each<TastoDipendente>([](TastoDipendente& o) { o.select = 0; });
    select = 1;
    // The rows go before the caption is looked at. With 5 employees, pressing the hire sub-tab
    // therefore leaves the panel without rows, and the draw handler shows the notice about the
    // maximum instead.
    remove_staff_rows();
    CtrlFabbrica& f = the<CtrlFabbrica>();
    if (text == kHireEmployees && f.n_dipendenti < kMaxStaff) {
      snd = audio_play_sound(snd_tab, 1, false);
      audio_sound_pitch(snd, 1.25);
      // These calls pass the widget's own i and d, leaving the controller's counters alone.
      make_candidate_rows(f, 50, i, d);
    }
    if (text == kEmployeeList) {
      snd = audio_play_sound(snd_tab, 1, false);
      audio_sound_pitch(snd, 1.25);
      make_employee_rows(f, 50, true, i, d);
    }
  }
  if (text == t::kDismiss) {
    // The pause also makes the draw handler return early, so the staff widgets vanish while the
    // question is open.
    g.pausa = 1;
    PopUp& p = *instance_get<PopUp>(instance_create_layer(x, y, "oltre_sopra", pop_up));
    pop = p.id;
    p.testo = std::string(t::kDismissQuestionPrefix) + nome + "?\r\nIt will cost you 50000 Clams";
    p.fabbrica = 1;
    // The pop-up keeps the id of this row, which links the answer to the person asked about.
    p.target = id;
    p.tasto_ok_da_creare = 0;
    p.yes_no_da_creare = 1;
    p.hmargin = 300;
  }
  if (text == t::kHire) {
    g.pausa = 1;
    gender = "She";
    gender2 = "Her";
    // The name must match an entry exactly, capitals included; without a match the words set above
    // stay.
    for (std::string_view man : kMenNames)
      if (nome == man) {
        gender = "He";
        gender2 = "His";
      }
    // Kilograms of CO2 per km of the way to work and year, by vehicle.
    if (veicolo == 0) {
      // The figure is multiplied by the distance in the question: 10 km by petrol car gives 10 *
      // 44 = 440 Kg a year, by train 20, by bike 0.
      co2_km_anno = 0;
      nome_veicolo = "bike";
    }
    if (veicolo == 1) {
      co2_km_anno = 44;
      nome_veicolo = "petrol car";
    }
    if (veicolo == 2) {
      co2_km_anno = 2;
      nome_veicolo = "train";
    }
    PopUp& p = *instance_get<PopUp>(instance_create_layer(x, y, "oltre_sopra", pop_up));
    pop = p.id;
    p.depth -= 100;
    p.testo = std::string(t::kHireQuestionPrefix) + nome + ",\r\n" + mv::string(eta) +
              " year old?\r\nIt will cost you " + mv::string(yearly_wage()) +
              " Clams for year\r\n\r\n" + gender + " lives " +
              mv::string(distanza_casa) + "Km away and would come to work by " + nome_veicolo +
              ". " + gender2 + " travels to and from the workplace would produce " +
              mv::string(distanza_casa * co2_km_anno) + "Kg of CO2 per year.";
    p.fabbrica = 1;
    p.target = id;
    p.tasto_ok_da_creare = 0;
    p.yes_no_da_creare = 1;
    p.hmargin = 200;
  }
}

namespace {

/// The advice under the supply and demand bars; each rule that holds overwrites the one
/// before, so "stopped" wins, and exactly 15 off the demand keeps the last advice.
void advise(std::string& stato, double supply, double demand) {
  // With a demand of 60, a supply of 80 is too much, 40 too little and 50 right. A supply of 0.4
  // is first judged too little, then its floor of 0 replaces that with the stopped notice.
  if (num_gt(supply, demand + 15))
    stato = "You are producing more than necessary! You are wasting money and emitting "
            "unnecessary CO2.";
  if (num_lt(supply, demand - 15))
    stato = "You are producing less than the demand, you could earn more by increasing the "
            "production.";
  if (num_gt(supply, demand - 15) && num_lt(supply, demand + 15))
    stato = "You are producing the right quantity. Good Job!";
  if (num_eq(mv::floor(supply), 0)) stato = "Production is stopped!\r\nYou have to hire employees.";
}

void draw_stars(double x, double y, double talento) {
  // Five faint stars form the background, and bright ones are laid over them up to the skill: 3
  // lights three, and 3.5 also lights three, since k moves in whole steps.
  for (int k = 1; k <= 5; ++k)
    draw_sprite_ext(spr_star, 0, x - 430 + 30 * k, y + 15, 0.25, 0.25, 20, 8421504, 0.2);
  for (int k = 1; num_lt(k, talento) || num_eq(k, talento); ++k)
    draw_sprite_ext(spr_star, 0, x - 430 + 30 * k, y + 15, 0.25, 0.25, 20, kWhite, 1);
}

// The box and its shadow.
void draw_box(const TastoDipendente& t) {
  const double x = t.x, y = t.y, w = t.image_xscale, h = t.image_yscale;
  draw_set_colour(0);
  draw_set_alpha(0.2);
  draw_roundrect_ext(x - 1, y - 1, x + w + 1, y + h + 3, 22, 22, false);
  draw_set_alpha(1);
  draw_set_colour(t.color);
  draw_roundrect_ext(x, y, x + w, y + h, 20, 20, false);
}

}  // namespace

// Both shadows come before the white shapes; in the other order they would darken the join. The
// white strip starts 10 above the box's lower edge and covers its rounded corners, so tab and
// panel look like one piece. For a sub-tab at 220 with height 50 the panel ends at 900, level with
// the choice panel.
void draw_sub_tab_panel(const TastoDipendente& t) {
  const double x = t.x, y = t.y, w = t.image_xscale, h = t.image_yscale;
  draw_box(t);
  draw_set_colour(0);
  draw_set_alpha(0.2);
  draw_roundrect(x - 1, y + h - 10, x + w + 1, y + h + 200, false);
  draw_roundrect_ext(1249, y + 69, 2001, y + h + 633, 22, 22, false);
  draw_set_alpha(1);
  draw_set_colour(kWhite);
  draw_roundrect(x, y + h - 10, x + w, y + h + 200, false);
  draw_rectangle(x + 1, y + h - 10, x + w, y + h + 200, false);
  draw_roundrect_ext(1250, y + 70, 2000, y + h + 630, 20, 20, false);
}

void TastoDipendente::on_draw() {
  if (globals().pausa != 0) return;
  const double w = image_xscale;
  draw_set_font(fnt_text);
  CtrlFabbrica* f = first<CtrlFabbrica>();
  // The active sub-tab draws the panel under both sub-tabs, joined to itself; the factory
  // may hold those shapes in its composed picture already.
  if (!(select == 1 && f)) draw_box(*this);
  if (select == 1 && f) {
    if (f->panel_composed_for == id) {
      draw_set_colour(kWhite);
      draw_set_alpha(1);
    } else {
      draw_sub_tab_panel(*this);
    }
    if (text == kEmployeeList) {
      draw_set_colour(0);
      draw_text_transformed(x + 230, y + 100, "Skills              Job satisfaction", 0.75, 0.75, 0);
    }
    if (text == kHireEmployees) {
      draw_set_colour(0);
      // Full staff takes precedence: the test for missing applications below asks again for a free
      // place, so the two notices never overlap.
      if (!num_lt(f->n_dipendenti, kMaxStaff)) {
        draw_set_halign(fa_center);
        draw_text_ext(x, y + 235, "Your small factory has reached its maximum number of employees!",
                      40, 400);
        draw_set_halign(fa_left);
      } else if (num_gt(f->n_candidati, 0)) {
        draw_text_transformed(x - 155, y + 100, "Skills                     Lives", 0.75, 0.75, 0);
      }
      if (!num_gt(f->n_candidati, 0) && num_lt(f->n_dipendenti, kMaxStaff)) {
        draw_set_halign(fa_center);
        draw_text_ext(x, y + 235,
                      "You have no job applications. (Nobody wants to work in your factory!)", 40,
                      400);
        draw_set_halign(fa_left);
      }
    }
    xx = 1630;
    draw_text(xx - 350, y + 570 - 50, "Supply:");
    draw_text(xx - 350, y + 610 - 50, "Demand:");
    const double supply = f->offerta, demand = f->domanda;
    advise(stato, supply, demand);
    draw_text_ext(xx - 350, y + 650 - 50, stato, 30, 650);
    // The bars start at 1400 and use two pixels per unit, so a supply of 50 ends at 1500. Supply
    // and demand share this scale and can be compared by eye.
    draw_roundrect_colour(xx - 230, y + 570 - 40, xx - 230 + supply * 2, y + 570 - 50 + 30, violet,
                          violet, false);
    draw_roundrect_colour(xx - 230, y + 610 - 40, xx - 230 + demand * 2, y + 610 - 50 + 30,
                          marroncino, marroncino, false);
  }

  // An employee row shows the table's current skill and satisfaction.
  if (text == t::kDismiss && f) {
    // The index is the entry's place in the employee table. Skill and satisfaction are read again
    // in each drawn frame but the name is not, so a row matches its person only while the table
    // keeps its order. Candidate rows skip this and keep the values copied when they were made.
    const StaffRow& r = array_at(f->dipendente, index);
    soddisfazione = array_at(r, 3.0).num();
    talento = array_at(r, 1.0).num();
  }

  // The caption; the active sub-tab's sits lower.
  draw_set_colour(text_color);
  draw_set_font(fnt_text);
  draw_set_halign(fa_center);
  draw_text_transformed(x + w / 2, y + 7 + (truthy(select) ? 10 : 0), text, 1, 1, 0);
  draw_set_halign(fa_left);

  if (color == employee_row_colour()) {
    draw_set_colour(0);
    draw_text(x - 550, y + 10, nome);
    draw_stars(x, y, talento);
    // The backing bar is 100 pixels wide and the green one is as wide as the satisfaction value,
    // so 50 fills half of it.
    draw_roundrect_colour(x - 175, y + 15, x - 75, y + 35, 255, 255, false);
    draw_roundrect_colour(x - 175, y + 15, x - 175 + soddisfazione, y + 35,
                          merge_color(65280, 32768, 0.5), merge_color(65280, 32768, 0.4), false);
    if (index < 7) draw_line(x - 550, y + 65, x + 150, y + 65);
  }
  if (color == kCandidateRowColour) {
    draw_set_colour(0);
    draw_text(x - 550, y + 10, nome);
    draw_stars(x, y, talento);
    draw_set_halign(fa_center);
    draw_text(x - 130, y - 10, mv::string(distanza_casa) + "Km away");
    // The vehicle number doubles as the sprite's image number, so the pictures must follow the
    // order used in the hiring question: 0 bike, 1 petrol car, 2 train.
    draw_sprite_ext(spr_vehicle, veicolo, x - 130, y + 40, 0.25, 0.25, 0, kWhite, 1);
    draw_set_halign(fa_left);
    if (index < 7) draw_line(x - 550, y + 65, x + 150, y + 65);
  }
  draw_set_alpha(1);
}

}  // namespace game
