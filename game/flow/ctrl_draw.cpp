// The board controller's drawing: the right panel, the sea-level panel, the caption and
// the corner icon, then the year bar, the place panel and the player badge; and the
// draw-end pass with the board's fades and the "LOADING..." screen.
#include <algorithm>
#include <string>

#include "audio/audio.h"
#include "base/assets.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/flow/ctrl.h"
#include "game/flow/loading.h"
#include "game/rooms.h"
#include "game/widgets/soft_shadow.h"
#include "game/widgets/year_bar.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

constexpr int kFontText = 2;
constexpr int kFontHeading = 3;
constexpr int kSprColumnBase = 37;
constexpr int kSprColumn = 31;  // 0 the block, 1 the level cap
constexpr int kSprWater = 56;
constexpr int kSprCornerIcon = 79;
constexpr int kSprDefaultAvatar = 8;
constexpr int kGreyOverlayText = 4210752;
constexpr double kNameWidth = 115;  // a name's room in a row of the sea-level panel

// Replaces a cached surface by a fresh one, releasing the old.
int fresh_surface(int& id, int w, int h) {
  surface_free(id);
  id = surface_create(w, h);
  return id;
}

}  // namespace

void draw_player_name(double x, double y, const std::string& name, double width) {
  const double w = string_width(name);
  if (w <= width) {
    draw_text(x, y, name);
    return;
  }
  const double scale = width / w;
  draw_text_transformed(x, y + string_height(name) * (1 - scale) / 2, name, scale, scale, 0);
}

void Ctrl::on_draw() {
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  if (room() != rm_game) return;
  const double rw = room_width(), rh = room_height();

  // Right panel.
  draw_set_alpha(0.2);
  draw_rectangle_colour(rw - 412, 0, rw - 416, rh, c_black, c_black, c_black, c_black, false);
  draw_set_alpha(1);
  bck_gray = make_colour_rgb(157, 157, 157);
  bck_gray2 = make_colour_rgb(145, 145, 145);
  draw_rectangle_colour(rw - 412, 0, rw, rh, bck_gray, bck_gray2, bck_gray2, bck_gray, false);
  bck_ltgray = make_colour_rgb(196, 196, 196);
  bck_ltgray2 = make_colour_rgb(170, 170, 170);
  draw_rectangle_colour(rw - 412, rh - 210, rw, rh, bck_ltgray, bck_ltgray2, bck_ltgray2,
                        bck_ltgray, false);

  // Sea-level panel, drawn again when it is gone, when the current player's level has
  // changed or when the current player has changed.
  if (!surface_exists(surf) || !num_eq(livello_mare_giocatore[current_player], current_lv_mare) ||
      surf_player != current_player) {
    fresh_surface(surf, 635, 615);
    surf_player = current_player;
    surface_set_target(surf);
    draw_clear_alpha(c_white, 0);
    draw_rectangle_colour(0, 0, 635, 700, bck_ltgray, bck_ltgray2, bck_ltgray2, bck_ltgray, false);
    gpu_set_colorwriteenable(true, true, true, false);
    xx = 265;
    yy = 320;
    d = 1.25;
    draw_set_font(kFontText);
    bck = c_white;
    bck_sel = merge_colour(65280, 65535, 0.5);
    c_water = merge_colour(16776960, 16711680, 0.35);
    draw_set_colour(c_black);
    // Two pixels a point; less, for every column alike, when the tallest would take its
    // label (90 pixels above its top) out of the panel.
    double scale_um = 2;
    for (int pl = 1; pl <= 4; ++pl) {
      const double room_up = yy + (pl - 1) * 50 * d - 90;
      if (livello_mare_giocatore[pl] * scale_um > room_up)
        scale_um = room_up / livello_mare_giocatore[pl];
    }
    for (k = 0; k < 4; ++k) {
      const int pl = static_cast<int>(k) + 1;
      u = k * 50 * d;
      const double x0 = xx - u, y0 = yy + u;
      um = scale_um;
      lv_mare = livello_mare_giocatore[pl] * um;
      lv_incr = lv_mare - incremento_mare_giocatore[pl] * um;
      if (um < 2) {
        // Scaled heights land on the two-pixel steps of the blocks, so that the caps
        // and the label are drawn.
        lv_mare = 2 * mv::floor(lv_mare / 2);
        lv_incr = std::min(lv_mare, 2 * mv::floor(lv_incr / 2));
      }
      for (i = 0; i < lv_mare || num_eq(i, lv_mare); i += 2) {
        if (num_lt(i, 10)) {
          draw_sprite(kSprColumnBase, 0, x0, y0 - i);
        } else if (i < lv_incr || num_eq(i, lv_incr)) {
          draw_set_alpha(0.5);
          draw_sprite(kSprColumn, 0, x0, y0 - i);
          draw_set_alpha(0.075);
          draw_sprite(kSprWater, 0, x0, y0 - i);
          draw_set_alpha(1);
        }
        if (num_eq(i, lv_incr)) {
          draw_set_alpha(0.5);
          draw_sprite(kSprColumn, 1, x0, y0 - i);
          draw_set_alpha(1);
        }
        if (num_gt(i, lv_incr + 5)) {
          draw_set_alpha(0.5);
          draw_sprite(kSprColumn, 0, x0, y0 - i);
          draw_sprite_ext(kSprWater, 0, x0, y0 - i, 1, 1, 0, c_water, 0.075);
          draw_set_alpha(1);
        }
        if (num_eq(i, lv_mare) || num_eq(i, lv_mare - 1)) {
          draw_set_alpha(0.5);
          draw_sprite(kSprColumn, 1, x0, y0 - i);
          draw_set_alpha(1);
          draw_set_halign(fa_center);
          draw_set_valign(fa_top);
          draw_set_colour(c_black);
          draw_text_transformed(x0, y0 - i - 90, mv::string(livello_mare_giocatore[pl]) + "%",
                                0.85, 0.85, 0);
          draw_set_halign(fa_left);
        }
      }
      for (i = 0; i < 200; ++i) {
        draw_set_alpha(1 - i / 200);
        draw_set_colour(current_player == pl ? bck_sel : bck);
        draw_line(x0 + i, y0, x0 + i + 32, y0 - 32);
      }
      draw_set_colour(c_black);
      draw_set_alpha(0.25);
      draw_line_width(x0, y0, x0 + 180, y0, 3);
      draw_set_alpha(1);
      // The name stops short of the avatar (40 pixels wide, centred at x0 + 175).
      draw_player_name(x0 + 35, y0 - 33, nome_giocatore[pl], kNameWidth);
      draw_sprite_ext(avatar[pl], 0, x0 + 175, y0 - 16, 0.2, 0.2, 0, c_white, 1);
      draw_text(x0 + 200, y0 - 32, "+" + mv::string(incremento_mare_giocatore[pl]));
    }
    draw_set_colour(c_white);
    draw_line_width(40, 535, 510, 535, 2);
    draw_set_font(kFontHeading);
    draw_text_transformed(130, 540, "Sea level details", 0.6, 0.6, 0);
    draw_set_font(kFontText);
    draw_set_colour(c_black);
    gpu_set_colorwriteenable(true, true, true, true);
    surface_reset_target();
  }
  if (surface_exists(surf)) draw_surface_ext(surf, rw - 412, 0, 0.75, 0.75, 0, c_white, 1);

  // Caption under the player cards.
  draw_set_colour(c_white);
  draw_line_width(1665, 885, rw - 30, 885, 2);
  draw_set_font(kFontHeading);
  draw_text_transformed(1720, 890, "Go to others place", 0.45, 0.45, 0);
  draw_set_font(kFontText);
  draw_set_colour(c_black);

  // Corner icon, where a click opens the credits menu.
  draw_sprite_soft_shadow(corner_shadow, kSprCornerIcon, 0, 50, 50, 0.2, 0.2, {4, 0, 2, 0.05});
  draw_sprite_ext(kSprCornerIcon, 0, 50, 50, 0.2, 0.2, 0, c_white, 1);

  violet = make_colour_rgb(72, 40, 167);
  dkk_gray = make_colour_rgb(147, 147, 147);

  // Year bar.
  if (!surface_exists(bar_surf) || !num_eq(year_ctrl_update, _current_year)) {
    fresh_surface(bar_surf, 1375, 150);
    surface_set_target(bar_surf);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    const YearBarFill fill = draw_year_bar_picture(start_year, target_year, _current_year,
                                                   mv::string(mv::floor(_current_year)), violet, dkk_gray);
    u = fill.u;
    year_bar = fill.year_bar;
    year_ctrl_update = _current_year;
    surface_reset_target();
  }
  if (surface_exists(bar_surf)) {
    draw_surface_soft_shadow(bar_shadow, bar_surf, 200, 20, {4, 0, 2, 0.02});
    // Untinted: the colour in force here is the black of the bar's drawing, and the bar
    // drawn in it would be a black slab with its texts lost.
    draw_surface_ext(bar_surf, 200, 20, 1, 1, 0, c_white, draw_get_alpha());
  }

  // Place panel.
  draw_set_font(kFontHeading);
  location = loc_giocatore[current_player];
  w = string_width(location) * 0.75;
  if (w < 385) w = 385;
  draw_set_alpha(0.3);
  draw_roundrect_ext(1537 - w, 940, 1577, 1100, 50, 50, false);
  draw_set_alpha(1);
  if (!surface_exists(location_surf) ||
      !num_eq(livello_mare_giocatore[current_player], current_lv_mare) ||
      location_player != current_player) {
    fresh_surface(location_surf, static_cast<int>(w), 160);
    location_player = current_player;
    surface_set_target(location_surf);
    draw_clear_alpha(c_white, 0);
    draw_clear_alpha(c_white, 0);
    draw_set_colour(c_white);
    draw_set_halign(fa_right);
    draw_text_transformed(w, 15, location, 0.75, 0.75, 0);
    draw_line_width(w, 75, 0, 75, 4);
    perc_sub = livello_mare_giocatore[current_player];
    current_lv_mare = perc_sub;
    draw_set_font(kFontHeading);
    const std::string level = mv::string(perc_sub) + "%";
    ww = string_width(level) * 0.65;
    draw_set_colour(c_white);
    draw_roundrect_ext(w - 5, 85, w - ww - 20, 135, 20, 20, false);
    gpu_set_blendmode(bm_subtract);
    draw_set_colour(c_black);
    draw_text_transformed(w - 10, 87, level, 0.65, 0.65, 0);
    gpu_set_blendmode(bm_normal);
    draw_set_colour(c_white);
    draw_text_transformed(w - ww - 30, 92, "Submerged land:", 0.5, 0.5, 0);
    draw_set_halign(fa_left);
    surface_reset_target();
  }
  draw_surface_soft_shadow(location_shadow, location_surf, 1557 - w, 940, {3, 0, 1, 0.05});
  // Untinted, for the same reason: after the year bar the colour in force is black.
  draw_surface_ext(location_surf, 1557 - w, 940, 1, 1, 0, c_white, draw_get_alpha());
  draw_set_font(kFontText);

  // Player badge.
  // The badge's shadow: the default avatar and the place circle, 80 right and 50 up.
  {
    const double xo = sprite_get_xoffset(kSprDefaultAvatar), yo = sprite_get_yoffset(kSprDefaultAvatar);
    const double sw = sprite_get_width(kSprDefaultAvatar), sh = sprite_get_height(kSprDefaultAvatar);
    const ShadowArea area{std::min(-xo, 80.0 - 36), std::min(-yo, -50.0 - 36),
                          std::max(sw - xo, 80.0 + 36), std::max(sh - yo, -50.0 + 36)};
    badge_shadow.draw_black(150, rh - 150, area, {8, 0, 1, 0.05},
                            {double(kSprDefaultAvatar), xo, yo, sw, sh},
                            [](double px, double py, int col, double alpha) {
                              draw_sprite_ext(kSprDefaultAvatar, 0, px, py, 1, 1, 0, col, alpha);
                              draw_circle(px + 80, py - 50, 36, false);
                            });
  }
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_circle(230, rh - 200, 40, false);
  draw_circle(150, rh - 150, 105, false);
  draw_sprite_ext(avatar[current_player], 0, 150, rh - 150, 1, 1, 0, c_white, 1);
  draw_set_colour(make_colour_rgb(62, 199, 255));
  draw_circle(230, rh - 200, 36, false);
  draw_set_colour(c_black);
  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  draw_set_font(kFontText);
  draw_text_transformed(235, rh - 198, mv::string(pos_classifica_giocatore[current_player]) + "\u00B0",
                        1, 1, 0);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);

  // The backdrop and the panels above stay the same from frame to frame but for a change
  // of the year, a player or a level: the renderer may copy their picture rather than draw
  // them again, and draw only the cards, the buttons and what comes over them. While the
  // wheel spins it marks its own still layer, the dimmed board, further on.
  const Instance* wheel = Engine::get().first(ruota);
  if (!(wheel && num_eq(wheel->image_alpha, 1))) draw_mark_still_layer();
}

void Ctrl::on_draw_end() {
  const double rw = room_width(), rh = room_height();
  if (room() == rm_game) {
    if (screen_alpha > 0 && !num_eq(screen_alpha, 0) && truthy(in)) {
      screen_alpha -= 0.025;
      draw_set_alpha(screen_alpha);
      draw_rectangle_colour(0, 0, rw, rh, c_white, c_white, c_white, c_white, false);
      draw_set_alpha(1);
      if (screen_alpha < 0 || num_eq(screen_alpha, 0)) in = 0;
    }
    if (num_lt(screen_alpha, 1) && truthy(out)) {
      screen_alpha += 0.025;
      draw_set_alpha(screen_alpha);
      draw_rectangle_colour(0, 0, rw, rh, c_white, c_white, c_white, c_white, false);
      draw_set_alpha(1);
      if (screen_alpha > 1 || num_eq(screen_alpha, 1)) {
        out = 0;
        audio_stop_all();
        loading = 1;
        alarm[5] = 1;
      }
    }
  }
  if (truthy(loading)) draw_loading_screen(kGreyOverlayText);
}

void Ctrl::on_draw_gui_end() {}

}  // namespace game
