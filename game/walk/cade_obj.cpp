/*
 * Drives the platform through `cadi`: on_step triggers it and sets alarm 0, the alarm starts the
 * fall, and on_step then moves it. Creation and restore share arm() for the reset.
 */
#include "game/walk/cade_obj.h"

#include "audio/audio.h"
#include "engine/collision.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/globals.h"
#include "game/walk/level.h"
#include "game/walk/platform_player.h"
#include "game/walk/water.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

void CadeObj::on_create() {
  arm();
  depth = kTerrainDepth;
}

void CadeObj::rearm() {
  arm();
  solid = true;
}

void CadeObj::arm() {
  cadi = 0;
  g = 0;
  sprite_index = spr_cade;
  contact = 0;
}

void CadeObj::on_step() {
  const Globals& gl = globals();
  if (!num_eq(gl.pausa, 0)) return;
  y += gl.s;
  // Triggered by a player within 5 pixels and higher up; only an armed platform reacts.
  if (!num_gt(distance_to_object(platform_player), 5) &&
      num_lt(the<PlatformPlayer>().y, y) && num_eq(cadi, 0)) {
    // Leaving 0 also keeps a player who stays near from setting the alarm back to 30 at each step.
    cadi = 1;
    alarm[0] = 30;
  }
  if (num_eq(cadi, 2)) {
    // Moves before speeding up: above the sea the first falling steps add 0, 0.5, then 1.
    y += g;
    const double sea = the<Water>().y;
    g += num_lt(y, sea) ? 0.5 : 0.25;  // slower once in the water
    if (num_gt(y, sea) && num_eq(contact, 0)) {
      // The gain needs the speed before the cut below: at g = 15 it is 0.5, and the fall goes on
      // at 1.5.
      audio_sound_gain(snd_splash, g / 30, 0);
      audio_sound_pitch(snd_splash, random_range(0.9, 1.1));
      audio_play_sound(snd_splash, 1, false);
      g /= 10;
      contact = 1;
    }
  }
}

void CadeObj::on_alarm(int n) {
  if (n != 0) return;
  cadi = 2;
  solid = false;  // the player no longer rests on it
  audio_sound_pitch(snd_crack, random_range(0.6, 1.4));
  audio_play_sound(snd_crack, 1, false);
}

void CadeObj::on_draw() {
  if (draw_sprite_visible(spr_grass, x, y - 16, 1, 1, 0)) draw_sprite(spr_grass, 0, x, y - 16);
}

}  // namespace game
