#pragma once
// `ico_snd`: the mute icon, shown while the master gain is 0.
#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class IcoSnd : public mv::Instance {
 public:
  static constexpr int kObject = ico_snd;

  void on_create() override;
  void on_step() override;
  void on_draw_end() override;
};

}  // namespace game
