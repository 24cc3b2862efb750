// The nickname field: typing through `keyboard_string`, focus by clicks, fade-in, caret.
#include "game/widgets/input_text_mask.h"

#include "engine/collision.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "base/value.h"
#include "gfx/draw.h"
#include "platform/input.h"

using namespace mv;

namespace game {

namespace {
constexpr int fnt_field = 3;
constexpr double kMaxTextWidth = 450;

/// The width of a text in the field's own font, whatever font the drawing state holds.
double field_text_width(const std::string& s) {
  const int previous = draw_get_font();
  draw_set_font(fnt_field);
  const double w = string_width(s);
  draw_set_font(previous);
  return w;
}
}  // namespace

bool nickname_acceptable(const std::string& name) {
  int shown = 0;  // characters (UTF-8 code points) other than spaces
  for (unsigned char c : name)
    if ((c & 0xC0) != 0x80 && c != ' ' && c != '\t') ++shown;
  return shown >= 3;
}

void InputTextMask::on_create() {
  text.clear();
  last_keyboard_string.clear();
  active = true;
  a = 0.5;
  up = 1;
  time = 0;
  image_alpha = 0;
  image_xscale = 500;
  image_yscale = 60;
}

void InputTextMask::on_step() {
  std::string& buffer = keyboard_string();
  const bool backspace = keyboard_lastkey() == vk_backspace;
  // Past 450 pixels only Backspace is taken; what was typed meanwhile is dropped by it.
  if (buffer != last_keyboard_string && active &&
      (field_text_width(text) < kMaxTextWidth || backspace)) {
    if (backspace) buffer = string_delete(text, string_length(text), 1);
    text = buffer;
    last_keyboard_string = buffer;
  }

  if (!keyboard_virtual_status() && active)
    keyboard_virtual_show(kbv_type_default, kbv_returnkey_go, kbv_autocapitalize_none, false);
  if (!active) keyboard_virtual_hide();

  time += 1;
  if (time > 100) image_alpha += 0.01;
}

void InputTextMask::on_left_pressed() { take_focus(); }

void InputTextMask::take_focus() {
  each<InputTextMask>([](InputTextMask& f) { f.active = false; });
  active = true;
  keyboard_string() = text;
  last_keyboard_string = text;
  alarm[0] = 1;
}

void InputTextMask::on_global_left_pressed() {
  const double mx = mouse_x(), my = mouse_y();
  const bool inside =
      mx >= x && mx <= x + image_xscale && my >= y && my <= y + image_yscale;
  if (!inside) {
    active = false;
  } else if (!instance_contains_point(*this, mx, my)) {
    // The right and bottom edges belong to the field too, but the engine's press area
    // stops short of them: a press there takes the focus as a press inside does.
    take_focus();
  }
}

void InputTextMask::on_alarm(int n) {
  if (n != 0) return;
  // Characters that reached the buffer between the press and now are dropped.
  last_keyboard_string = text;
  keyboard_string() = text;
}

void InputTextMask::on_draw() {
  draw_set_alpha(image_alpha);
  draw_set_colour(make_colour_rgb(128, 128, 128));
  draw_roundrect_ext(x - 20, y - 20, x + 520, y + 65, 100, 100, true);
  draw_set_font(fnt_field);
  draw_set_colour(make_colour_rgb(64, 64, 64));
  draw_text(x + 10, y - 15, text);

  if (a > 1 || a < 0) up = num_eq(up, 1) ? 0 : 1;
  a += num_eq(up, 1) ? 0.0325 : -0.0325;

  if (active && !num_lt(image_alpha, 1)) {
    draw_set_alpha(a);
    const double w = string_width(text);
    draw_line_width(x + 10 + w, y, x + 10 + w, y + 45, 2);
    draw_set_alpha(1);
  }
  draw_set_alpha(1);
}

}  // namespace game
