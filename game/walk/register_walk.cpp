#include "engine/object.h"
#include "game/walk/item.h"
#include "game/walk/platform_player.h"
#include "game/walk/water.h"

namespace game {

void Water::on_alarm(int n) {
  if (n == 0) pausa = 0;  // back to the normal rise
}

// Registers the walk's object types.
void register_walk() {
  mv::register_object(mv::object_def<PlatformPlayer>("platform_player"));
  mv::register_object(mv::object_def<Water>("water"));
  mv::register_object(mv::object_def<Item>("item"));
}

}  // namespace game
