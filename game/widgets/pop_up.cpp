// The pop-up's creation parameters, buttons, sounds and drawing. Its close follow-ups
// are in pop_up_close.cpp.
#include "game/widgets/pop_up.h"

#include <array>
#include <string_view>

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "base/value.h"
#include "game/flow/ctrl.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "game/walk/item.h"
#include "game/walk/platform_player.h"
#include "game/widgets/tasto.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

// Sound assets.
constexpr int snd_open = 36, snd_walk_music = 3, snd_lose = 28, snd_win = 33, snd_mayor = 4;
// Sprite assets.
constexpr int spr_rays = 36;
// Font assets.
constexpr int fnt_popup = 3;

/// The top-left corner and size of view 0's camera.
struct ViewRect {
  double x, y, w, h;
};
ViewRect view0() {
  const int cam = view_camera(0);
  return {camera_get_view_x(cam), camera_get_view_y(cam), camera_get_view_width(cam),
          camera_get_view_height(cam)};
}

/// A button of this pop-up on "tasti_quiz", carrying the pop-up's id so that its click
/// answers this pop-up.
Tasto& make_button(const PopUp& owner, double bx, double by, std::string_view caption,
                   double width = 200) {
  Tasto& t = create_on_layer<Tasto>(bx, by, "tasti_quiz");
  t.text = std::string(caption);
  if (width != 200) t.image_xscale = width;
  t.owner_popup = owner.id;
  return t;
}

bool is_credits_text(const std::string& s) {
  const char* credits = Ctrl::credits_menu_text();
  return credits && *credits && s == credits;
}

}  // namespace

std::string item_right_result() {
  return std::string(texts::kItemRightPrefix) + globals().player_name +
         std::string(texts::kItemRightSuffix);
}

void PopUp::on_create() {
  image_alpha = 0;
  testo.clear();
  r = 0;
  alarm[0] = 1;
  hmargin = 150;
  fine_spiegazione = 0;
  aumenta_anno = 0;
  tasto_ok_da_creare = 1;
  tasto_ok_da_creare_dopo = 0;
  yes_no_da_creare = 0;
  end_pause = 0;
  opzioni = 0;
  quit = 0;
  fabbrica = 0;
  audio_play_sound(snd_open, 1, false);
  positive = -4;
  r_ani = 0;
  // Answer buttons left on screen by another pop-up go; the credits menu's stay.
  each<Tasto>([](Tasto& t) {
    if (t.text == texts::kOk || t.text == texts::kNo || t.text == texts::kYes)
      instance_destroy(t.id);
  });
  if (room() == rm_walk) each<PlatformPlayer>([](PlatformPlayer& p) { p.alpha_screen = 0; });
}

void PopUp::on_alarm(int n) {
  switch (n) {
    case 0: {
      // Every button is placed by the view, so that it stands on the panel under any
      // camera.
      const ViewRect v = view0();
      const double base = v.y + v.h - hmargin;
      if (num_eq(tasto_ok_da_creare, 1))
        make_button(*this, v.x + v.w / 2 - 100, base - 150, texts::kOk);
      if (num_eq(tasto_ok_da_creare_dopo, 1)) alarm[1] = 150;
      if (num_eq(yes_no_da_creare, 1)) {
        make_button(*this, v.x + v.w / 2 + 100, base - 200, texts::kYes);
        make_button(*this, v.x + v.w / 2 - 300, base - 200, texts::kNo);
      }
      if (num_eq(opzioni, 1)) {
        make_button(*this, v.x + v.w / 2 - 450, base - 200, texts::kResume, 300);
        make_button(*this, v.x + v.w / 2 + 150, base - 200, texts::kQuitTheGame, 300);
      }
      if (string_count(texts::kNotSurviveMarker, testo) > 0) audio_stop_sound(snd_walk_music);
      if (testo == texts::kLose) {
        audio_stop_all();
        alarm[4] = 10;
      }
      if (testo == texts::kWin) {
        audio_stop_all();
        audio_play_sound(snd_win, 1, false);
      }
      if (globals().testo_popup == texts::kMayorWelcome) audio_play_sound(snd_mayor, 1, false);
      break;
    }
    case 1: {  // the deferred "Ok"
      const ViewRect v = view0();
      make_button(*this, v.x + v.w / 2 - 100, v.y + v.h - hmargin - 150, texts::kOk);
      break;
    }
    case 4:
      audio_play_sound(snd_lose, 1, false);
      break;
    case 5: {  // the walk's item answer: its result
      instance_destroy(tasto);
      const double px = x, py = y;
      instance_destroy(id);  // no follow-up: the question's text starts none
      Globals& g = globals();
      g.testo_popup = num_eq(positive, 2) ? item_right_result() : std::string(texts::kItemWrong);
      PopUp& result = create_on_layer<PopUp>(px, py, "oltre_sopra");
      result.testo = g.testo_popup;
      result.hmargin = 300;
      break;
    }
    default:
      break;
  }
}

void PopUp::on_draw() {
  const ViewRect v = view0();
  const double vx = v.x, vy = v.y;
  const double rw = room_width(), rh = room_height();

  if (num_lt(image_alpha, 0.75)) image_alpha += 0.05;

  // The dimmed screen.
  draw_set_alpha(image_alpha * 0.85);
  draw_rectangle_color(vx, vy, vx + 2048, vy + 1152, 0, 1118481, 2236962, 0, false);
  draw_set_alpha(image_alpha);

  // The panel.
  bck_ltgray = make_colour_rgb(196, 196, 196);
  bck_ltgray2 = make_colour_rgb(170, 170, 170);
  draw_set_font(fnt_popup);
  draw_roundrect_color_ext(vx + 250, vy + hmargin, vx + 1798, vy + 1152 - hmargin, 60, 60,
                           bck_ltgray, bck_ltgray2, false);

  // The contents come out opaque while the dim and the panel are still fading in.
  draw_set_alpha(image_alpha > 0 ? 0.75 / image_alpha : 0);

  const bool win = testo == texts::kWin;
  if (win) {
    r_ani += 2;
    gpu_set_blendmode(bm_add);
    draw_sprite_ext(spr_rays, 0, rw / 2, rh / 2 + 75, 5, 5, r_ani, c_white, 0.25);
    draw_sprite_ext(spr_rays, 0, rw / 2, rh / 2 + 75, 5.2, 5.2, -0.65 * r_ani,
                    make_colour_rgb(0, 255, 0), 0.25);
    gpu_set_blendmode(bm_normal);
  }

  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  draw_set_colour(c_white);
  if (win) draw_set_colour(make_colour_rgb(0, 128, 0));
  if (testo == texts::kLose) draw_set_colour(make_colour_rgb(255, 0, 0));

  const bool item_layout = num_eq(yes_no_da_creare, 1) && !num_eq(hmargin, 300) &&
                           num_eq(quit, 0) && num_eq(fabbrica, 0);
  if (item_layout) {
    // The picture of the item the question names; a later match overrides an earlier one.
    for (const ItemPicture& p : kItemPictures)
      if (string_pos(p.name, testo) > 0) spr = p.sprite;
    r += 2;
    gpu_set_blendmode(bm_add);
    draw_sprite_ext(spr_rays, 0, rw / 2, rh / 2 - 150, 0.8, 0.8, r, c_white, 0.2);
    draw_sprite_ext(spr_rays, 0, rw / 2, rh / 2 - 150, 1, 1, -0.75 * r, c_white, 0.2);
    gpu_set_blendmode(bm_normal);
    // A question naming no known item has no picture.
    if (spr >= 0) draw_sprite_ext(spr, 0, rw / 2, rh / 2 - 150, 1, 1, 0, c_white, 1);
    draw_text_ext_transformed(rw / 2, rh / 2 + 75, testo, 60, 1200, 0.75, 0.75, 0);
  } else {
    w = is_credits_text(testo) ? 1800 : 1200;
    draw_text_ext_transformed(vx + 1024, vy + 501, testo, 60, w, 0.75, 0.75, 0);
  }

  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
}

}  // namespace game
