/*
 * Draws a player card from cached surfaces and handles the switch to another player. on_step
 * builds three surfaces whenever they are missing, and on_draw composes them with live data from
 * Ctrl. The card's picture is fixed when its surface is built, so a press does not change the
 * index of existing cards: it destroys them all and creates three new ones, each given its index
 * before its first step.
 */
#include "game/flow/place_tasto.h"

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/flow/ctrl.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

constexpr int kSndClick = 15;
constexpr int kSprDefaultAvatar = 8;
constexpr int kFontText = 2;
constexpr int kFontHeading = 3;
// The picture of each player's place.
constexpr int kPlacePicture[5] = {-1, 60, 101, 77, 75};

}  // namespace

void PlaceTasto::on_pre_create() {}

void PlaceTasto::on_create() {
  index = 0;
  player_name = "Javelin";
  location_name = "Chalastra Plain, GR";
  leaderboard_place = 0;
  surf = mask_surf = shadow_surf = -4;
  // These match the right and bottom edges that on_draw gives the card, x + 295 and y + 105.
  image_xscale = 295;
  image_yscale = 105;
}

void PlaceTasto::on_destroy() {
  // The card's cached pictures die with it.
  surface_free(surf);
  surface_free(mask_surf);
  surface_free(shadow_surf);
  // Back to the value on_create sets, so no handle to a freed surface is left behind.
  surf = mask_surf = shadow_surf = -4;
  card_shadow.free();
}

// Leaving the board room ends the card without its destroy handler.
void PlaceTasto::on_room_end() { on_destroy(); }

void PlaceTasto::on_step() {
  Ctrl& ctl = the<Ctrl>();
  // The range test guards the array access: index is 0 from on_create until the creator sets it.
  if (index >= 1 && index <= 4) leaderboard_place = ctl.pos_classifica_giocatore[index];

  if (!surface_exists(mask_surf)) {
    // Subtracting the rounded rectangle cuts a transparent hole into opaque black. Subtracting
    // this mask from the picture later clears everything outside the hole, so the mask has to be
    // built first.
    mask_surf = surface_create(301, 101);
    surface_set_target(mask_surf);
    draw_clear_alpha(c_black, 1);
    gpu_set_blendmode(bm_subtract);
    draw_roundrect_ext(3, 3, 297, 97, 18, 18, false);
    gpu_set_blendmode(bm_normal);
    surface_reset_target();
  }

  if (!surface_exists(surf)) {
    surf = surface_create(301, 101);
    surface_set_target(surf);
    draw_clear_alpha(c_black, 1);
    for (int k = 1; k <= 4; ++k)
      if (index == k) draw_sprite_ext(kPlacePicture[k], 0, -15, -50, 0.2, 0.2, 0, c_white, 1);
    gpu_set_blendmode(bm_subtract);
    draw_surface(mask_surf, 0, 0);
    gpu_set_blendmode(bm_normal);
    draw_set_colour(c_white);
    draw_roundrect_ext(0, 50, 30, 100, 30, 30, false);
    for (i = 15; i < 250; i += 1) {
      // i is a double, so i / 250 is a true fraction; an integer would give 0 all along. Alpha
      // starts at 1.269 for i = 15, drops below 1 from i = 65 and ends near 0.005, giving a solid
      // left part that fades to the right.
      draw_set_alpha((1 - i / 250) * 1.35);
      draw_line(i, 30, i + 60, 100);
    }
    draw_set_alpha(1);
    // Fills the corner to the left of the first slanted line, which runs from (15, 30) to (75,
    // 100).
    draw_rectangle(15, 30, 75, 100, false);
    surface_reset_target();
    // The card keeps its place's picture (an 8 MB texture) in its surface.
    if (index >= 1 && index <= 4) sprite_flush(kPlacePicture[index]);
  }

  if (!surface_exists(shadow_surf)) {
    shadow_surf = surface_create(360, 150);
    surface_set_target(shadow_surf);
    draw_clear_alpha(c_white, 0);
    draw_set_colour(c_black);
    // These shapes repeat the card's outline before the 0.85 scale. The badge at x 102 lands on
    // 102 x 0.85 - 11 = 75.7, as in on_draw, while its y lands on 21.7 rather than 20, so the
    // shadow falls slightly lower.
    draw_roundrect_ext(60, 50, 360, 150, 30, 30, false);
    draw_sprite_ext(kSprDefaultAvatar, 0, 60, 75, 0.53, 0.53, 0, c_black, 1);
    draw_circle(102, 50, 22, false);
    draw_set_colour(c_white);
    surface_reset_target();
  }
}

void PlaceTasto::on_left_pressed() {
  Ctrl* ctl = first<Ctrl>();
  if (!ctl) return;
  Instance* wheel = Engine::get().first(ruota);
  if (wheel && !num_eq(wheel->image_alpha, 0)) return;
  if (instance_exists(quiz)) return;
  // Switching the viewed player in the middle of a turn would send the turn's results
  // to the wrong player.
  if (ctl->turn_in_progress()) return;

  audio_play_sound(kSndClick, 1, false);
  // This destroys every card, the pressed one included, so it must come before the new ones are
  // created. The handler still uses its own index, a, b, c and p afterwards, which on_destroy
  // leaves untouched.
  instance_destroy(place_tasto);
  ctl->current_player = index;

  // The three players other than the pressed one, top to bottom.
  switch (ctl->current_player) {
    case 4: a = 2; b = 3; c = 1; break;
    case 3: a = 2; b = 1; c = 4; break;
    case 2: a = 1; b = 3; c = 4; break;
    default: a = 2; b = 3; c = 4; break;
  }

  // For example, pressing player 3's card puts players 2, 1 and 4 in the slots at y 492, 617 and
  // 742.
  const int players[3] = {a, b, c};
  for (int slot = 0; slot < 3; ++slot) {
    const int k = players[slot];
    p = instance_create_layer(kCardX, kCardY[slot], "sopra", place_tasto);
    PlaceTasto& card = *instance_get<PlaceTasto>(p);
    card.location_name = ctl->loc_giocatore[k];
    card.player_name = ctl->nome_giocatore[k];
    card.leaderboard_place = ctl->pos_classifica_giocatore[k];
    card.index = k;
  }

  // Freed after current_player has changed, so that the board's panels are drawn afresh for the
  // new player.
  surface_free(ctl->location_surf);
  surface_free(ctl->surf);
}

void PlaceTasto::on_draw() {
  // The shadow picture holds black shapes: its copies are composed in black.
  draw_surface_soft_shadow(card_shadow, shadow_surf, x - 11, y - 20.8, {3.4, 0, 0, 0.015}, 0.85,
                           0.85);
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_roundrect_ext(x + 40, y + 20, x + 295, y + 105, 25.5, 25.5, false);
  draw_circle(x + 75.7, y + 20, 18, false);
  draw_circle(x + 40, y + 41.25, 46, false);
  // The surfaces are made in on_step, so a frame without one shows the plain white card beneath.
  if (surface_exists(surf)) draw_surface_ext(surf, x + 40, y + 20, 0.85, 0.85, 0, c_white, 1);
  draw_set_colour(c_black);
  if (Ctrl* ctl = first<Ctrl>(); ctl && index >= 1 && index <= 4)
    draw_sprite_ext(ctl->avatar[index], 0, x + 40, y + 41.25, 0.425, 0.425, 0, c_white, 1);
  draw_set_colour(make_colour_rgb(62, 199, 255));
  // A radius of 15.3 over the white circle of 18 leaves a ring 2.7 wide around the ranking place.
  draw_circle(x + 75.7, y + 20, 15.3, false);
  draw_set_colour(c_black);
  draw_set_font(kFontText);
  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  draw_text_transformed(x + 77.4, y + 21.7, mv::string(leaderboard_place) + "\u00B0", 0.7225,
                        0.7225, 0);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  draw_player_name(x + 82.5, y + 46.15, player_name, 200);  // inside the card's right end
  draw_set_colour(make_colour_rgb(60, 60, 60));
  draw_text_transformed(x + 65.2, y + 74.5, location_name, 0.85, 0.85, 0);
  draw_set_colour(c_black);
  draw_set_font(kFontHeading);
}

}  // namespace game
