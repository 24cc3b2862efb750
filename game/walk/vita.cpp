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
  constexpr int kWhite = 16777215;
  r += 2;
  gpu_set_blendmode(bm_add);
  draw_sprite_ext(spr_halo, 0, x, y, 0.35, 0.35, r, kWhite, 0.2);
  draw_sprite_ext(spr_halo, 0, x, y, 0.45, 0.45, -0.75 * r, kWhite, 0.2);
  gpu_set_blendmode(bm_normal);
  draw_self();
}

}  // namespace game
