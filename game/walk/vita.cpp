/*
 * Moves a pickup down with the level and, on a collision, adds one to the global life count that
 * the death fade spends.
 */
#include "game/walk/vita.h"

#include "audio/audio.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/globals.h"
#include "game/walk/level.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

void Vita::on_create() {
  image_xscale = 0.4;
  image_yscale = 0.4;
  r = 0;
}

void Vita::on_step() {
  const Globals& g = globals();
  if (num_eq(g.pausa, 0)) y += g.s;
}

void Vita::on_collision(Instance&) {
  globals().life += 1;
  audio_play_sound(snd_vita, 1, false);
  instance_destroy();
}

void Vita::on_draw() {
  // Advanced per draw, not per step, so the halos keep turning while pausa stops the scroll.
  r += 2;
  draw_halo(x, y, r);
  if (draw_sprite_visible(sprite_index, x, y, image_xscale, image_yscale, image_angle)) draw_self();
}

}  // namespace game
