#pragma once
// `water`: the walk's sea. The item answers set its mode; its alarm 0 (armed by the
// closing of an item's explanation) returns it to normal.
#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class Water : public mv::Instance {
 public:
  static constexpr int kObject = water;

  /// The sea's own mode (not the global pause): 0 normal, 1 keeps pace with the level,
  /// 2 rises fast.
  double pausa = 0;

  void on_alarm(int n) override;
};

}  // namespace game
