#include "platform/input.h"

#include "engine/runtime.h"

namespace mv {

Input& input() {
  static Input in;
  return in;
}

static bool valid_key(int k) { return k > 0 && k < kKeyCount; }

void Input::key_event(int key, bool down) {
  if (!valid_key(key)) return;
  if (down && !raw_[key]) went_down_[key] = true;
  if (!down && raw_[key]) went_up_[key] = true;
  raw_[key] = down;
  if (down) keyboard_lastkey = key;
  if (down && key == vk_backspace && !keyboard_string.empty()) {
    // Remove one UTF-8 code point.
    size_t n = keyboard_string.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(keyboard_string[n]) & 0xC0) == 0x80) --n;
    keyboard_string.erase(n);
  }
}

void Input::text_event(const std::string& utf8) {
  keyboard_string += utf8;
  // The engine keeps at most 1024 characters of typed text.
  if (keyboard_string.size() > 1024) keyboard_string.erase(0, keyboard_string.size() - 1024);
}

void Input::mouse_button_event(int button, bool down) {
  if (button < 1 || button > 3) return;
  if (down && !mraw_[button]) mwent_down_[button] = true;
  if (!down && mraw_[button]) mwent_up_[button] = true;
  mraw_[button] = down;
}

void Input::set_mouse_canvas(double x, double y) {
  mx_ = x;
  my_ = y;
}

void Input::release_all() {
  for (int k = 0; k < kKeyCount; ++k)
    if (raw_[k]) key_event(k, false);
  for (int b = 1; b < 4; ++b)
    if (mraw_[b]) mouse_button_event(b, false);
}

void Input::latch() {
  // Virtual keys count as their key held while the left button is down inside them.
  std::array<bool, kKeyCount> vheld{};
  for (auto& vk : virtual_keys) {
    if (mraw_[mb_left] && mx_ >= vk.x && mx_ < vk.x + vk.w && my_ >= vk.y && my_ < vk.y + vk.h &&
        valid_key(vk.key))
      vheld[vk.key] = true;
  }
  for (int k = 0; k < kKeyCount; ++k) {
    prev_[k] = down_[k];
    bool now = raw_[k] || vheld[k];
    // A press and release between two steps still counts as a press.
    pressed_[k] = (now && !prev_[k]) || went_down_[k];
    released_[k] = (!now && prev_[k]) || (went_up_[k] && !now);
    down_[k] = now || went_down_[k];
    went_down_[k] = went_up_[k] = false;
  }
  bool any = false;
  for (int k = 2; k < kKeyCount; ++k) any = any || down_[k];
  down_[vk_anykey] = any;
  for (int b = 1; b < 4; ++b) {
    mprev_[b] = mdown_[b];
    bool now = mraw_[b];
    mpressed_[b] = (now && !mprev_[b]) || mwent_down_[b];
    mreleased_[b] = (!now && mprev_[b]) || (mwent_up_[b] && !now);
    mdown_[b] = now || mwent_down_[b];
    mwent_down_[b] = mwent_up_[b] = false;
  }
  gestures_.swap(pending_gestures_);
  pending_gestures_.clear();
}

bool Input::key_down(int key) const { return valid_key(key) && down_[key]; }
bool Input::key_pressed(int key) const { return valid_key(key) && pressed_[key]; }
bool Input::key_released(int key) const { return valid_key(key) && released_[key]; }
bool Input::mouse_down(int b) const {
  if (b == mb_any) return mdown_[1] || mdown_[2] || mdown_[3];
  return b >= 1 && b <= 3 && mdown_[b];
}
bool Input::mouse_pressed(int b) const {
  if (b == mb_any) return mpressed_[1] || mpressed_[2] || mpressed_[3];
  return b >= 1 && b <= 3 && mpressed_[b];
}
bool Input::mouse_released(int b) const {
  if (b == mb_any) return mreleased_[1] || mreleased_[2] || mreleased_[3];
  return b >= 1 && b <= 3 && mreleased_[b];
}

bool keyboard_check(int key) { return input().key_down(key); }
bool keyboard_check_pressed(int key) { return input().key_pressed(key); }
bool keyboard_check_released(int key) { return input().key_released(key); }
std::string& keyboard_string() { return input().keyboard_string; }
int keyboard_lastkey() { return input().keyboard_lastkey; }
bool mouse_check_button(int b) { return input().mouse_down(b); }
bool mouse_check_button_pressed(int b) { return input().mouse_pressed(b); }
bool mouse_check_button_released(int b) { return input().mouse_released(b); }

double mouse_x() {
  Engine& e = Engine::get();
  double gx = input().canvas_x();
  if (!e.views_enabled) return gx * e.room_width() / 2048.0;
  const View& v = e.views[0];
  const Camera& c = e.cameras[v.camera < 0 ? 0 : v.camera];
  return c.x + (gx - v.port_x) * c.w / (v.port_w > 0 ? v.port_w : 1);
}

double mouse_y() {
  Engine& e = Engine::get();
  double gy = input().canvas_y();
  if (!e.views_enabled) return gy * e.room_height() / 1152.0;
  const View& v = e.views[0];
  const Camera& c = e.cameras[v.camera < 0 ? 0 : v.camera];
  return c.y + (gy - v.port_y) * c.h / (v.port_h > 0 ? v.port_h : 1);
}

double device_mouse_x_to_gui(int) { return input().canvas_x(); }
double device_mouse_y_to_gui(int) { return input().canvas_y(); }

int virtual_key_add(double x, double y, double w, double h, int key) {
  auto& v = input().virtual_keys;
  int id = v.empty() ? 1 : v.back().id + 1;
  v.push_back({id, x, y, w, h, key});
  return id;
}
void virtual_key_delete(int id) {
  std::erase_if(input().virtual_keys, [id](const Input::VirtualKey& k) { return k.id == id; });
}
void virtual_key_show(int id) {
  for (auto& k : input().virtual_keys) if (k.id == id) k.visible = true;
}
void virtual_key_hide(int id) {
  for (auto& k : input().virtual_keys) if (k.id == id) k.visible = false;
}
// The desktop build has no on-screen keyboard.
void keyboard_virtual_show() {}
void keyboard_virtual_hide() {}
bool keyboard_virtual_status() { return false; }
void device_mouse_dbclick_enable(bool) {}

}  // namespace mv
