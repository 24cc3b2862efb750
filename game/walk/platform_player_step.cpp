// `platform_player`'s step: the walk figure's movement (inline on Windows and macOS, the
// script `platform_mobile` elsewhere), then the tail that runs in every step: the end of
// the walk in 2100, the fall below the room, the shift after a respawn and the music's
// pitch coming back after a death.
#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio.h"
#include "engine/collision.h"
#include "base/maths.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/walk/platform_player.h"
#include "game/widgets/pop_up.h"
#include "platform/input.h"
#include "base/system.h"

using namespace mv;

namespace game {
namespace {

// Sprites of the figure.
constexpr int spr_stand = 64, spr_walk = 92, spr_jump = 111;
// `image_blend` as a flag: yellow while an edge nudge holds the figure.
constexpr int kYellow = 65535, kWhite = 16777215;
// Sounds.
constexpr int snd_jump_land = 0, snd_walk_music = 3, snd_splash = 8, snd_deep = 13,
              snd_underwater = 17, snd_out_of_sea = 18, snd_wade = 20, snd_step_land = 29,
              snd_shallow = 32, snd_land = 34;

bool ge(double a, double b) { return !num_lt(a, b); }
bool le(double a, double b) { return !num_gt(a, b); }

// The terrain the probes meet: the terrain blocks and the falling platforms, which are
// terrain to the figure whether or not their object descends from the blocks' (the
// player never counts itself).
bool platforms_apart() { return !object_is_a(cade_obj, solid_obj); }
bool solid_at(double px, double py, bool precise) {
  return collision_point(px, py, solid_obj, precise, true) != noone ||
         (platforms_apart() && collision_point(px, py, cade_obj, precise, true) != noone);
}
bool solid_across(double x1, double y1, double x2, double y2) {
  return collision_line(x1, y1, x2, y2, solid_obj, false, true) != noone ||
         (platforms_apart() && collision_line(x1, y1, x2, y2, cade_obj, false, true) != noone);
}
double distance_to_terrain() {
  double d = distance_to_object(solid_obj);
  if (platforms_apart()) d = std::min(d, distance_to_object(cade_obj));
  return d;
}
// The sea across a segment, by its shape.
bool sea_across(double x1, double y1, double x2, double y2) {
  return collision_line(x1, y1, x2, y2, water, true, true) != noone;
}
bool in_sea(const PlatformPlayer& p) { return place_meeting(p.x, p.y, water); }

// The sea's surface: the y of its first instance, as reading it through the object does.
double sea_y() {
  Instance* sea = Engine::get().first(water);
  if (!sea) runtime_error("Unable to find any instance for object index '" +
                          std::to_string(int(water)) + "'");
  return sea->y;
}

void play(int sound) { audio_play_sound(sound, 1, false); }

// The tilt back to upright: 0.75 degrees a step, snapping to 0 within half a degree.
void ease_tilt(PlatformPlayer& p) {
  if (num_gt(p.angle, 0.5)) p.angle -= 0.75;
  if (num_lt(p.angle, -0.5)) p.angle += 0.75;
  if (num_gt(p.angle, -0.5) && num_lt(p.angle, 0.5)) p.angle = 0;
}

bool desktop() { return os_type() == os_windows || os_type() == os_macosx; }

// Upright on firm ground, standing time, the landing nudge, the mask at edges, the ledge
// assist in the air and the slide down slopes on the ground.
void ground(PlatformPlayer& p, bool touch) {
  const double foot = p.y + 5;
  if (solid_at(p.x - p.w + 10, foot, true) && solid_at(p.x + p.w - 10, foot, true)) {
    if (ge(p.angle, 10)) p.angle -= 3;
    if (le(p.angle, -10)) p.angle += 3;
    if (num_lt(p.sp, 5)) ease_tilt(p);
  }

  if (num_eq(p.contact, 1)) {
    p.image_yscale = 1;
    p.time_contact += 1;
    if (num_gt(p.time_contact, 10)) p.in_volo = 0;
    // On a touch screen the held up key keeps the figure counted as airborne.
    if (touch && keyboard_check(vk_up)) p.in_volo = 1;
    if (num_eq(p.in_volo, 1)) {
      // Landed with a foot over an edge: pushed back onto the platform.
      p.scivolo = 0;
      p.image_blend = kWhite;
      if (!solid_at(p.x - p.w, p.y + 5, true)) {
        p.x += 2;
        p.status = spr_walk;
        p.sp = 3;
        p.angle_fix = 1;
      }
      if (!solid_at(p.x + p.w, p.y + 5, true)) {
        p.x -= 2;
        p.status = spr_walk;
        p.sp = 3;
        p.angle_fix = 1;
      }
    }
    if (num_eq(p.angle_fix, 1)) ease_tilt(p);
    if (solid_at(p.x - p.w + 10, p.y + 5, true) || solid_at(p.x + p.w - 10, p.y + 5, true))
      p.image_xscale = 1;
  } else {
    p.time_contact = 0;
    p.angle_fix = 0;
  }

  // Over an edge the mask shrinks to a tenth of its width.
  if (!solid_at(p.x - p.w + 10, p.y + 5, false)) p.image_xscale = 0.1;
  if (!solid_at(p.x + p.w - 10, p.y + 5, false)) p.image_xscale = 0.1;

  p.scivolo = 0;
  if (truthy(p.in_volo)) {
    // A side meeting a block at knee height with room above it: onto the block.
    if (solid_at(p.x - p.w, p.y - 10, false) && !solid_at(p.x - p.w - 5, p.y - 50, false) &&
        p.image_blend != kYellow) {
      p.x -= 5;
      p.g = 0;
      p.image_xscale = 1;
    }
    if (solid_at(p.x + p.w, p.y - 10, false) && !solid_at(p.x + p.w + 5, p.y - 50, false) &&
        p.image_blend != kYellow) {
      p.x += 5;
      p.g = 0;
      p.image_xscale = 1;
    }
  } else if (desktop() || !mouse_check_button(mb_left)) {
    // Ground above knee height on one side: slide away from it, tilted towards it. A
    // touch held on an on-screen key stops the slide.
    if (solid_at(p.x - p.w, p.y - 10, false)) {
      p.x += 2;
      p.angle -= 10;
      p.scivolo = 1;
    }
    if (solid_at(p.x + p.w, p.y - 10, false)) {
      p.x -= 2;
      p.angle += 10;
      p.scivolo = 1;
    }
  }
  p.angle = clamp(p.angle, -15, 15);
}

// The arrows, the fall, the landing and the sea.
void run_fall_sea(PlatformPlayer& p, bool right_held, bool left_held) {
  // The vertical line just ahead of a side, from `top` up to head height.
  auto ahead_right = [&](double top) {
    return solid_across(p.x + p.w + p.sp, top, p.x + p.w + p.sp, p.y - p.h);
  };
  auto ahead_left = [&](double top) {
    return solid_across(p.x - p.w - p.sp, top, p.x - p.w - p.sp, p.y - p.h);
  };

  if ((ahead_right(p.y - 10) && num_eq(p.dir, 1)) || (ahead_left(p.y - 10) && num_eq(p.dir, -1)))
    p.corsa = 0;

  if (p.image_blend != kYellow) {
    if (!ahead_right(p.y - 2) && right_held) {
      p.x += p.sp;
      if (num_lt(p.sp, 5)) p.sp += 0.25;
      p.corsa += 1;
      p.step += 1;
      p.dir = 1;
      p.status = spr_walk;
      if (num_gt(p.angle, -7) && num_eq(p.sp, 5)) p.angle -= 0.5;
    }
    if (!ahead_left(p.y - 2) && left_held) {
      p.x -= p.sp;
      if (num_lt(p.sp, 5)) p.sp += 0.25;
      p.corsa += 1;
      p.step += 1;
      p.dir = -1;
      p.status = spr_walk;
      if (num_lt(p.angle, 7) && num_eq(p.sp, 5)) p.angle += 0.5;
    }
  }

  if (num_gt(p.animation, 7) && le(p.animation, 13) && p.status == spr_jump) p.scivolo = 0;

  // Either unsupported or sliding (not both) falls; so does a figure flagged yellow.
  const bool unsupported =
      !solid_across(p.x + p.w - 10, p.y + p.g, p.x - p.w + 10, p.y + p.g) && !num_eq(p.jump, 1);
  const bool sliding = num_eq(p.scivolo, 1) && num_eq(p.in_volo, 0);
  if (unsupported != sliding || p.image_blend == kYellow) {
    p.angle_fix = 0;
    if (in_sea(p)) {
      p.y += p.g;
      p.jump = 0;
      p.g += 0.05;
      if (num_gt(p.g, 2)) p.g = 2;
    } else {
      p.y += p.g;
      p.jump = 0;
      p.g += 0.5;
    }
    p.contact = 0;
  }

  if (num_lt(p.sp, 4)) p.corsa = 0;
  if (num_gt(p.corsa, 30)) p.corsa = 30;

  if (solid_across(p.x + p.w - 10, p.y + p.g + 5, p.x - p.w + 10, p.y + p.g + 5) &&
      num_eq(p.contact, 0)) {
    audio_sound_gain(snd_land, p.g / 30, 0);
    audio_sound_pitch(snd_land, random_range(0.9, 1.1));
    play(snd_land);
    p.contact = 1;
  }

  if (in_sea(p) && num_eq(p.water_contact, 0)) {
    // The splash is as loud as the fall was fast; the sea cuts the speed to a tenth.
    audio_sound_gain(snd_splash, p.g / 30, 0);
    audio_sound_pitch(snd_splash, random_range(0.9, 1.1));
    play(snd_splash);
    p.g /= 10;
    p.water_contact = 1;
  }

  if (in_sea(p)) {
    if (right_held && num_gt(p.angle, -14)) p.angle -= 0.5;
    if (left_held && num_lt(p.angle, 14)) p.angle += 0.5;
    p.image_blend = kWhite;
  } else {
    if (num_eq(p.water_contact, 1) && num_lt(p.jump_force, 20)) {
      audio_sound_gain(snd_out_of_sea, p.jump_force / 45, 0);
      audio_sound_pitch(snd_out_of_sea, random_range(0.8, 1.2));
      play(snd_out_of_sea);
    }
    if (num_eq(p.water_contact, 1) && num_gt(p.jump_force, 20)) {
      audio_sound_pitch(snd_shallow, random_range(0.8, 1.2));
      play(snd_shallow);
    }
    p.water_contact = 0;
  }
}

// Settling on the ground, the jump and its rise, the falling frames and the edge nudge.
void jump(PlatformPlayer& p, bool touch) {
  const bool up_held = keyboard_check(vk_up);
  const bool up_pressed = keyboard_check_pressed(vk_up);

  move_contact_solid(270, 5);
  move_outside_solid(90, 1);

  if (solid_across(p.x + p.w + 10, p.y + 1, p.x - p.w - 10, p.y + 1) && p.image_blend != kYellow &&
      num_eq(p.in_volo, 0))
    p.g = 0;

  if (solid_across(p.x + p.w, p.y + 1, p.x - p.w, p.y + 1) && up_pressed) {
    if (!sea_across(p.x + p.w - 10, p.y - p.h + 10, p.x - p.w + 10, p.y - p.h + 10)) {
      p.jump_force = 25;
      p.contact = 0;
      p.time_jump = 1;
      audio_stop_sound(snd_step_land);
      audio_sound_pitch(snd_jump_land, 2 * random_range(0.8, 1.2));
      play(snd_jump_land);
    } else {
      if (!sea_across(p.x + p.w - 10, p.y + 1, p.x - p.w + 10, p.y + 1) &&
          num_gt(p.y - 60, sea_y())) {
        p.jump_force = 15;
        p.time_jump = 1;
        p.contact = 0;
        audio_stop_sound(snd_step_land);
      } else {
        p.jump_force = 10;  // rises only if a rise is already armed
        p.contact = 0;
      }
      audio_sound_pitch(snd_deep, random_range(0.8, 1.2));
      play(snd_deep);
    }
  }
  if (up_pressed) p.animation = 0;

  // The top of the head after this step's rise.
  auto clearance = [&] { return p.y - p.h - p.jump_force + p.jhmargin; };
  auto ceiling = [&] {
    const double top = clearance();
    return solid_across(p.x + p.w - 10, top, p.x - p.w + 10, top);
  };

  if (up_held && num_gt(p.jump_force, 1) && !ceiling() && num_eq(p.time_jump, 1)) {
    p.image_yscale = 0.1;
    p.status = spr_jump;
    if (!in_sea(p) && num_gt(p.animation, 7)) p.animation = 4;
    p.y -= p.jump_force;
    p.jump = 1;
    p.in_volo = 1;
    // The sea spends the force fifty times more slowly.
    if (in_sea(p))
      p.jump_force -= 0.02;
    else
      p.jump_force -= touch ? 0.9 : 1;
  }

  if (le(p.jump_force, 1) && num_eq(p.contact, 0)) {
    p.status = spr_jump;
    if (ge(p.animation, 13)) p.animation = 13;
  }

  if (p.status == spr_jump && num_gt(p.animation, 7)) {
    if (num_lt(p.corsa, 5) && num_eq(p.g, 0)) {
      if (solid_at(p.x - p.w - 10, p.y + 5, true)) {
        p.image_blend = kYellow;
        p.x += 2;
      }
      if (solid_at(p.x + p.w + 10, p.y + 5, true)) {
        p.image_blend = kYellow;
        p.x -= 2;
      }
    }
  } else {
    p.image_blend = kWhite;
  }
  if (ge(p.corsa, 5)) {
    if (num_gt(distance_to_terrain(), 100)) p.image_blend = kWhite;
    if (!solid_at(p.x - p.w - 64, p.y + 5, true) && !solid_at(p.x + p.w + 64, p.y + 5, true))
      p.image_blend = kWhite;
  }

  if (up_held && num_eq(p.contact, 1)) p.time_jump = 1;
  if (!up_held && num_eq(p.jump, 1)) p.time_jump = 2;
  if (ceiling()) p.jump_force = 0;
  if (le(p.jump_force, 1) || !up_held) p.jump = 0;
}

// Footsteps on land and in the sea, the underwater loop and the footstep cut.
void sounds(PlatformPlayer& p, bool right_held, bool left_held) {
  if (keyboard_check_pressed(vk_right) || keyboard_check_pressed(vk_left)) p.step = 15;

  if (num_gt(p.step, 15 * (2 - p.sp / 5)) && solid_across(p.x + p.w, p.y + 1, p.x - p.w, p.y + 1)) {
    if (!in_sea(p)) {
      audio_sound_pitch(snd_step_land, 2 * random_range(0.9, 1.1));
      play(snd_step_land);
    } else {
      auto sea_at_feet = [&] { return sea_across(p.x + p.w, p.y + 1, p.x - p.w, p.y + 1); };
      if (sea_at_feet() && num_lt(p.y - 30, sea_y())) {
        audio_sound_pitch(snd_shallow, random_range(0.9, 1.1));
        play(snd_shallow);
        p.sp = 5;
      }
      if (sea_at_feet() && ge(p.y - 30, sea_y()) && le(p.y - 60, sea_y())) {
        audio_sound_pitch(snd_wade, random_range(0.9, 1.1));
        play(snd_wade);
        p.sp = 3;
      }
      if (sea_at_feet() && num_gt(p.y - 60, sea_y())) {
        audio_sound_pitch(snd_deep, random_range(0.9, 1.1));
        play(snd_deep);
        p.sp = 3;
      }
    }
    p.step = 0;
  }

  if (sea_across(p.x + p.w, p.y - p.h + 10, p.x - p.w, p.y - p.h + 10) ||
      num_gt(p.y, room_height())) {
    audio_sound_gain(snd_underwater, 1, 1);
    if (num_gt(p.sp, 2)) p.sp = 2;
  } else {
    audio_sound_gain(snd_underwater, 0, 0);
  }

  if (!right_held && !left_held) audio_stop_sound(snd_step_land);
}

void animate(PlatformPlayer& p) {
  if (truthy(p.in_volo) && num_eq(p.contact, 0) && num_eq(p.time_jump, 2)) {
    p.status = spr_jump;
    p.animation = 13;
  }
  if (p.status == spr_walk) p.animation += p.sp / 7.5;
  if (p.status == spr_stand) p.animation += 0.5;
  if (p.status == spr_jump) p.animation += 0.5;
  if (p.status == spr_jump && in_sea(p)) p.animation += 0.15;
}

// One step of movement; `touch` is the script's copy for systems with on-screen keys.
void movement(PlatformPlayer& p, bool touch) {
  Globals& gl = globals();
  p.bck_y += gl.s;
  // The backgrounds follow the scroll; a room without them just has none to move.
  for (const char* name : {"Assets", "roads"})
    if (layer_exists(name)) layer_y(name, p.bck_y);

  const bool right_held = keyboard_check(vk_right);
  const bool left_held = keyboard_check(vk_left);
  p.status = spr_stand;
  if (!right_held && !left_held && num_gt(p.sp, 1)) p.sp -= 0.5;

  ground(p, touch);
  run_fall_sea(p, right_held, left_held);
  jump(p, touch);
  sounds(p, right_held, left_held);
  if (num_lt(gl.s, 2)) gl.s += 0.0001;
  animate(p);
}

// The end in 2100, the fall below the room, the respawn shift and the music's pitch.
void tail(PlatformPlayer& p) {
  Globals& gl = globals();
  const double rh = room_height();

  if (num_eq(p._current_year, 2100) && num_eq(p.run_end, 0)) {
    instance_destroy(pop_up);
    instance_destroy(tasto);
    // A sea line above the room's top counts as at the top: at most 17, below the 20 of a
    // lost walk.
    p.perc = mv::round((rh - std::max(0.0, sea_y())) / rh * 100 / 6);
    p.only = le(p.perc, 3) ? "only " : "";
    gl.testo_popup =
        "You survived until 2100, but this world has changed.\r\n\r\nIn the real world, thanks "
        "to your choices, at " +
        gl.player_location + " the sea level has " + p.only + "risen by " + mv::string(p.perc) +
        "%";
    p.pop = instance_create_layer(p.x, p.y, "oltre_sopra", pop_up);
    PopUp& box = the<PopUp>(p.pop);
    box.testo = gl.testo_popup;
    box.hmargin = 250;
    gl.pausa = 1;
    gl.challenge_result = p.perc;
    gl.challenge = 1;
    p.run_end = 1;
  }

  // A walk with no life left has none to lose: its fall starts no death fade.
  if (num_gt(p.y - p.h - 32, rh) && ge(gl.life, 1)) {
    p.death = 1;
    gl.pausa = 1;
  }

  if (num_eq(gl.respawn, 1)) {
    // Whole pixels up until the figure is at most 300 px below the room's top; the
    // level moves up with it. (Counted at once: the same as a pixel at a time.)
    double moved = 0;
    if (std::isfinite(p.y) && num_gt(p.y, 300)) {
      moved = std::max(0.0, std::ceil(p.y - 300 - kEpsilon) - 1);
      p.y -= moved;
      while (num_gt(p.y, 300)) {
        p.y -= 1;
        moved += 1;
      }
    }
    // The falling platforms move with the terrain.
    for (int obj : {int(solid_obj), int(cade_obj), int(item), int(checkpoint), int(vita)})
      if (obj != cade_obj || platforms_apart()) with(obj, [&](Instance& i) { i.y -= moved; });
    with(water, [&](Instance& sea) {
      if (num_lt(sea.y, rh - 100)) sea.y = rh - 100;
    });
    p.bck_y -= moved;
    // The scroll distance keeps saying how far the level stands below its start, so that
    // a later save and restore put the level back where it stood beside the player.
    p.yspan -= moved;
    gl.pausa = 0;
    gl.respawn = 0;
  }

  if (num_eq(p.death, 0) && num_lt(audio_sound_get_pitch(snd_walk_music), 1))
    audio_sound_pitch(snd_walk_music, audio_sound_get_pitch(snd_walk_music) + 0.01);
}

}  // namespace

void PlatformPlayer::on_step() {
  if (desktop()) {
    if (num_eq(globals().pausa, 0)) movement(*this, false);
  } else {
    platform_mobile();
  }
  tail(*this);
}

void platform_mobile() {
  auto* p = dynamic_cast<PlatformPlayer*>(&self());
  if (!p) runtime_error("platform_mobile runs only for a platform_player");
  if (!num_eq(globals().pausa, 0)) return;
  movement(*p, true);
}

}  // namespace game
