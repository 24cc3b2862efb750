#include "engine/object.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/coast/terreno.h"

namespace game {

void CtrlCostruzioni::on_alarm(int n) {
  if (n == 5) {  // the fund card stops flashing
    serve_soldi = 0;
    sup = 1;
    salpha = 0.5;
  }
}

// Registers the coast game's object types.
void register_coast() {
  mv::register_object(mv::object_def<CtrlCostruzioni>("ctrl_costruzioni"));
  mv::register_object(mv::object_def<Terreno>("terreno"));
}

}  // namespace game
