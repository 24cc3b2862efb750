#pragma once
// `tasto_dipendente`: a staff or candidate row of the factory (and the two sub-tab
// buttons), and the builders of the staff panel.
#include <string>

#include "engine/instance.h"
#include "base/maths.h"
#include "game/objects.h"

namespace game {

/// The employee rows' colour (the row's default).
inline int employee_row_colour() { return mv::merge_color(128, 255, 0.25); }
/// The candidate rows' colour.
inline constexpr int kCandidateRowColour = 32768;

class TastoDipendente : public mv::Instance {
 public:
  static constexpr int kObject = tasto_dipendente;

  std::string text = "Dismiss";          // "Dismiss" (employee) or "Hire" (candidate)
  int color = employee_row_colour();
  int text_color = 0xFFFFFF;             // caption colour
  double select = 0;                     // a sub-tab: 1 while its list is on show
  std::string nome = "Bob";
  double talento = 3;
  double soddisfazione = 50;
  double distanza_casa = 0;
  double veicolo = 0;
  double co2_km_anno = 30;
  double eta = 18;
  double index = 0;                      // the row's number in its table

  // Interface
  double scale = 0.5;
  int violet = 0, dkk_gray = 0, marroncino = 0;
  double xx = 0;            // the supply and demand bars' base (active sub-tab)
  std::string stato;        // the advice under the bars (active sub-tab)
  std::string gender, gender2, nome_veicolo;  // the hiring question's words
  int pop = mv::noone;      // the question just opened
  int snd = -1;             // the tab sound just started
  int d = mv::noone;        // the row just made
  double i = 0;

  void on_create() override;
  void on_left_pressed() override;
  void on_draw() override;
};

class CtrlFabbrica;

// The staff panel's builders. Every row of table row i stands at (1830, 350 + 80 (i - 1))
// on "Interface", its depth lowered by `depth_drop` below the layer's so that it is drawn
// over the panel the active sub-tab draws.

/// The two sub-tab buttons ("Employee list" active) and the employee rows, made in the
/// controller's context: it keeps the sub-tabs' ids in `assunti` and `assumi`.
void make_staff_panel(CtrlFabbrica& f);
/// The shapes under an active sub-tab's texts: its box with its shadow, and the panel
/// under both sub-tabs joined to it, with their shadows. Leaves white and the alpha at 1.
void draw_sub_tab_panel(const TastoDipendente& tab);
/// Destroys every employee and candidate row; the white sub-tab buttons stay.
void remove_staff_rows();
/// One employee row per row of `dipendente` (1 to `n_dipendenti`); `with_vehicle` also
/// copies the vehicle column. Run in the controller's context: its `i` is the loop counter
/// and its `d` the row made last.
void make_employee_rows(CtrlFabbrica& f, double depth_drop, bool with_vehicle = true);
/// One candidate row ("Hire", green) per row of `candidato` (1 to `n_candidati`), in the
/// controller's context as above.
void make_candidate_rows(CtrlFabbrica& f, double depth_drop);
/// The same, run in another instance's context, whose own counter and last row are given.
void make_employee_rows(CtrlFabbrica& f, double depth_drop, bool with_vehicle, double& i, int& d);
void make_candidate_rows(CtrlFabbrica& f, double depth_drop, double& i, int& d);

}  // namespace game
