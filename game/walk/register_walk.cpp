#include "engine/object.h"
#include "game/walk/level.h"
#include "game/walk/platform_player.h"
#include "game/walk/water.h"

namespace game {

void register_walk_level();

// Registers the walk's object types.
void register_walk() {
  auto player = mv::object_def<PlatformPlayer>("platform_player");
  player.sprite = spr_walk_player;
  mv::register_object(player);
  auto sea = mv::object_def<Water>("water");
  sea.sprite = spr_sea;
  mv::register_object(sea);
  register_walk_level();  // the level pieces (items among them) and the rooms' code
}

}  // namespace game
