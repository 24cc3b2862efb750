#pragma once
// `platform_player`: the walk's player. Only the fields and alarms the shared widgets
// drive are declared so far; the walk fills in the rest.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class PlatformPlayer : public mv::Instance {
 public:
  static constexpr int kObject = platform_player;

  /// 0 while the walk runs; 1 once the run's result is shown; 2 once the end dialogue
  /// is over.
  double run_end = 0;
  /// Opacity of the walk's full-screen fade cover; a new pop-up clears it.
  double alpha_screen = 0;
  /// Name of the item last taken (chooses the explanation of alarm 2).
  std::string obj;

  // Alarms the widgets arm: 2 the item's explanation, 3 the retry question, 4 the
  // no-way-back notice, 6 the next story text.

  // Movement
  // The step moves the figure (game/walk/platform_player_step.cpp); the create handler
  // gives these their first values. The origin is the feet's centre: the head is at
  // y - h, the sides at x - w and x + w. `image_xscale` and `image_yscale` shape only
  // the collision mask, and `image_blend` 65535 (yellow) marks an edge nudge.
  double sp = 5;             // horizontal speed, px per step (1 to 5)
  double w = 0;              // half the figure's width: the side probes
  double h = 0;              // the figure's height: the head probes
  double g = 0;              // vertical speed, px per step, down positive
  double contact = 0;        // 1 while standing on the terrain
  double time_contact = 0;   // steps in contact since the last step without
  double in_volo = 0;        // 1 from a jump's rise until ten steps on the ground
  double jump = 0;           // 1 in every step that the figure rises
  double jump_force = 0;     // the rise of the next step, px
  double time_jump = 0;      // 0 no jump yet, 1 may rise while up is held, 2 released
  double jhmargin = 0;       // margin of the head-clearance test
  double scivolo = 0;        // 1 while sliding down a slope this step
  double corsa = 0;          // run counter, steps (0 to 30)
  double step = 0;           // footstep timer, counted moves
  double dir = 1;            // facing: 1 right, -1 left
  double angle = 0;          // tilt of the drawn figure, degrees (-15 to 15)
  double angle_fix = 0;      // 1 after a landing nudge: the tilt eases back to 0
  int status = 64;           // sprite drawn: 64 standing, 92 walking, 111 jumping
  double animation = 0;      // frame of `status`
  double water_contact = 0;  // 1 while in the sea
  double bck_y = 0;          // offset of the background layers "Assets" and "roads"
  double death = 0;          // 1 once the figure has fallen out of the room
  double _current_year = 2030;  // the walk's year (its clock is alarm 0)
  double perc = 0;           // the walk's result, percent
  std::string only;          // "only " for a small result, else empty
  int pop = mv::noone;       // the result's pop-up

  void on_step() override;
};

/// The movement on systems other than Windows and macOS: the step's movement with the
/// touch keys' two differences. Runs with a `platform_player` as self; returns nothing.
void platform_mobile();

}  // namespace game
