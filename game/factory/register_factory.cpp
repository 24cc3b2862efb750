#include "engine/object.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_dipendente.h"
#include "game/factory/tasto_scelta.h"

namespace game {

// Registers the factory's object types.
void register_factory() {
  mv::register_object(mv::object_def<CtrlFabbrica>("ctrl_fabbrica"));
  mv::register_object(mv::object_def<TastoDipendente>("tasto_dipendente"));
  mv::register_object(mv::object_def<TastoScelta>("tasto_scelta"));
}

}  // namespace game
