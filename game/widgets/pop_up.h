#pragma once
// `pop_up`: the modal message box. Openers create it on "oltre_sopra" and set its creation
// parameters right after instance_create_layer returns; its alarm 0 makes its buttons the
// next step; its destroy handler starts the follow-up of its room and text (pop_up_close.cpp).
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

/// The walk's answer result after a right answer: "Well done " + the player's name + ...
std::string item_right_result();

class PopUp : public mv::Instance {
 public:
  static constexpr int kObject = pop_up;

  // Creation parameters (defaults from the create handler). Flags count when they equal 1.
  std::string testo;                  // the message
  double hmargin = 150;               // top and bottom inset of the panel in the view
  double tasto_ok_da_creare = 1;      // an "Ok" at once
  double tasto_ok_da_creare_dopo = 0; // an "Ok" 150 steps later
  double yes_no_da_creare = 0;        // "Yes" and "No"
  double opzioni = 0;                 // "Resume" and "Quit the game" (the credits menu)
  double quit = 0;                    // the quit question: its "Yes" ends the game
  double fabbrica = 0;                // a factory question or notice
  int target = mv::noone;             // the factory staff row that asked the question
  double end_pause = 0;               // walk: closing unfreezes the walk and calms the sea
  double fine_spiegazione = 0;        // board: closing passes the turn to the next opponent
  double aumenta_anno = 0;            // board: closing advances the year by 3.5
  double positive = -4;               // walk item question: the item's flag; 2 once right

  // Drawing state.
  double r = 0, r_ani = 0;            // rotations of the light rays
  int spr = -1;                       // the item picture (item layout)
  double w = 1200;                    // wrap width of the text
  int bck_ltgray = 0, bck_ltgray2 = 0;
  double lvm = 0;                     // the opponent's drawn rise, kept while closing

  void on_create() override;
  void on_alarm(int n) override;
  void on_destroy() override;
  void on_draw() override;
};

}  // namespace game
