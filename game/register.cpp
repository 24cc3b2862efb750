/*
 * Gathers the registration functions of the game's parts into one call, then gives the engine
 * reset_globals as a hook, so a restart restores the initial values.
 */
#include "engine/object.h"
#include "game/globals.h"
#include "game/objects.h"

namespace game {

void register_flow();
void register_widgets();
void register_challenges();
void register_walk();
void register_factory();
void register_coast();
void register_devtools();

void register_game() {
  register_flow();
  register_widgets();
  register_challenges();
  register_walk();
  register_factory();
  register_coast();
  register_devtools();
  mv::set_game_hooks({.reset_globals = reset_globals});
}

}  // namespace game
