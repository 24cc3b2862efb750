#pragma once
// `tasto_dipendente`: a staff or candidate row of the factory (and the two sub-tab
// buttons). Only the fields the shared widgets read and write are declared so far.
#include <string>

#include "engine/instance.h"
#include "engine/maths.h"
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
};

}  // namespace game
