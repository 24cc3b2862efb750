/*
 * Draws the loading screen and the white fade that leads from a mini-game back to the board. The
 * shorter overloads pass on the room's size. The caller owns alpha_screen and calls the fade once
 * per frame, starting from 0.
 */
#include "game/flow/loading.h"

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/flow/ctrl.h"
#include "game/rooms.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

void draw_loading_screen(int text_colour) {
  draw_loading_screen(text_colour, room_width(), room_height());
}

void draw_loading_screen(int text_colour, double rw, double rh) {
  draw_set_font(0);
  draw_set_colour(c_white);
  draw_rectangle(0, 0, rw, rh, false);
  draw_set_colour(text_colour);
  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  draw_text_transformed(rw / 2, rh / 2, "LOADING...", 1, 1, 0);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
}

void fade_back_to_board(double& alpha_screen) {
  fade_back_to_board(alpha_screen, room_width(), room_height());
}

void fade_back_to_board(double& alpha_screen, double rw, double rh) {
  audio_stop_all();
  alpha_screen += 0.01;
  draw_set_alpha(alpha_screen);
  draw_rectangle_colour(0, 0, rw, rh, c_white, c_white, c_white, c_white, false);
  draw_set_alpha(1);
  // The tolerant comparison matters because 0.01 added 95 times need not give exactly 0.95.
  if (!num_lt(alpha_screen, 0.95)) {
    each<Ctrl>([](Ctrl& c) {
      surface_free(c.surf);
      surface_free(c.bar_surf);
      surface_free(c.location_surf);
    });
    // Alpha is already back at 1, so this screen is opaque and hides the fade. 4210752 is
    // 0x404040, or 64 in each channel.
    draw_loading_screen(4210752, rw, rh);  // dark grey
  }
  if (!num_lt(alpha_screen, 1)) {
    audio_stop_all();
    draw_texture_flush();
    room_goto(rm_game);
  }
}

}  // namespace game
