#include "engine/object.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/coast/terreno.h"

namespace game {

// Registers the coast game's object types. The room has no creation code of its own.
void register_coast() {
  mv::register_object(mv::object_def<CtrlCostruzioni>("ctrl_costruzioni"));
  auto plot = mv::object_def<Terreno>("terreno");
  plot.sprite = spr_terreno;
  mv::register_object(plot);
}

}  // namespace game
