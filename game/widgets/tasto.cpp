// The button's data, look, hover and alarms. The click actions are in tasto_click.cpp,
// the avatar import in avatar_import.cpp.
#include "game/widgets/tasto.h"

#include <functional>
#include <string>
#include <vector>

#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "game/challenges/quiz.h"
#include "game/flow/intro.h"
#include "game/flow/loading.h"
#include "game/globals.h"
#include "game/widgets/input_text_mask.h"
#include "game/widgets/soft_shadow.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {
constexpr int kGrey = 12632256;  // the nickname slide's "Done" while the name is too short
}

void Tasto::on_create() {
  image_xscale = 200;
  image_yscale = 70;
  text.clear();
  marrone = make_colour_rgb(60, 46, 45);
  entered = 0;
  index = -4;
  deactivate = 0;
  color = marrone;
  time = 0;
  loading = 0;
}

// Destroying any button (an answer when its question closes) switches the rest on again.
void Tasto::on_destroy() {
  each<Tasto>([](Tasto& t) { t.deactivate = 0; });
  // "Select image" removed while its import waits (the slide moved on): the window
  // still gets its full screen back.
  give_back_fullscreen();
  halo.free();
  outline.free();
}

// Leaving a room ends the button without its destroy handler.
void Tasto::on_room_end() {
  halo.free();
  outline.free();
}

void Tasto::on_mouse_enter() {
  if (image_blend == c_white) entered = 1;
}

void Tasto::on_mouse_leave() { entered = 0; }

void Tasto::on_alarm(int n) {
  switch (n) {
    case 0:  // the end of a question
      if (num_eq(globals().test, 1)) globals().test = 2;
      instance_destroy(quiz);
      break;
    case 1:
      avatar_request();
      break;
    case 2:
      avatar_finish();
      break;
    case 3:  // back from a tint
      image_blend = c_white;
      image_alpha = 1;
      break;
    case 4:  // leaving the onboarding
      draw_texture_flush();
      room_goto_next();
      break;
    default:
      break;
  }
}

void Tasto::on_draw() {
  time += 1;

  // A coast plot's demolish buttons stay 250 pixels above their plot as it sinks.
  if (string_pos(texts::kDemolishMarker, text) > 0) {
    if (Instance* plot = Engine::get().find(target)) y = plot->y - 250;
  }

  // The nickname slide's "Done" is grey, and so refuses clicks, below three characters
  // that are not spaces.
  if (Intro* in = first<Intro>(); in && num_eq(in->slide, 1)) {
    if (InputTextMask* field = first<InputTextMask>())
      color = nickname_acceptable(field->text) ? marrone : kGrey;
  }

  const double x2 = x + image_xscale, y2 = y + image_yscale;

  // Soft shadow, in whatever colour the previous drawer left.
  const double bw = x2 - x, bh = y2 - y;
  halo.draw_in_colour(x, y, {0, 0, bw, bh}, {4, 0, 2, image_alpha * 0.015}, {bw, bh},
                      [&](double px, double py, int, double) {
                        draw_roundrect_ext(px, py, px + bw, py + bh, 30, 30, false);
                      });
  draw_set_alpha(image_alpha * 0.015);

  // The box: the room's background under it (so a translucent button hides the shadow),
  // then the light-to-colour gradient.
  draw_set_alpha(image_alpha);
  const int bg = Engine::get().current_room().background_colour;
  draw_roundrect_colour_ext(x, y, x2, y2, 30, 30, bg, bg, false);
  draw_set_colour(c_white);
  draw_roundrect_colour_ext(x, y, x2, y2, 30, 30, merge_color(c_white, color, 0.95),
                            merge_color(c_white, color, 1), false);

  draw_set_font(2);
  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  draw_set_alpha(image_alpha * 0.02);
  draw_set_colour(merge_color(c_black, marrone, 0.5));

  if (image_blend != c_white) {
    val = 3;
    entered = 0;
  }
  val = num_eq(entered, 1) ? 4 : 3;

  // The caption's soft dark outline: faint copies on rings up to radius `val`, in the
  // colour just set, composed into one picture.
  const double cx = x + image_xscale / 2, cy = y + image_yscale / 2;
  std::vector<ShadowOffset> rings;
  for (double j = 0; j < val; j += 0.25)
    for (int i = 0; i < 360; i += 10) rings.push_back({-lengthdir_x(j, i), -lengthdir_y(j, i) + 4});
  const double tw = string_width(text), th = string_height(text);
  outline.draw_in_colour(cx, cy, {-tw / 2, -th / 2, tw / 2, th / 2}, rings, draw_get_alpha(),
                         {val, tw, th, static_cast<double>(std::hash<std::string>{}(text) >> 11)},
                         [&](double px, double py, int, double) { draw_text(px, py, text); });

  draw_set_alpha(image_alpha);
  draw_set_colour(c_white);
  draw_text(cx, cy + 3, text);

  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  draw_set_colour(c_white);

  if (num_lt(image_alpha, 1)) image_alpha += 0.01;
}

// The loading screen, over everything drawn in the draw pass.
void Tasto::on_draw_end() {
  if (!num_eq(loading, 1)) return;
  draw_loading_screen(marrone);
}

}  // namespace game
