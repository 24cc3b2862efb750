#pragma once
// `platform_player`: the walk's player. Only the fields and alarms the shared widgets
// drive are declared so far; the walk fills in the rest.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class PlatformPlayer : public mv::Instance {
 public:
  static constexpr int kObject = platform_player;

  /// 0 while the walk runs; 1 once the run's result is shown; 2 once the end dialogue
  /// is over.
  double run_end = 0;
  /// Opacity of the walk's full-screen fade cover; a new pop-up clears it.
  double alpha_screen = 0;
  /// Name of the item last taken (chooses the explanation of alarm 2).
  std::string obj;

  // Alarms the widgets arm: 2 the item's explanation, 3 the retry question, 4 the
  // no-way-back notice, 6 the next story text.
};

}  // namespace game
