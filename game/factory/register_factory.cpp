#include "engine/object.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_categoria.h"
#include "game/factory/tasto_dipendente.h"
#include "game/factory/tasto_scelta.h"

namespace game {

// Registers the factory's object types. The tabs, the staff widgets and the choice
// buttons take the one-pixel sprite scaled to their box as the area a press reaches.
void register_factory() {
  mv::register_object(mv::object_def<CtrlFabbrica>("ctrl_fabbrica"));
  auto staff = mv::object_def<TastoDipendente>("tasto_dipendente");
  staff.sprite = spr_pixel;
  mv::register_object(staff);
  auto choice = mv::object_def<TastoScelta>("tasto_scelta");
  choice.sprite = spr_pixel;  // the click area is the box scaled to 250 x 50
  mv::register_object(choice);
  auto tab = mv::object_def<TastoCategoria>("tasto_categoria");
  tab.sprite = spr_pixel;
  mv::register_object(tab);
}

}  // namespace game
