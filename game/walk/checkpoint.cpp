#include "game/walk/checkpoint.h"

#include "audio/audio.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/globals.h"
#include "game/walk/level.h"
#include "game/walk/platform_player.h"

using namespace mv;

namespace game {

void Checkpoint::on_create() { preso = 0; }

void Checkpoint::on_step() {
  const Globals& g = globals();
  if (num_eq(g.pausa, 0)) y += g.s;
  visible = !(preso > 0.5);
}

void Checkpoint::on_collision(Instance&) {
  if (!num_eq(preso, 0)) return;  // touched already: the save is on its way
  Globals& g = globals();
  g.s_mem = g.s;
  audio_play_sound(snd_checkpoint, 1, false);
  alarm[0] = 10;
  preso = 1;
}

void Checkpoint::on_alarm(int n) {
  if (n != 0) return;
  PlatformPlayer& pp = the<PlatformPlayer>();
  if (walk_save_checkpoint(pp)) {  // a figure fallen in the meantime keeps the last save
    globals().s_mem = globals().s;
    pp.chk_session_time = pp.session_time;
  }
  instance_destroy();
}

}  // namespace game
