#include "game/walk/item.h"

#include <array>
#include <string_view>

#include "engine/runtime.h"
#include "base/value.h"
#include "game/globals.h"
#include "game/walk/level.h"
#include "game/walk/platform_player.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

constexpr int kWhite = 16777215;
constexpr int kCoalPicture = 120;

}  // namespace

int item_sprite(const std::string& name) {
  for (const ItemPicture& i : kItemPictures)
    if (name == i.name) return i.sprite;
  return -1;
}

void Item::on_create() {
  positive = 0;
  obj = "A piece of coal";
  time_preso = 0;
  r = 0;
  spr = kCoalPicture;
  alarm[1] = 1;  // the picture, once the level's creation code has named the item
  image_xscale = 0.65;
  image_yscale = 0.65;
}

void Item::on_alarm(int n) {
  if (n != 1) return;
  if (const int picture = item_sprite(obj); picture >= 0) spr = picture;  // else it keeps its own
}

void Item::on_step() {
  const Globals& g = globals();
  if (num_eq(g.pausa, 0)) y += g.s;
}

void Item::on_collision(Instance&) {
  // No pause test: an item met while the walk is already frozen still asks.
  Globals& g = globals();
  g.pausa = 1;
  g.testo_popup = obj + std::string(texts::kItemQuestionSuffix);
  pop = instance_create_layer(x, y, "oltre_sopra", pop_up);
  PopUp& p = the<PopUp>(pop);
  p.testo = g.testo_popup;
  p.tasto_ok_da_creare = 0;
  p.yes_no_da_creare = 1;
  p.positive = positive;
  PlatformPlayer& pp = the<PlatformPlayer>();
  pp.obj = obj;
  time_preso = pp.session_time;
  x = -9999;  // parked outside the room, so that a restore can bring it back
}

void Item::on_draw() {
  r += 2;
  draw_halo(x, y, r);
  if (draw_sprite_visible(spr, x, y, 0.45, 0.45, 0))
    draw_sprite_ext(spr, 0, x, y, 0.45, 0.45, 0, kWhite, 1);
}

}  // namespace game
