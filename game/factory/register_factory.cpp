#include "engine/object.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_categoria.h"
#include "game/factory/tasto_dipendente.h"
#include "game/factory/tasto_scelta.h"

namespace game {

// Registers the factory's object types.
void register_factory() {
  mv::register_object(mv::object_def<CtrlFabbrica>("ctrl_fabbrica"));
  mv::register_object(mv::object_def<TastoDipendente>("tasto_dipendente"));
  auto choice = mv::object_def<TastoScelta>("tasto_scelta");
  choice.sprite = spr_pixel;  // the click area is the box scaled to 250 x 50
  mv::register_object(choice);
  mv::register_object(mv::object_def<TastoCategoria>("tasto_categoria"));
}

}  // namespace game
