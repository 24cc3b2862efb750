/*
 * Keeps the one Globals object, built at the first globals() call; a reset assigns over it, so
 * references stay valid.
 */
#include "game/globals.h"

namespace game {

Globals& globals() {
  static Globals g;
  return g;
}

bool variable_global_exists(const std::string& name) {
  if (name == "player_name") return globals().player_name_set;
  if (name == "player_location") return globals().player_location_set;
  return true;
}

void reset_globals() { globals() = Globals{}; }

}  // namespace game
