#pragma once
// `checkpoint`: a flag of the walk. The first touch plays its sound and hides it; ten
// steps later it saves the run to the checkpoint file and removes itself.
#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class Checkpoint : public mv::Instance {
 public:
  static constexpr int kObject = checkpoint;

  double preso = 0;  // 1 once the player has touched the flag

  void on_create() override;
  void on_step() override;
  void on_collision(mv::Instance& other) override;
  void on_alarm(int n) override;
};

}  // namespace game
