#pragma once
// The figure cards beside the year bar on the mini-games' screens: a white 280 x 120
// round-cornered card with an amount over its label and a transparent line between them.
#include <string>

namespace game {

/// What a card shows and how.
struct CardText {
  std::string amount, label;
  int amount_colour = 0, label_colour = 0;
  double label_y = 79, label_scale = 0.5;  // the amount is at y 9, scale 0.75
  /// The texts' opacity, the alpha left at 1 after them; below 0 the alpha in force
  /// throughout.
  double text_alpha = -1;
};

/// Composes the card into `surf` (made when missing) when it shows something else than
/// `text` (`shown` keeps what it shows). Headless it is composed every frame, so that what
/// is recorded is what the card shows. Either way it leaves the heading font, normal
/// blending, left alignment and white in force (and the alpha at 1 when the card sets
/// its texts' alpha).
void compose_card(int& surf, std::string& shown, const CardText& text);

}  // namespace game
