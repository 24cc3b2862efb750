#pragma once
// The screen pass of the walk and the factory: the wave shader with the uniforms that
// both keep in fields of the same names (time, resolution, and the wave's amount,
// distortion and speed).
#include "gfx/draw.h"

namespace game {

/// Looks those uniforms up in `shader`.
template <class Owner>
void wave_shader_find_uniforms(Owner& o, int shader) {
  o.uni_time = mv::shader_get_uniform(shader, "time");
  o.uni_resolution = mv::shader_get_uniform(shader, "resolution");
  o.uni_wave_amount = mv::shader_get_uniform(shader, "wave_amount");
  o.uni_wave_distortion = mv::shader_get_uniform(shader, "wave_distortion");
  o.uni_wave_speed = mv::shader_get_uniform(shader, "wave_speed");
}

template <class Owner>
void wave_shader_set(const Owner& o, int shader) {
  mv::shader_set(shader);
  mv::shader_set_uniform_f(o.uni_time, o.var_time_var);
  mv::shader_set_uniform_f(o.uni_resolution, o.var_resolution_x, o.var_resolution_y);
  mv::shader_set_uniform_f(o.uni_wave_amount, o.var_wave_amount);
  mv::shader_set_uniform_f(o.uni_wave_distortion, o.var_wave_distortion);
  mv::shader_set_uniform_f(o.uni_wave_speed, o.var_wave_speed);
}

}  // namespace game
