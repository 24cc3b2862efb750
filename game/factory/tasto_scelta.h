#pragma once
// `tasto_scelta`: a choice button of the factory's energy and product tabs. Declared so
// far only as an object that exists; the factory fills it in.
#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class TastoScelta : public mv::Instance {
 public:
  static constexpr int kObject = tasto_scelta;

  double index = 0;  // 1 or 2: the option it stands for
};

}  // namespace game
