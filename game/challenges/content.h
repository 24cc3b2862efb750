#pragma once
// What the wheel, the question and the clip share: reading the row that a number or its
// digit text names ("14" names row 14), and the question's and the clip's screen, a
// darkened backdrop fading in under an opaque light-grey panel with a centred text.
#include <array>
#include <cstddef>
#include <string>

#include "base/error.h"
#include "base/value.h"

namespace game {

/// The whole number a row index names: a number as it stands, a text as the number it
/// writes out (one that writes out none stops the game with the engine's run-time error).
long row_number(const mv::Value& index);

/// Entry `index` of a table; an index outside it stops the game with the engine's
/// "index out of bounds" error.
template <class T, std::size_t N>
const T& row_at(const std::array<T, N>& table, const mv::Value& index) {
  const long k = row_number(index);
  if (k < 0 || k >= static_cast<long>(N)) mv::runtime_error(mv::index_error_message(k, N));
  return table[static_cast<std::size_t>(k)];
}

/// The screen's first part, every frame: fades `image_alpha` up to 0.75, darkens the
/// whole room at 0.85 of it, sets the panel's two greys and leaves the alpha at which the
/// panel and its text are drawn opaque, and the panel font.
void draw_screen_backdrop(double& image_alpha, int& bck_ltgray, int& bck_ltgray2);
/// The panel, shaded from `centre` to `edge`, and its white text centred on (room width /
/// 2, `text_y`), wrapped at 900 pixels; the alignment is left and top afterwards.
void draw_screen_panel(int centre, int edge, double text_y, const std::string& text);

}  // namespace game
