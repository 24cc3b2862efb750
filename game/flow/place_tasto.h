#pragma once
// A player card of the board room: one player's avatar, ranking place, name and place
// over a picture of that place. Pressing a card makes its player the board's current
// player and replaces the three cards by cards for the other three players.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"
#include "game/widgets/soft_shadow.h"

namespace game {

class PlaceTasto : public mv::Instance {
 public:
  static constexpr int kObject = place_tasto;

  int index = 0;                   // the player, 1 to 4
  std::string player_name = "Javelin";
  std::string location_name = "Chalastra Plain, GR";
  double leaderboard_place = 0;    // shown with "°"
  int surf = -4;                   // picture, 301 x 101
  int mask_surf = -4;              // mask, 301 x 101
  int shadow_surf = -4;            // shadow, 360 x 150
  SoftShadow card_shadow;          // the shadow's 36 copies, composed once
  double i = 0;                    // loop counter
  int a = 0, b = 0, c = 0;         // players of the new cards (top, middle, bottom)
  int p = mv::noone;               // the card just created

  void on_pre_create() override;
  void on_create() override;
  void on_destroy() override;
  void on_room_end() override;
  void on_step() override;
  void on_left_pressed() override;
  void on_draw() override;
};

/// Card slots: x and the three y positions.
inline constexpr double kCardX = 1692;
inline constexpr double kCardY[3] = {492, 617, 742};

}  // namespace game
