#pragma once
// `ctrl_fabbrica`: the factory's controller. Only the state the shared widgets read and
// write is declared so far; the factory fills in the rest.
#include <vector>

#include "engine/instance.h"
#include "engine/value.h"
#include "game/objects.h"

namespace game {

/// One staff or candidate row: [0] name (text), [1] skill 1 to 5, [2] home distance in
/// km, [3] job satisfaction 0 to 100, [4] age, [5] commute vehicle (0 bike, 1 petrol car,
/// 2 train).
using StaffRow = std::vector<mv::Value>;
/// A staff table: rows from 1; row 0 is never read.
using StaffTable = std::vector<StaffRow>;

class CtrlFabbrica : public mv::Instance {
 public:
  static constexpr int kObject = ctrl_fabbrica;

  StaffTable dipendente = StaffTable(1);  // employees, rows 1..n_dipendenti
  StaffTable candidato = StaffTable(1);   // job candidates, rows 1..n_candidati
  double n_dipendenti = 0;
  double n_candidati = 0;
  double totale_costi = 0;       // costs of the current year
  double co2 = 0;                // kg emitted since the start
  double offerta = 0;            // monthly production
  double talento_medio = 0;      // average skill of the staff
  double qualita_prodotto = 10;  // product quality
  /// 1 once an end text has been read: the end fade starts when no pop-up is open.
  double challenge_end = 0;

  // Alarms the widgets arm: 1 the next tutorial pop-up, 2 the monthly tick.
};

}  // namespace game
