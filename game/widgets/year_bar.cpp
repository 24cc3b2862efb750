#include "game/widgets/year_bar.h"

#include "base/value.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {
constexpr int kFontLabel = 2, kFontYear = 3;
}  // namespace

YearBarFill draw_year_bar_picture(double start_year, double target_year, double current_year,
                                  const std::string& current_text, int violet, int gray) {
  draw_clear_alpha(c_white, 0);
  draw_set_colour(c_white);
  draw_roundrect_ext(0, 30, 1375, 150, 30, 30, false);  // the white base
  // Black under subtraction clears alpha: a gap under the bar and the middle of the lower
  // part are cut out, leaving two tabs.
  draw_set_colour(c_black);
  gpu_set_blendmode(bm_subtract);
  draw_rectangle(0, 100, 1425, 106, false);
  draw_rectangle(200, 106, 1185, 150, false);
  gpu_set_blendmode(bm_normal);
  draw_set_colour(gray);
  draw_roundrect_ext(10, 40, 1365, 90, 30, 30, false);  // the track
  draw_set_font(kFontLabel);
  draw_text(1200, 110, "Target Year");
  draw_set_alpha(0.5);
  draw_rectangle(1186, 41, 200, 90, false);
  draw_set_alpha(1);
  draw_set_colour(violet);  // the start, square on its right
  draw_roundrect_ext(10, 40, 200, 90, 30, 30, false);
  draw_rectangle(180, 41, 200, 90, false);
  draw_set_alpha(0.85);
  YearBarFill fill;
  fill.u = 990 / (target_year - start_year);
  fill.year_bar = (current_year - start_year) * fill.u;
  draw_rectangle(200 + fill.year_bar, 41, 200, 90, false);  // the years gone by
  draw_set_alpha(1);
  draw_text(15, 110, "Current Year");
  draw_set_colour(c_white);
  draw_rectangle(200 + fill.year_bar + 1, 40, 200 + fill.year_bar - 7, 90, false);  // the tick
  draw_set_font(kFontYear);
  draw_text_transformed(55, 37, current_text, 0.75, 0.75, 0);
  draw_text_transformed(1227, 37, mv::string(target_year), 0.75, 0.75, 0);
  draw_set_colour(c_black);
  return fill;
}

}  // namespace game
