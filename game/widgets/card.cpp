/*
 * Draws a figure card into a surface the caller keeps, along with a text key of what was last
 * composed there, so an unchanged card is not redrawn.
 */
#include "game/widgets/card.h"

#include "base/value.h"
#include "gfx/backend.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {
constexpr int fnt_heading = 3;
}

void compose_card(int& surf, std::string& shown, const CardText& t) {
  // Zero counts as an opacity and hides the texts; only a negative value keeps the alpha in force.
  const bool own_alpha = t.text_alpha >= 0;
  // The colours are in the key too, so the same amount in another colour is composed anew.
  const std::string want = t.amount + '\n' + t.label + '\n' + mv::string(t.amount_colour) + '\n' +
                           mv::string(t.label_colour) + '\n' + mv::string(t.label_y) + '\n' +
                           mv::string(t.label_scale) + '\n' + mv::string(t.text_alpha);
  if (gfx::drawing() && surface_exists(surf) && shown == want) {
    // The drawing state as composing the card leaves it.
    draw_set_font(fnt_heading);
    gpu_set_blendmode(bm_normal);
    draw_set_halign(fa_left);
    draw_set_colour(c_white);
    if (own_alpha) draw_set_alpha(1);
    return;
  }
  if (!surface_exists(surf)) surf = surface_create(280, 120);
  shown = want;
  surface_set_target(surf);
  draw_set_colour(c_white);
  // Wipes what a reused surface held and leaves the corners outside the rounded rectangle
  // transparent.
  draw_clear_alpha(c_white, 0);
  draw_roundrect_ext(0, 0, 280, 120, 30, 30, false);
  draw_set_colour(t.amount_colour);
  draw_set_halign(fa_center);
  draw_set_font(fnt_heading);
  if (own_alpha) draw_set_alpha(t.text_alpha);
  draw_text_transformed(140, 9, t.amount, 0.75, 0.75, 0);
  draw_set_colour(t.label_colour);
  draw_text_transformed(140, t.label_y, t.label, t.label_scale, t.label_scale, 0);
  // Back at 1 before the line is cut, so the texts' opacity does not carry into the subtraction.
  if (own_alpha) draw_set_alpha(1);
  // A transparent line between the amount and its label.
  gpu_set_blendmode(bm_subtract);
  draw_rectangle(0, 70, 280, 77, false);
  gpu_set_blendmode(bm_normal);
  draw_set_halign(fa_left);
  draw_set_colour(c_white);
  surface_reset_target();
}

}  // namespace game
