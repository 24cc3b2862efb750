#pragma once
// `ctrl_costruzioni`: the coast game's controller. Only the state the shared widgets read
// and write is declared so far; the coast game fills in the rest.
#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class CtrlCostruzioni : public mv::Instance {
 public:
  static constexpr int kObject = ctrl_costruzioni;

  double soldi = 500;        // the municipal fund
  double serve_soldi = 0;    // 1 while the fund card flashes for lack of money
  double sup = 0, salpha = 0;  // the fund card's flashing state
  /// 1 once the end text has been read: the end fade starts when no pop-up is open.
  double challenge_end = 0;

  // Alarms the widgets arm: 1 the next tutorial pop-up, 5 the end of the flashing.
  void on_alarm(int n) override;
};

}  // namespace game
