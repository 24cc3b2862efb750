#include "engine/object.h"
#include "game/flow/ctrl.h"
#include "game/flow/intro.h"
#include "game/flow/outro.h"
#include "game/flow/place_tasto.h"

namespace game {

void register_flow() {
  auto c = mv::object_def<Ctrl>("ctrl");
  c.persistent = true;
  mv::register_object(c);
  mv::register_object(mv::object_def<PlaceTasto>("place_tasto"));
  mv::register_object(mv::object_def<Intro>("intro"));
  mv::register_object(mv::object_def<Outro>("outro"));
  mv::register_creation_code("intro_room", [] {});
  mv::register_creation_code("end_room", [] {});
  mv::register_creation_code("game", [] {});
}

}  // namespace game
