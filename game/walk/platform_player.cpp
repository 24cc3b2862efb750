// The walk's controller: its create handler, the year clock (alarm 0), the on-screen keys
// and first save (alarm 1), and the arrow keys' vibration pulse.
#include "game/walk/platform_player.h"

#include "audio/audio.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/globals.h"
#include "game/walk/walk_run.h"
#include "game/widgets/wave_shader.h"
#include "gfx/draw.h"
#include "platform/input.h"
#include "base/system.h"
#include "platform/window.h"

using namespace mv;

namespace game {

using namespace walk;

void PlatformPlayer::on_create() {
  Globals& gl = globals();
  if (!variable_global_exists("player_name")) {
    gl.player_name = "ph_name";
    gl.player_name_set = true;
  }
  image_xscale = 1;
  w = sprite_width() / 2;
  h = sprite_height();
  sp = 5;
  jump_force = 0;
  jump = 0;
  g = 0;
  step = 0;
  gl.s = 0.5;
  gl.s_mem = 0;
  bck_y = 0;
  contact = 0;
  water_contact = 0;

  audio_sound_gain(snd_underwater, 0, 0);
  audio_play_sound(snd_underwater, 1, true);
  audio_sound_gain(snd_footsteps, 0.25, 0);
  audio_sound_gain(snd_jump, 0.5, 0);

  angle = 0;
  start_year = 2030;
  _current_year = 2030;
  target_year = 2100;
  year_ctrl_update = 0;
  bar_surf = -4;
  session_time = 0;
  chk_session_time = 0;
  animation = 0;
  dir = 1;

  alarm[0] = kYearSteps;  // the year clock
  alarm[1] = 10;          // the on-screen keys and the first save
  alarm[5] = 60;          // the welcome

  sw = display_get_gui_width();
  sh = display_get_gui_height();
  wu = sw / 1000;
  hu = sh / 1000;

  gl.pausa = 0;
  run_end = 0;
  alpha_screen = 0;
  death = 0;
  corsa = 0;
  in_volo = 0;
  time_contact = 0;
  jhmargin = 0;
  time_jump = 0;
  scivolo = 0;

  device_mouse_dbclick_enable(false);
  yspan = 0;

  wave_shader_find_uniforms(*this, shd_wave);
  var_time_var = 0;
  var_resolution_x = camera_get_view_width(view_camera(0));
  var_resolution_y = camera_get_view_height(view_camera(0));
  var_wave_amount = 100;
  var_wave_distortion = 800;
  var_wave_speed = 0.75;

  gl.life = 3;

  audio_play_sound(snd_music, 1, true);
  audio_sound_gain(snd_music, 0.2, 0);
  obj.clear();
}

// The figure goes with the room, and nothing else knows its year bar's picture.
void PlatformPlayer::on_alarm(int n) {
  switch (n) {
    case 0: {  // the year clock: a firing that finds the walk paused is lost
      if (num_eq(globals().pausa, 0) && num_lt(_current_year, 2100)) _current_year += 1;
      alarm[0] = kYearSteps;
      break;
    }
    case 1: {
      sw = display_get_gui_width();
      sh = display_get_gui_height();
      wu = sw / 1000;
      hu = sh / 1000;
      // Registered on every system; whether they are drawn is the screen pass's choice.
      vleft = virtual_key_add(50 * wu, 720 * hu, 125 * wu, 200 * hu, vk_left);
      vright = virtual_key_add(250 * wu, 720 * hu, 125 * wu, 200 * hu, vk_right);
      vup = virtual_key_add(800 * wu, 720 * hu, 125 * wu, 200 * hu, vk_up);
      walk_save_checkpoint(*this);  // leaves chk_session_time at 0
      globals().s_mem = globals().s;
      break;
    }
    default:
      dialogue_alarm(*this, n);
      break;
  }
}

bool walk_touch_system() { return os_type() == os_android || os_type() == os_ios; }

void PlatformPlayer::on_key_pressed(int key) {
  // A pulse at each press, paused or not; the script decides whether anything vibrates.
  if (key == vk_left || key == vk_right || key == vk_up) ex_patch_device_vibrate(60);
}

}  // namespace game
