/*
 * Runs the opening sequence as a script driven by one step counter and one slide number. on_step
 * adds 2 to time, fades three logos in and out on this instance's own sprite, then changes slides
 * at set times and creates the field and buttons they need; on_draw writes the text of the current
 * slide. Slides 2, 3.5 and 5 are entered from outside this class, so on_step just waits for them.
 * The exact tests against 400, 1000 and 1200 hold because time is still even when it gets there.
 */
#include "game/flow/intro.h"

#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "base/value.h"
#include "game/globals.h"
#include "game/widgets/tasto.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"
#include "platform/input.h"
#include "base/system.h"

using namespace mv;

namespace game {

namespace {

constexpr int kSprLogo2 = 123;
constexpr int kSprLogo3 = 140;
constexpr int kSprDefaultAvatar = 8;
constexpr int kFontSlides = 3;

// Every other platform gets the second layout, in which the nickname field, its button and the
// heading sit higher in the room.
bool desktop() { return os_type() == os_windows || os_type() == os_macosx; }

// "Between": both ends excluded, with the engine's tolerance.
bool between(double v, double lo, double hi) { return num_gt(v, lo) && num_lt(v, hi); }

// Creates an instance on the onboarding's own layer.
int create_here(const Intro& self, double x, double y, int obj) {
  Layer* l = Engine::get().layer_by_id(self.layer);
  return instance_create_layer(x, y, l ? l->name : std::string("Instances"), obj);
}

int make_button(const Intro& self, double x, double y, std::string_view text) {
  int id = create_here(self, x, y, tasto);
  Tasto* t = instance_get<Tasto>(id);
  t->text = std::string(text);
  // The button starts fully transparent, and nothing in this file raises its alpha again.
  t->image_alpha = 0;
  return id;
}

// A logo starts small and unseen.
void start_logo(Intro& self, int sprite) {
  // image_yscale is left alone here because on_step copies image_xscale into it after the logo
  // steps.
  self.image_alpha = 0;
  self.image_xscale = 0.5;
  self.sprite_index = sprite;
}

// From the clock's 400 to 700 a logo fades in and grows to three quarters; after 900 it
// fades out and grows faster.
void show_logo(Intro& self) {
  if (between(self.time, 400, 700)) {
    // Alpha is not capped at 1. One call a step from 402 to 698 adds 149 x 0.01 = 1.49, two calls
    // add 2.98, so the fade-out first has to use up the surplus before the logo visibly dims.
    // Either way alpha is back at 0 after 30 steps, near time 960.
    self.image_alpha += 0.01;
    if (num_lt(self.image_xscale, 0.75)) self.image_xscale += 0.001;
  }
  if (num_gt(self.time, 900)) {
    self.image_alpha -= 0.05;
    self.image_xscale += 0.005;
  }
}

}  // namespace

void Intro::on_pre_create() {}

void Intro::on_create() {
  time = 0;
  slide = 0;
  ani_alpha = 0;
  scale_ani = 0;
  testo_slide = "";
  torvel = 0;
  x = room_width() / 2;
  y = room_height() / 2;
  image_xscale = 0.5;
  image_yscale = image_xscale;
  image_alpha = 0;

  Globals& g = globals();
  // A quarter of the way from (64, 64, 64) to (0, 0, 128) gives (48, 48, 80), the colour on_draw
  // uses for the slides.
  g.grayblue = merge_colour(make_colour_rgb(64, 64, 64), make_colour_rgb(0, 0, 128), 0.25);
  g.player_name = "not set";
  g.player_name_set = true;
  g.your_avatar = kSprDefaultAvatar;
  g.challenge_result = -4;
  g.challenge = 0;
  // Long stretches pass without input, so the system must not dim or sleep the screen meanwhile.
  os_powersave_enable(false);
}

void Intro::on_step() {
  const double rw = room_width();
  time += 2;

  // The three logos.
  if (num_lt(time, 300)) {
    // Alpha reaches 1 after 100 steps, at time 200, and the logo then holds until 300. The 50
    // steps from 300 to 398 take it back to 0 at 0.02 each.
    if (num_lt(image_alpha, 1)) image_alpha += 0.01;
    if (num_lt(image_xscale, 0.75)) image_xscale += 0.001;
  }
  if (!num_lt(time, 300) && num_lt(time, 400)) {
    if (num_gt(image_alpha, 0)) image_alpha -= 0.02;
  }
  // The second logo runs the show twice a step, so it fades in and out twice as fast as
  // the third; then the clock goes back to 400 for the third.
  if (num_eq(torvel, 0)) {
    if (num_eq(time, 400)) start_logo(*this, kSprLogo2);
    show_logo(*this);
    // On even times this first holds at 996. The rewind and torvel must be set before the test
    // below, which then starts the third logo in this same step; with torvel at 1 this block
    // cannot rewind the clock again.
    if (num_gt(time, 994)) {
      time = 400;
      torvel = 1;
    }
  }
  if (num_eq(time, 400) && num_eq(torvel, 1)) start_logo(*this, kSprLogo3);
  show_logo(*this);

  // The nickname slide and its "Done".
  if (num_eq(time, 1000)) {
    slide = 1;
    ani_alpha = 0;
    if (!instance_exists(input_text_mask))
      name = desktop() ? create_here(*this, rw / 2 - 250, 500, input_text_mask)
                       : create_here(*this, rw / 2 - 400, 350, input_text_mask);
  }
  if (num_eq(time, 1200)) {
    if (!instance_exists(tasto))
      ok_nome = desktop() ? make_button(*this, rw / 2 - 100, 650, texts::kDone)
                          : make_button(*this, rw / 2 + 250 - 15, 335, texts::kDone);
  }

  image_yscale = image_xscale;

  // The avatar choice, the reply and the story.
  if (num_gt(time, 1500) && num_eq(slide, 2)) {
    ani_alpha = 0;
    slide = 3;
    // This block runs once, since slide has just become 3, so the previous button must be gone by
    // now for the pair to appear.
    if (!instance_exists(tasto)) {
      select = make_button(*this, rw / 2 - 150 - 100, 675, texts::kSelectImage);
      ok_skip = make_button(*this, rw / 2 + 150 - 100, 675, texts::kSkip);
    }
  }
  // The wait depends on the reply's wording: counted from 1401, "Umh" stays for 200 steps and
  // "Well" for 100. Setting time back to 1401 gives slide 4 another 50 steps before its button.
  if (num_gt(time, 1800) && num_eq(slide, 3.5) && string_count("Umh", testo_slide) > 0) {
    ani_alpha = 0;
    slide = 4;
    time = 1401;
  }
  if (num_gt(time, 1600) && num_eq(slide, 3.5) && string_count("Well", testo_slide) > 0) {
    ani_alpha = 0;
    slide = 4;
    time = 1401;
  }
  // Unlike the pair above, this is tried again on each step, so the button appears as soon as no
  // other is left.
  if (num_gt(time, 1500) && num_eq(slide, 4) && !instance_exists(tasto))
    ok_nome = make_button(*this, rw / 2 - 100, 900, texts::kOk);
  if (num_gt(time, 1500) && num_eq(slide, 5) && !instance_exists(tasto))
    ok_nome = make_button(*this, rw / 2 - 100, 750, texts::kOk);
}

void Intro::on_key_down(int key) {
  // Developer shortcut: Ctrl held on its own skips the onboarding. Not with another key,
  // and not as AltGr, which arrives as Ctrl+Alt.
  if (key != vk_control) return;
  if (solo_hold(ctrl_hold, {vk_control, vk_lcontrol, vk_rcontrol})) room_goto_next();
}

void Intro::on_draw() {
  const double rw = room_width(), rh = room_height();
  const Globals& g = globals();
  const bool story = num_eq(slide, 3.5) || num_eq(slide, 4) || num_eq(slide, 5);
  const bool any = num_eq(slide, 1) || num_eq(slide, 2) || num_eq(slide, 3) || story;
  if (any) {
    if (num_eq(slide, 2)) keyboard_virtual_hide();
    // The welcome text grows by 0.0005 a frame at the end of this handler; slide 3 clears that
    // growth.
    if (num_eq(slide, 3)) scale_ani = 0;
    if (num_lt(ani_alpha, 1)) ani_alpha += 0.01;
    draw_set_alpha(ani_alpha);
    draw_set_colour(g.grayblue);
    draw_set_halign(fa_center);
    if (story) draw_set_valign(fa_middle);
    draw_set_font(kFontSlides);
    if (num_eq(slide, 1)) {
      const double ty = desktop() ? rh / 2 - 250 : rh / 2 - 350 - 50;
      draw_text_transformed(rw / 2, ty, "Hello, who are you? Type your nickname", 0.75, 0.75, 0);
    } else if (num_eq(slide, 2)) {
      draw_text_transformed(rw / 2, rh / 2 - 50, "Thanks and welcome, " + g.player_name,
                            0.75 + scale_ani, 0.75 + scale_ani, 0);
    } else if (num_eq(slide, 3)) {
      draw_text_transformed(rw / 2, rh / 2 - 250, "Now choose your avatar", 0.75, 0.75, 0);
      draw_sprite_ext(g.your_avatar, 0, rw / 2, rh / 2 - 50, 1, 1, 0, c_white, 1);
    } else {
      std::string t;
      if (num_eq(slide, 3.5))
        t = testo_slide;
      else if (num_eq(slide, 4))
        t = "Sea level is rising rapidly.\r\n\r\nHumans are primarily \r\nresponsible for "
            "this.\r\n\r\nFuture coasts will be quite different from today: submerged and "
            "reshaped.";
      else
        t = "Spin the wheel and start the challenge.\r\n\r\nHey, be careful! \r\nSea level "
            "could rise with every turn.\r\n\r\nOnly you can stop it!";
      draw_text_ext_transformed(rw / 2, rh / 2 - 100, t, 50, 1000, 0.75, 0.75, 0);
    }
    draw_set_halign(fa_left);
    if (story) draw_set_valign(fa_top);
    draw_set_alpha(1);
    if (num_eq(slide, 2)) scale_ani += 0.0005;
  }
  draw_self();
}

}  // namespace game
