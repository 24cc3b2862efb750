#pragma once
// `tasto_categoria`: a category tab of the factory's panel (0 staff, 1 energy choices,
// 2 product choices). The factory's start-up creates the three tabs and sets `index`;
// the yearly step re-runs the left press of an open choice tab when a new offer arrives.
#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class TastoCategoria : public mv::Instance {
 public:
  static constexpr int kObject = tasto_categoria;

  double index = 0;   // 0 staff, 1 energy choices, 2 product choices
  double select = 0;  // 1 on the tab on show
};

}  // namespace game
