#pragma once
// `platform_player`: the walk's figure and, at once, the controller of the run (year clock,
// dialogue, lives, checkpoint file, screen pass). Its step handler (the movement) lives in
// platform_player_step.cpp; the other handlers in platform_player.cpp (create, alarms,
// keys), walk_draw.cpp (draw, draw end, draw GUI), checkpoint_file.cpp and dialogue.cpp.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class PlatformPlayer : public mv::Instance {
 public:
  static constexpr int kObject = platform_player;

  // ---- The run ----
  /// 0 while the walk runs; 1 once the run's result is shown (2100 or game over); 2 once
  /// the end dialogue is over and the walk is to be left.
  double run_end = 0;
  /// Opacity of the walk's full-screen fade cover; a new pop-up clears it.
  double alpha_screen = 0;
  /// 1 once the figure has fallen out of the room, until the restore.
  double death = 0;
  /// Name of the item last taken (chooses the explanation of alarm 2); empty before the
  /// first item.
  std::string obj;
  /// The pop-up this instance opened last.
  int pop = mv::noone;

  double _current_year = 2030;  // the walk's year (its clock is alarm 0)

  // ---- Year clock and heads-up display ----
  double start_year = 2030;
  double target_year = 2100;
  double year_ctrl_update = 0;  // the year the year bar's picture was drawn for
  int bar_surf = -4;            // the year bar's cached picture
  double session_time = 0;      // unpaused frames since the run began
  double chk_session_time = 0;  // session_time at the last checkpoint save
  double u = 0, year_bar = 0;   // pixels per year; length of the bar's fill
  int violet = 0, dkk_gray = 0;
  double i = 0;                 // loop counter, shared with the movement
  double yspan = 0;             // distance the world has scrolled since the run began

  // ---- On-screen keys ----
  double sw = 0, sh = 0, wu = 0, hu = 0;  // GUI size and its thousandths
  int vleft = -1, vright = -1, vup = -1;

  // ---- Wave shader of the sea band ----
  int uni_time = -1, uni_resolution = -1, uni_wave_amount = -1, uni_wave_distortion = -1,
      uni_wave_speed = -1;
  double var_time_var = 0;
  double var_resolution_x = 0, var_resolution_y = 0;
  double var_wave_amount = 100, var_wave_distortion = 800, var_wave_speed = 0.75;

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
  double perc = 0;           // the walk's result, percent
  std::string only;          // "only " for a small result, else empty

  void on_create() override;
  void on_alarm(int n) override;
  void on_key_pressed(int key) override;
  void on_step() override;
  void on_draw() override;
  void on_draw_end() override;
  void on_draw_gui() override;
  void on_room_end() override;  // the year bar's picture goes with the room
};

/// The movement on systems other than Windows and macOS: the step's movement with the
/// touch keys' two differences. Runs with a `platform_player` as self; returns nothing.
void platform_mobile();

/// True on the touch systems (Android, iOS): they draw the on-screen keys, and the story
/// tells the player to use them; the desktops draw none and point to the arrow keys.
bool walk_touch_system();

/// The walk's save of the run: writes "platform_save.ini" (scroll distance, year, sea
/// line, background offset, player position) and remembers the scroll speed. A figure
/// below the room's bottom edge is not saved (every restore would fall again): the last
/// save stays, and the answer is false.
bool walk_save_checkpoint(PlatformPlayer& p);
/// Puts the run back as the last save left it, after a lost life.
void walk_restore_checkpoint(PlatformPlayer& p);

/// The device-vibration scripts: a pulse of `length` on devices that vibrate (1 when the
/// platform was asked), and the platform's vibration test (0 where there is none).
double ex_patch_device_vibrate(double length);
double ex_patch_device_vibration_supported();

}  // namespace game
