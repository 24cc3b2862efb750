/*
 * Runs three shader demos, each a controller paired with a walking figure. A controller redirects
 * view 0 into a surface on creation, then draws that surface in its GUI pass, where the shader can
 * be applied to the whole picture or, for the refraction demo, to a lens around the mouse. The
 * thermal and wave figures draw in the ordinary pass and read their controller's uniform handles
 * and values, so shader settings live in one place. Uniform handles are fetched once at creation
 * and must be used with the shader they came from.
 */
#include "game/devtools/shader_demos.h"

#include "base/assets.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "gfx/draw.h"
#include "platform/input.h"

using namespace mv;

namespace game {

int spr_walk_index() { return asset_get_index("spr_walk"); }
int shd_thermal_index() { return asset_get_index("shd_thermal"); }
int shd_refraction_index() { return asset_get_index("shd_refraction"); }

namespace {

constexpr int kCamera = 0;
constexpr int kKeyQ = 81, kKeyA = 65, kKeyW = 87, kKeyS = 83, kKeyE = 69, kKeyD = 68;

// Any truthy value becomes 0 and anything else 1, so a switch passed through here holds exactly 0
// or 1 afterwards.
double flipped(double v) { return truthy(v) ? 0 : 1; }

}  // namespace

// ---- The frame every controller shares ----

void DemoController::on_key_pressed(int key) {
  if (key == vk_escape) game_end();
}

void DemoController::on_key_released(int key) {
  if (key == vk_space) shader_enabled = flipped(shader_enabled);
}

// The next room's views start without a surface, so nothing would ever draw into this
// one again: a room visited many times would otherwise keep a view-sized surface each time.
void DemoController::on_room_end() {
  surface_free(surf);
  surf = -1;
}

// Once view 0 targets the surface, its drawing no longer goes straight to the screen; the
// controller's GUI pass has to put it there. The size is read from the camera once, here.
void DemoController::make_view_surface() {
  surf = surface_create(static_cast<int>(camera_get_view_width(kCamera)),
                        static_cast<int>(camera_get_view_height(kCamera)));
  view_set_surface_id(0, surf);
}

// Subtracting the camera corner turns room coordinates into surface coordinates: a mouse at x 500
// with the view starting at 200 gives 300.
void DemoController::mouse_relative_to_view() {
  var_mouse_pos_x = mouse_x() - camera_get_view_x(kCamera);
  var_mouse_pos_y = mouse_y() - camera_get_view_y(kCamera);
}

void FullScreenDemoController::on_key_released(int key) {
  // The base handler runs first so that the spacebar toggle keeps working in the full-screen
  // demos.
  DemoController::on_key_released(key);
  if (key == vk_shift) full_screen_effect = flipped(full_screen_effect);
}

// The handles belong to `shd`, so the caller must later draw with that same shader. The resolution
// is stored here and not refreshed per frame, unlike the mouse position.
void FullScreenDemoController::start_with(int shd) {
  draw_set_colour(c_white);
  uni_time = shader_get_uniform(shd, "time");
  var_time_var = 0;
  uni_mouse_pos = shader_get_uniform(shd, "mouse_pos");
  mouse_relative_to_view();
  uni_resolution = shader_get_uniform(shd, "resolution");
  var_resolution_x = camera_get_view_width(kCamera);
  var_resolution_y = camera_get_view_height(kCamera);
  shader_enabled = 1;
  full_screen_effect = 1;
}

// Lines are 12 px apart: a first line at 60 puts the others at 72 and 84, below the wave demo's
// own readouts at 12 to 36.
void FullScreenDemoController::draw_help(double first_line_y) const {
  draw_text(0, first_line_y, "Spacebar to toggle shader");
  draw_text(0, first_line_y + 12, "Shift key to toggle fullscreen or sprite only");
  draw_text(0, first_line_y + 24, "Escape key to exit");
}

// ---- Thermal ----

void ObjControllerThermal::on_create() {
  start_with(shd_thermal_index());
  make_view_surface();
}

void ObjControllerThermal::on_draw_gui() {
  // Time advances per GUI draw, even while the shader is off: 25 draws add 1. The figure reads the
  // same counter.
  var_time_var += 0.04;
  mouse_relative_to_view();
  if (truthy(shader_enabled)) shader_set(shd_thermal_index());
  shader_set_uniform_f(uni_time, var_time_var);
  shader_set_uniform_f(uni_mouse_pos, var_mouse_pos_x, var_mouse_pos_y);
  shader_set_uniform_f(uni_resolution, var_resolution_x, var_resolution_y);
  if (truthy(full_screen_effect)) draw_surface(surf, 0, 0);
  // The reset comes before the help text so that the text is drawn without the effect.
  shader_reset();
  draw_help(60);
}

// ---- Wave ----

void ObjControllerWave::on_create() {
  start_with(shd_wave_asset);
  uni_wave_amount = shader_get_uniform(shd_wave_asset, "wave_amount");
  var_wave_amount = 20;
  uni_wave_distortion = shader_get_uniform(shd_wave_asset, "wave_distortion");
  var_wave_distortion = 30;
  uni_wave_speed = shader_get_uniform(shd_wave_asset, "wave_speed");
  var_wave_speed = 2;
  make_view_surface();
}

void ObjControllerWave::on_step() {
  // These checks hold for as long as a key is down, so ten steps of Q take the amount from 20 to
  // 30. Nothing clamps the values, and they can pass below zero.
  if (keyboard_check(kKeyQ)) var_wave_amount += 1;
  if (keyboard_check(kKeyA)) var_wave_amount -= 1;
  if (keyboard_check(kKeyW)) var_wave_distortion += 1;
  if (keyboard_check(kKeyS)) var_wave_distortion -= 1;
  if (keyboard_check(kKeyE)) var_wave_speed += 1;
  if (keyboard_check(kKeyD)) var_wave_speed -= 1;
}

// Shared with the figure, which passes its sprite's size where the controller passes the view's;
// all the other values are the same for both.
void ObjControllerWave::send_uniforms(double res_x, double res_y) const {
  shader_set_uniform_f(uni_time, var_time_var);
  shader_set_uniform_f(uni_mouse_pos, var_mouse_pos_x, var_mouse_pos_y);
  shader_set_uniform_f(uni_resolution, res_x, res_y);
  shader_set_uniform_f(uni_wave_amount, var_wave_amount);
  shader_set_uniform_f(uni_wave_distortion, var_wave_distortion);
  shader_set_uniform_f(uni_wave_speed, var_wave_speed);
}

void ObjControllerWave::on_draw_gui() {
  var_time_var += 0.04;
  mouse_relative_to_view();
  if (truthy(shader_enabled)) shader_set(shd_wave_asset);
  send_uniforms(var_resolution_x, var_resolution_y);
  if (truthy(full_screen_effect)) draw_surface(surf, 0, 0);
  shader_reset();
  draw_text(0, 12, "Wave amount (Q & A to adjust): " + mv::string(var_wave_amount));
  draw_text(0, 24, "Wave distortion (W & S to adjust): " + mv::string(var_wave_distortion));
  draw_text(0, 36, "Wave speed (E & D to adjust): " + mv::string(var_wave_speed));
  draw_help(60);
}

// ---- Refraction ----

void ObjControllerRefraction::on_create() {
  draw_set_colour(c_white);
  const int shd = shd_refraction_index();
  // This shader has its own uniform names and takes no time value, so the setup is done here
  // instead of through `start_with`.
  uni_resolution = shader_get_uniform(shd, "u_resolution");
  var_resolution_x = camera_get_view_width(kCamera);
  var_resolution_y = camera_get_view_height(kCamera);
  uni_texture_resolution = shader_get_uniform(shd, "u_textureRes");
  uni_texture_position = shader_get_uniform(shd, "u_texturePos");
  var_refraction_amount = 0.03;
  samp_normal_map = shader_get_sampler_index(shd, "s_normalMap");
  samp_diffuse_tex = shader_get_sampler_index(shd, "s_diffuseTex");
  bg_Normal_Map = sprite_get_texture(spr_lens_normal_map, -1);
  bg_Normal_Map_width = sprite_get_width(spr_lens_normal_map);
  bg_Normal_Map_height = sprite_get_height(spr_lens_normal_map);
  bg_Diffuse_Tex = sprite_get_texture(spr_lens_diffuse, -1);
  shader_enabled = 1;
  make_view_surface();
}

void ObjControllerRefraction::on_step() {
  if (keyboard_check(kKeyQ)) var_refraction_amount += 0.001;
  if (keyboard_check(kKeyA)) var_refraction_amount -= 0.001;
}

void ObjControllerRefraction::on_draw_gui() {
  // The lens is the normal map's rectangle centred on the mouse.
  mouse_relative_to_view();
  // From here on the pair holds the lens's top-left corner, not the mouse: with a map 128 px wide,
  // a mouse at 300 gives 236. It is recomputed from the mouse each frame, so the shift does not
  // accumulate.
  var_mouse_pos_x -= bg_Normal_Map_width / 2;
  var_mouse_pos_y -= bg_Normal_Map_height / 2;
  // The whole view goes down unshaded first; the lens is then drawn over it.
  draw_surface(surf, 0, 0);
  if (truthy(shader_enabled)) shader_set(shd_refraction_index());
  shader_set_uniform_f(uni_resolution, var_resolution_x, var_resolution_y);
  shader_set_uniform_f(uni_texture_resolution, bg_Normal_Map_width, bg_Normal_Map_height);
  // The third component carries the adjustable refraction offset along with the lens position.
  shader_set_uniform_f(uni_texture_position, var_mouse_pos_x, var_mouse_pos_y,
                       var_refraction_amount);
  texture_set_stage(samp_normal_map, bg_Normal_Map);
  texture_set_stage(samp_diffuse_tex, bg_Diffuse_Tex);
  // Source and destination corners are equal, so the lens covers exactly the part of the view it
  // was cut from.
  draw_surface_part(surf, var_mouse_pos_x, var_mouse_pos_y, bg_Normal_Map_width,
                    bg_Normal_Map_height, var_mouse_pos_x, var_mouse_pos_y);
  shader_reset();
  draw_text(0, 12, "Refraction offset (Q & A to adjust): " + mv::string(var_refraction_amount));
  draw_text(0, 60, "Spacebar to toggle shader");
  draw_text(0, 72, "Escape key to exit");
}

// ---- The walking figures ----

void DemoPlayer::on_create() {
  image_speed = 0.15;
  x = view_wport(0) / 2;
  y = 544;
  var_sprite_width = sprite_get_width(spr_walk_index());
  var_sprite_height = sprite_get_height(spr_walk_index());
}

void ObjPlayerThermal::on_draw() {
  con = obj_controller_thermal;
  // Without its controller in the room the figure is drawn plainly.
  const auto* c = first<ObjControllerThermal>();
  if (c) {
    // With the full-screen effect on, the controller already shades the surface this figure is
    // drawn into; shading it here too would apply the effect twice.
    if (truthy(c->shader_enabled) && !truthy(c->full_screen_effect))
      shader_set(shd_thermal_index());
    shader_set_uniform_f(c->uni_time, c->var_time_var);
    shader_set_uniform_f(c->uni_mouse_pos, c->var_mouse_pos_x, c->var_mouse_pos_y);
    // The resolution is the sprite's here, since the shader covers only the figure and not the
    // view.
    shader_set_uniform_f(c->uni_resolution, var_sprite_width, var_sprite_height);
  }
  draw_sprite(spr_walk_index(), image_index, x, y);
  shader_reset();
}

void ObjPlayerWave::on_draw() {
  con = obj_controller_wave;
  const auto* c = first<ObjControllerWave>();
  // With repeat off, texture coordinates pushed outside 0 to 1 clamp to the edge instead of
  // wrapping round to the opposite side.
  gpu_set_texrepeat(false);
  if (c) {
    if (truthy(c->shader_enabled)) shader_set(shd_wave_asset);
    c->send_uniforms(var_sprite_width, var_sprite_height);
  }
  draw_sprite(spr_walk_index(), image_index, x, y);
  shader_reset();
}

// No shader is needed here: the figure lands in the view's surface, and the controller's lens
// bends it there.
void ObjPlayerRefraction::on_draw() { draw_sprite(spr_walk_index(), image_index, x, y); }

}  // namespace game
