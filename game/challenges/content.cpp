#include "game/challenges/content.h"

#include "base/maths.h"
#include "engine/runtime.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {
constexpr int kPanelFont = 3;
}  // namespace

long row_number(const Value& index) {
  return index.is_string() ? text_to_index(*index.as_string())
                           : static_cast<long>(mv::floor(index.num() + kEpsilon));
}

void draw_screen_backdrop(double& image_alpha, int& bck_ltgray, int& bck_ltgray2) {
  if (num_lt(image_alpha, 0.75)) image_alpha += 0.05;
  draw_set_alpha(image_alpha * 0.85);
  draw_rectangle_color(0, 0, room_width(), room_height(), 0, 1118481, 2236962, 0, false);
  bck_ltgray = make_colour_rgb(196, 196, 196);
  bck_ltgray2 = make_colour_rgb(170, 170, 170);
  // The engine clamps the alpha to 1: the panel and its text are opaque from the first
  // frame while only the backdrop fades in.
  draw_set_alpha(num_gt(image_alpha, 0) ? 0.75 / image_alpha : 0);
  draw_set_font(kPanelFont);
}

void draw_screen_panel(int centre, int edge, double text_y, const std::string& text) {
  draw_roundrect_color_ext(250, 150, room_width() - 250, room_height() - 150, 60, 60, centre, edge,
                           false);
  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  draw_set_colour(16777215);
  draw_text_ext_transformed(room_width() / 2, text_y, text, 60, 1200, 0.75, 0.75, 0);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
}

}  // namespace game
