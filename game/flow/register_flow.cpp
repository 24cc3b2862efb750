#include "engine/object.h"
#include "game/flow/ctrl.h"
#include "game/flow/intro.h"
#include "game/flow/outro.h"
#include "game/flow/place_tasto.h"
#include "game/globals.h"
#include "gfx/draw.h"

namespace game {

namespace {

// The shell rooms start from the default avatar and the name placeholder, and switch the
// engine's drawing of the application surface back on (the walk switches it off).
void shell_room_code() {
  Globals& g = globals();
  g.your_avatar = 8;
  g.player_name = "<name>";
  g.player_name_set = true;
  mv::application_surface_draw_enable(true);
}

}  // namespace

void register_flow() {
  auto c = mv::object_def<Ctrl>("ctrl");
  c.persistent = true;
  mv::register_object(c);

  // The card's sprite is a one-pixel box with its origin at the top-left corner, which
  // the card scales to its click area.
  auto card = mv::object_def<PlaceTasto>("place_tasto");
  card.sprite = spr_pixel;
  mv::register_object(card);

  auto in = mv::object_def<Intro>("intro");
  in.sprite = spr_intro_logo;
  mv::register_object(in);

  mv::register_object(mv::object_def<Outro>("outro"));

  mv::register_creation_code("intro_room", shell_room_code);
  mv::register_creation_code("end_room", shell_room_code);
  mv::register_creation_code("game", [] { mv::application_surface_draw_enable(true); });
}

}  // namespace game
