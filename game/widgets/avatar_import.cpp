// The avatar picture import of the onboarding's "Select image": the open-file dialog on
// the desktop, the photo gallery on touch devices; the picture is cut into a round
// 200 x 200 sprite that becomes `your_avatar`.
#include <string>

#include "base/assets.h"
#include "base/ds.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/flow/intro.h"
#include "game/globals.h"
#include "game/widgets/tasto.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"
#include "platform/dialogs.h"
#include "base/system.h"
#include "platform/window.h"

using namespace mv;

namespace game {

namespace {

constexpr int spr_round_mask = 34;  // opaque outside a centred circle
constexpr int kSide = 200;

/// Frees a sprite that the import loaded or made (never one of the data file's).
void free_loaded_sprite(int spr) {
  const SpriteAsset* s = sprite_asset(spr);
  if (s && s->present && s->dynamic) sprite_delete(spr);
}

}  // namespace

bool desktop_system() { return os_type() == os_windows || os_type() == os_macosx; }

void Tasto::leave_fullscreen_for_dialog() {
  // A second click before the dialog keeps the state of the first.
  if (!import_pending) fullscreen_before = window_get_fullscreen();
  import_pending = true;
  window_set_fullscreen(false);
}

void Tasto::give_back_fullscreen() {
  if (!import_pending) return;
  window_set_fullscreen(fullscreen_before);
  import_pending = false;
}

bool Tasto::make_round_avatar(int spr) {
  if (spr < 0 || !sprite_exists(spr)) return false;
  h = sprite_get_height(spr);
  w = sprite_get_width(spr);
  if (!(w > 0) || !(h > 0)) return false;

  avsurf = surface_create(kSide, kSide);
  if (!surface_exists(avsurf)) return false;
  // The cut must not inherit the drawing state a draw handler left behind.
  const double alpha = draw_get_alpha();
  draw_set_alpha(1);
  surface_set_target(avsurf);
  draw_clear_alpha(c_white, 0);
  // The shorter side becomes 200 pixels; the longer one is centred and cut by the surface.
  if (num_lt(w, h))
    draw_sprite_stretched(spr, 0, 0, -((h / w) * kSide - kSide) / 2, kSide, (h / w) * kSide);
  else
    draw_sprite_stretched(spr, 0, -((w / h) * kSide - kSide) / 2, 0, (w / h) * kSide, kSide);
  gpu_set_blendmode(bm_subtract);
  draw_sprite(spr_round_mask, 0, kSide / 2, kSide / 2);
  gpu_set_blendmode(bm_normal);
  surface_reset_target();
  draw_set_alpha(alpha);

  const int avatar =
      sprite_create_from_surface(avsurf, 0, 0, kSide, kSide, false, true, kSide / 2, kSide / 2);
  surface_free(avsurf);
  avsurf = noone;
  if (avatar < 0) return false;

  const int old = globals().your_avatar;
  globals().your_avatar = avatar;
  if (old != avatar) free_loaded_sprite(old);  // an earlier import's avatar
  return true;
}

void Tasto::avatar_request() {
  if (desktop_system()) {
    avatar_img = get_open_filename(kAvatarPictureFilter, "");
    if (!avatar_img.empty()) {
      tmp_img = sprite_add(avatar_img, 0, false, true, 0, 0);
      const bool made = make_round_avatar(tmp_img);
      free_loaded_sprite(tmp_img);
      tmp_img = -1;
      if (made) {
        alarm[2] = 10;
        return;
      }
      // An unreadable, corrupt or oversized picture: the old avatar stays, and "Skip"
      // keeps its caption, so the slide does not thank the player for a picture.
      show_debug_message("Avatar: cannot use the picture " + avatar_img);
    }
    // Cancelled or refused: the window gets its full screen back now.
    give_back_fullscreen();
  }
  if (os_type() == os_android || os_type() == os_ios) {
    if (gallery_has_permission() == 0) {
      gallery_request_permission();
      return;
    }
    if (os_type() == os_android) gallery_open();
    if (os_type() == os_ios) {
      path = gallery_save_folder() + "/img.png";
      gallery_open_to_file(path);
    }
  }
}

void Tasto::on_async_social() {
  const int map = async_load();
  show_debug_message("Async");
  show_debug_message(json_encode(map));
  if (!(ds_map_find_value(map, "type") == "Gallery")) return;
  const Value os = ds_map_find_value(map, "os");
  if (os == "Android") {
    path = ds_map_find_value(map, "path").str();
  } else if (os == "iOS") {
    // Only the button that asked knows the file.
    if (path.empty()) return;
  } else {
    return;  // no picture from an unknown source
  }
  sprite = sprite_add(path, 0, false, false, 0, 0);
  tmp_img = sprite;
  const bool made = make_round_avatar(tmp_img);
  free_loaded_sprite(sprite);
  sprite = tmp_img = -1;
  if (made)
    alarm[2] = 1;
  else
    show_debug_message("Avatar: cannot use the picture " + path);
}

void Tasto::avatar_finish() {
  if (desktop_system())
    give_back_fullscreen();
  else
    window_set_fullscreen(true);
  if (Intro* in = first<Intro>())
    if (Tasto* skip = instance_get<Tasto>(in->ok_skip)) skip->text = std::string(texts::kDone);
}

}  // namespace game
