#pragma once
// `water`: the walk's sea. It rises while the walk runs; an item's answer sets its mode
// (held back or surging) and its alarm 0, armed when the item's explanation closes,
// returns it to normal.
#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class Water : public mv::Instance {
 public:
  static constexpr int kObject = water;

  /// The sea's own mode (not the global pause): 0 normal, 1 keeps pace with the level,
  /// 2 rises fast.
  double pausa = 0;
  double time = 0;  // steps towards the next blink while surging

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;      // nothing: the sea is drawn over the room in draw end
  void on_draw_end() override;
};

/// The sea's colour, and the lighter one it blinks to while surging.
inline constexpr int kSeaColour = 16776960;

}  // namespace game
