// The mute icon grows in while the master gain is 0 and shrinks away otherwise.
#include "game/widgets/ico_snd.h"

#include <cmath>

#include "audio/audio.h"
#include "base/value.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

void IcoSnd::on_create() {
  image_xscale = 0;
  image_yscale = 0;
  image_alpha = 0;
}

void IcoSnd::on_step() {
  // A gain below 1e-05 counts as silence; 1e-05 itself is sound.
  if (std::fabs(audio_get_master_gain(0)) < kEpsilon) {
    if (num_lt(image_xscale, 0.15)) image_xscale += 0.01;
    image_yscale = image_xscale;
    if (num_lt(image_alpha, 1)) image_alpha += 0.1;
  } else {
    if (num_gt(image_xscale, 0)) image_xscale -= 0.01;
    image_yscale = image_xscale;
    if (num_gt(image_alpha, 0)) image_alpha -= 0.1;
  }
}

// Over everything the draw pass drew.
void IcoSnd::on_draw_end() { draw_self(); }

}  // namespace game
