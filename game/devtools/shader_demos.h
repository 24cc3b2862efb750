#pragma once
// The shader demos: three pairs of a controller and a walking figure. The controller makes
// the engine draw view 0 into a surface of its own, draws that surface (or, for the lens,
// part of it) through its shader in the GUI pass, prints its help texts and takes the
// keys; the figure draws itself in the room, through the same shader where its demo says.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

/// The walking figure's sprite in the data file, the demo figures' object sprite (the
/// engine animates them through it); the code that draws it names it by text.
inline constexpr int spr_walk = 170;
/// Assets the demos name by text, looked up in the loaded data file (-1 when absent).
int spr_walk_index();
int shd_thermal_index();
int shd_refraction_index();
/// The wave demo shares the game's wave shader, asset 1.
inline constexpr int shd_wave_asset = 1;
/// The refraction lens's normal map and the diffuse texture that tints it.
inline constexpr int spr_lens_normal_map = 29;
inline constexpr int spr_lens_diffuse = 96;

/// What every demo controller has: the two flags, the view surface and camera 0's size.
class DemoController : public mv::Instance {
 public:
  double shader_enabled = 1;      // 1 or 0; Space release flips it
  int surf = -1;                  // the surface view 0 draws into
  double var_resolution_x = 0, var_resolution_y = 0;
  double var_mouse_pos_x = 0, var_mouse_pos_y = 0;

  void on_key_pressed(int key) override;   // Escape ends the program
  void on_key_released(int key) override;  // Space flips the shader
  void on_room_end() override;             // the view surface goes with the room

 protected:
  /// The last step of every controller's create handler: camera 0's view into `surf`.
  void make_view_surface();
  void mouse_relative_to_view();
};

/// Thermal and wave: also the full-screen flag (Shift) and the time uniform.
class FullScreenDemoController : public DemoController {
 public:
  double full_screen_effect = 1;  // 1 or 0; Shift release flips it
  double var_time_var = 0;
  int uni_time = -1, uni_mouse_pos = -1, uni_resolution = -1;

  void on_key_released(int key) override;

 protected:
  /// The start of a create handler: white text, the time, mouse and resolution uniforms
  /// of `shd` with their first values, both flags on.
  void start_with(int shd);
  void draw_help(double first_line_y) const;
};

class ObjControllerThermal : public FullScreenDemoController {
 public:
  static constexpr int kObject = obj_controller_thermal;
  void on_create() override;
  void on_draw_gui() override;
};

class ObjControllerWave : public FullScreenDemoController {
 public:
  static constexpr int kObject = obj_controller_wave;
  int uni_wave_amount = -1, uni_wave_distortion = -1, uni_wave_speed = -1;
  double var_wave_amount = 20, var_wave_distortion = 30, var_wave_speed = 2;
  void on_create() override;
  void on_step() override;
  void on_draw_gui() override;
  /// Sends the six uniforms, with `res_x`, `res_y` as the resolution.
  void send_uniforms(double res_x, double res_y) const;
};

class ObjControllerRefraction : public DemoController {
 public:
  static constexpr int kObject = obj_controller_refraction;
  int uni_resolution = -1, uni_texture_resolution = -1, uni_texture_position = -1;
  double var_refraction_amount = 0.03;
  int samp_normal_map = -1, samp_diffuse_tex = -1;
  int bg_Normal_Map = -1, bg_Diffuse_Tex = -1;
  double bg_Normal_Map_width = 0, bg_Normal_Map_height = 0;
  void on_create() override;
  void on_step() override;
  void on_draw_gui() override;
};

/// The walking figure of every demo: half view 0's port across, at y 544.
class DemoPlayer : public mv::Instance {
 public:
  double var_sprite_width = 0, var_sprite_height = 0;
  void on_create() override;
};

class ObjPlayerThermal : public DemoPlayer {
 public:
  static constexpr int kObject = obj_player_thermal;
  int con = obj_controller_thermal;
  void on_draw() override;
};

class ObjPlayerWave : public DemoPlayer {
 public:
  static constexpr int kObject = obj_player_wave;
  int con = obj_controller_wave;
  void on_draw() override;
};

class ObjPlayerRefraction : public DemoPlayer {
 public:
  static constexpr int kObject = obj_player_refraction;
  void on_draw() override;
};

}  // namespace game
