#include "game/walk/water.h"

#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/globals.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {
constexpr int kWhite = 16777215;
}

void Water::on_create() {
  image_alpha = 0.5;
  image_blend = kSeaColour;
  pausa = 0;
  time = 0;
}

void Water::on_alarm(int n) {
  if (n == 0) pausa = 0;  // back to the normal rise
}

void Water::on_step() {
  const Globals& g = globals();
  if (!num_eq(g.pausa, 0)) return;  // the walk is frozen: the sea with it
  y -= 0.1;
  image_yscale += 0.01;
  if (num_eq(pausa, 1)) y += g.s;  // held back: it keeps pace with the level
  if (num_eq(pausa, 2)) {          // surging
    y -= g.s;
    image_yscale += 0.1;
  }
  // The sea line never sinks below 64 pixels above the room's bottom edge, and never
  // rises above the room's top: the run's result is measured up to there.
  if (y > room_height() - 64) y = room_height() - 64;
  if (y < 0) y = 0;
  if (num_eq(pausa, 2)) {
    time += 1;
    if (time > 10) {
      image_blend = image_blend == kSeaColour ? merge_color(kWhite, kSeaColour, 0.5) : kSeaColour;
      time = 0;
    }
  } else {
    image_blend = kSeaColour;
  }
}

void Water::on_draw() {}

void Water::on_draw_end() { draw_self(); }

}  // namespace game
