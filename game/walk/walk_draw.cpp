// The walk's drawing: the figure (draw), the lives and the year bar in room space (draw
// end), and the screen pass (draw GUI): the strip below the sea line of the room image,
// which is on the screen already, drawn again through the wave shader, the on-screen keys
// and the two fades.
#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/widgets/year_bar.h"
#include "game/flow/ctrl.h"
#include "game/flow/loading.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "game/walk/platform_player.h"
#include "game/walk/walk_run.h"
#include "game/walk/water.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "game/widgets/texts.h"
#include "game/widgets/wave_shader.h"
#include "gfx/draw.h"
#include "base/system.h"
#include "platform/window.h"

using namespace mv;
namespace t = game::texts;

namespace game {

using namespace walk;

namespace {

constexpr int kBarWidth = 1375, kBarHeight = 150;

bool num_ge(double a, double b) { return a > b || num_eq(a, b); }

/// The year bar's picture, drawn onto its surface.
void draw_year_bar(PlatformPlayer& p) {
  surface_set_target(p.bar_surf);
  const YearBarFill fill = draw_year_bar_picture(p.start_year, p.target_year, p._current_year,
                                                 mv::string(p._current_year), p.violet, p.dkk_gray);
  p.u = fill.u;
  p.year_bar = fill.year_bar;
  p.year_ctrl_update = p._current_year;
  surface_reset_target();
}

struct KeyPlace {
  double left;  // in thousandths of the GUI width
  double rotation;
};
constexpr KeyPlace kKeys[] = {{50, 180}, {250, 0}, {800, 90}};

void draw_onscreen_keys(const PlatformPlayer& p) {
  const double wu = p.wu, hu = p.hu;
  const double top = 720 * hu, bottom = 720 * hu + 200 * hu, kw = 125 * wu;
  // The left key's fill and outer outline stop one pixel short on the far edges.
  auto far = [](int k) { return k == 0 ? 0.0 : 1.0; };
  draw_set_alpha(0.5);
  draw_set_colour(c_black);
  for (int k = 0; k < 3; ++k) {
    const double x = kKeys[k].left * wu;
    draw_rectangle(x - 1, top - 1, x + kw + far(k), bottom + far(k), false);
  }
  draw_set_alpha(1);
  draw_set_colour(c_white);
  for (int k = 0; k < 3; ++k) {
    const double x = kKeys[k].left * wu;
    draw_rectangle(x, top, x + kw, bottom, true);
    draw_rectangle(x - 1, top - 1, x + kw + far(k), bottom + far(k), true);
  }
  draw_set_colour(c_white);
  for (const KeyPlace& k : kKeys)
    draw_sprite_ext(spr_arrow, 0, k.left * wu + 62.5 * wu, top + 100 * hu + 1, 1, 1, k.rotation,
                    c_black, 0.5);
  for (const KeyPlace& k : kKeys)
    draw_sprite_ext(spr_arrow, 0, k.left * wu + 62.5 * wu, top + 100 * hu, 1, 1, k.rotation,
                    c_white, 1);
  draw_set_alpha(1);
  draw_set_colour(c_white);
}

/// A part of the application surface, copied as it is (not tinted by the draw colour).
void copy_app_surface(double top, double w, double h) {
  const int col = draw_get_colour();
  const double alpha = draw_get_alpha();
  draw_set_colour(c_white);
  draw_set_alpha(1);
  draw_surface_part(application_surface, 0, top, w, h, 0, top);
  draw_set_colour(col);
  draw_set_alpha(alpha);
}

/// Blackens the screen outside the room's width and below `bottom`: the parts of the room
/// image that the screen pass does not show.
void hide_outside_strips(double rw, double bottom) {
  const double sw = kCanvasWidth, sh = kCanvasHeight;
  if (rw >= sw && bottom >= sh) return;
  const int col = draw_get_colour();
  const double alpha = draw_get_alpha();
  draw_set_colour(c_black);
  draw_set_alpha(1);
  if (bottom < sh) draw_rectangle(0, std::max(bottom, 0.0), sw, sh, false);
  if (rw < sw && bottom > 0) draw_rectangle(std::max(rw, 0.0), 0, sw, std::min(bottom, sh), false);
  draw_set_colour(col);
  draw_set_alpha(alpha);
}

void end_fade(PlatformPlayer& p) {
  p.death = 0;
  fade_back_to_board(p.alpha_screen);
  // Once the loading screen shows, the rest of the walk's frame is drawn centred vertically,
  // as it always has been.
  if (num_ge(p.alpha_screen, 0.95)) draw_set_valign(fa_middle);
}

void death_fade(PlatformPlayer& p) {
  Globals& g = globals();
  p.alpha_screen += 0.01;
  audio_sound_pitch(snd_music, 1 - p.alpha_screen);
  draw_set_alpha(p.alpha_screen);
  draw_rectangle_colour(0, 0, room_width(), room_height(), c_black, c_black, c_black, c_black,
                        false);
  draw_set_alpha(1);
  if (!num_ge(p.alpha_screen, 1)) return;
  g.life = std::max(0.0, g.life - 1);
  if (num_ge(g.life, 1)) {
    walk_restore_checkpoint(p);
    return;
  }
  // No life left: the fade is over for good, so the closing dialogue's gaps without a
  // pop-up do not run it again.
  p.death = 0;
  if (num_eq(p.run_end, 0)) {  // game over
    instance_destroy(pop_up);
    instance_destroy(tasto);
    g.testo_popup = std::string(t::kGameOverPrefix) + g.player_location + " has risen by 20%";
    open_popup(p, 250);
    g.pausa = 1;
    g.challenge_result = 20;
    g.challenge = 1;
    p.run_end = 1;
  }
}

}  // namespace

void PlatformPlayer::on_draw() {
  draw_sprite_ext(static_cast<int>(status), std::trunc(animation), x, y, 0.15 * dir, 0.12, angle,
                  c_white, 1);
}

void PlatformPlayer::on_draw_end() {
  Globals& gl = globals();
  if (!num_eq(gl.pausa, 0)) return;
  session_time += 1;
  for (i = 0; num_lt(i, gl.life); i += 1)
    draw_sprite_ext(spr_life, 0, 75 + 75 * i, 75, 0.35, 0.35, 0, c_white, 1);
  violet = make_colour_rgb(72, 40, 167);
  dkk_gray = make_colour_rgb(147, 147, 147);
  bool redraw = false;
  if (!surface_exists(bar_surf)) {
    bar_surf = surface_create(kBarWidth, kBarHeight);
    redraw = true;
  }
  if (redraw || !num_eq(year_ctrl_update, _current_year)) {
    draw_year_bar(*this);
    bar_shadow.invalidate();
  }
  if (surface_exists(bar_surf)) {
    const double by = room_height() - 160;
    // A soft dark rim of faint black copies, composed once for each picture of the bar.
    draw_surface_soft_shadow(bar_shadow, bar_surf, 325, by);
    i = 360;  // where the loop of copies drawn one by one left its counter
    draw_surface_ext(bar_surf, 325, by, 1, 1, 0, c_white, 1);
  }
}

void PlatformPlayer::on_room_end() {
  surface_free(bar_surf);
  bar_surf = -4;
  bar_shadow.free();
}

void PlatformPlayer::on_draw_gui() {
  Globals& gl = globals();
  var_time_var += 0.04;
  if (num_eq(gl.pausa, 0)) yspan += gl.s;

  const double rw = room_width(), rh = room_height();
  const Water* sea = first<Water>();
  // Without a sea the whole room is above the sea line.
  const double sea_line = sea ? sea->y : rh;
  const double band = sea ? sea->sprite_height() * sea->image_yscale : 0;

  // The room image is on the screen already (copied as it is); only the strip below the
  // sea line is drawn again, through the shader. What lies outside the two strips, below
  // the sea's strip and right of the room, stays black.
  wave_shader_set(*this, shd_wave);
  copy_app_surface(sea_line, rw, band);
  shader_reset();
  hide_outside_strips(rw, sea_line + band);

  if (num_eq(gl.pausa, 0) && walk_touch_system()) draw_onscreen_keys(*this);

  if (num_eq(run_end, 2) && !instance_exists(pop_up)) end_fade(*this);
  if (num_eq(death, 1) && !instance_exists(pop_up)) death_fade(*this);
}

}  // namespace game
