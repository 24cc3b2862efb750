#pragma once
// The game's global variables. A restart (game_restart) sets them back to these values.
#include <string>

namespace game {

struct Globals {
  double pausa = 0;               // 1 while the running mini-game is frozen
  std::string testo_popup;        // text of the next pop-up (the chains compare it)
  double challenge = 0;           // 1 when a mini-game has finished
  double challenge_result = 0;    // its rise in percent
  double n_challenge = 1;         // the next mini-game: 1 walk, 2 coast, 3 factory
  std::string player_name;
  int your_avatar = 8;            // the avatar's sprite
  std::string player_location;
  double test = 1;                // default question index of a new quiz or video
  double select = 0;              // factory tab last clicked
  double target = -4;             // the coast plot under the mouse (instance id)
  double y_target = 0;            // the coast camera's vertical position
  double s = 0, s_mem = 0;        // the walk's scroll speed and its checkpoint copy
  double respawn = 0;
  double life = 3;
  double NR = 20;                 // number of wedges
  int grayblue = 0;               // a text colour

  // Globals the game tests with variable_global_exists before it first assigns them.
  bool player_name_set = false;
  bool player_location_set = false;
};

Globals& globals();
/// `variable_global_exists` for the globals that can be unset ("player_name",
/// "player_location"); every other global always exists.
bool variable_global_exists(const std::string& name);
void reset_globals();

}  // namespace game
