#pragma once
// `cade_obj`: a falling platform. It scrolls with the level; once the player comes within
// 5 pixels of it from above it is triggered, and 30 steps later it cracks, stops being
// solid and drops, more slowly once it has passed the sea line.
#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class CadeObj : public mv::Instance {
 public:
  static constexpr int kObject = cade_obj;

  double cadi = 0;     // 0 armed, 1 triggered, 2 falling
  double g = 0;        // fall speed, pixels per step
  double contact = 0;  // 1 once it has splashed into the sea

  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_draw() override;

  /// Back to armed and solid (the restore after a lost life); a pending alarm stays.
  void rearm();

 private:
  void arm();  // armed, still and whole, not yet in the sea
};

}  // namespace game
