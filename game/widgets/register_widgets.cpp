#include "engine/object.h"
#include "game/objects.h"
#include "game/widgets/ico_snd.h"
#include "game/widgets/input_text_mask.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"

namespace game {

// Registers the shared widgets.
void register_widgets() {
  auto button = mv::object_def<Tasto>("tasto");
  button.sprite = spr_pixel;  // the click area is the scaled one-pixel box
  mv::register_object(button);
  mv::register_object(mv::object_def<PopUp>("pop_up"));
  auto field = mv::object_def<InputTextMask>("input_text_mask");
  field.sprite = spr_pixel;
  mv::register_object(field);
  auto icon = mv::object_def<IcoSnd>("ico_snd");
  icon.sprite = spr_ico_snd;
  mv::register_object(icon);
}

}  // namespace game
