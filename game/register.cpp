#include "engine/object.h"
#include "game/objects.h"

namespace game {

void register_game() {
  // Object types register themselves here as their subsystems are built.
}

}  // namespace game
