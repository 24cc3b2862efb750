#pragma once
// `vita`: an extra life. It scrolls with the level and turns two halos; a touch gives a
// life and removes it for the rest of the walk.
#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class Vita : public mv::Instance {
 public:
  static constexpr int kObject = vita;

  double r = 0;  // angle of the halos

  void on_create() override;
  void on_step() override;
  void on_collision(mv::Instance& other) override;
  void on_draw() override;
};

}  // namespace game
