/*
 * Turns raw key and button events into held, pressed and released states that stay fixed between
 * two latches. The event methods record the physical state and remember each edge; latch() folds
 * both into the arrays the query methods read, then clears the edges so that each is reported
 * once. It also runs the drag tracker and publishes the queued gestures. Pointer position and
 * typed text bypass the latch and change at once. The free functions share the one Input from
 * input(), and turn canvas points into room points through two installable maps.
 */
#include "platform/input.h"

#include <cmath>

#include "base/ds.h"

namespace mv {

Input& input() {
  static Input in;
  return in;
}

// Keys 0 (vk_nokey) and 1 (vk_anykey) are derived, never fed.
static bool valid_key(int k) { return k > 1 && k < kKeyCount; }
// Queries also accept the derived keys 0 and 1. vk_unmapped equals kKeyCount, so it fails both
// checks and never indexes an array.
static bool valid_query(int k) { return k >= 0 && k < kKeyCount; }

void Input::key_event(int key, bool down) {
  if (key == vk_unmapped && down) keyboard_lastkey = key;
  if (!valid_key(key)) return;
  // Only a change of state counts as an edge, so a repeated down event for a held key is not a new
  // press. It still updates keyboard_lastkey and, for backspace, erases again.
  if (down && !raw_[key]) went_down_[key] = true;
  if (!down && raw_[key]) went_up_[key] = true;
  raw_[key] = down;
  if (down) keyboard_lastkey = key;
  if (down && key == vk_backspace && !keyboard_string.empty()) {
    // Remove one UTF-8 code point.
    size_t n = keyboard_string.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(keyboard_string[n]) & 0xC0) == 0x80) --n;
    // `n` is now at the character's lead byte: for a final "é" (C3 A9) the loop steps back over
    // A9, and both bytes go.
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

// Goes through the event methods rather than clearing the arrays, so the next latch() still
// reports the releases.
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
    // The right and bottom edges are excluded, so rectangles that share an edge never both claim
    // the pointer.
    if (mraw_[mb_left] && mx_ >= vk.x && mx_ < vk.x + vk.w && my_ >= vk.y && my_ < vk.y + vk.h &&
        valid_key(vk.key))
      vheld[vk.key] = true;
  }
  // The generic modifiers follow their left and right keys.
  auto either = [&](int k, int l, int r) {
    vheld[k] = vheld[k] || raw_[l] || raw_[r] || vheld[l] || vheld[r];
    // The edges are merged before the loop below, which clears them: a quick tap of left Shift
    // also counts as a press of vk_shift.
    went_down_[k] = went_down_[k] || went_down_[l] || went_down_[r];
    went_up_[k] = went_up_[k] || went_up_[l] || went_up_[r];
  };
  either(vk_shift, vk_lshift, vk_rshift);
  either(vk_control, vk_lcontrol, vk_rcontrol);
  either(vk_alt, vk_lalt, vk_ralt);
  bool any_down = false, any_pressed = false, any_released = false;
  for (int k = 2; k < kKeyCount; ++k) {
    // Must come before down_ is overwritten, as both edges are worked out against the previous
    // step.
    prev_[k] = down_[k];
    bool now = raw_[k] || vheld[k];
    // A key that went down and up between two steps is held (and pressed) for one step
    // and released in the next.
    down_[k] = now || went_down_[k];
    // The second test catches virtual keys, which are held without ever setting went_down_. A held
    // key let go and pressed again between two steps is down, released and pressed in the same
    // step.
    pressed_[k] = went_down_[k] || (now && !prev_[k]);
    released_[k] = prev_[k] && (!down_[k] || went_up_[k]);
    went_down_[k] = went_up_[k] = false;
    any_down = any_down || down_[k];
    any_pressed = any_pressed || pressed_[k];
    any_released = any_released || released_[k];
  }
  // vk_anykey and vk_nokey.
  prev_[vk_anykey] = down_[vk_anykey];
  down_[vk_anykey] = any_down;
  pressed_[vk_anykey] = any_pressed;
  released_[vk_anykey] = any_released;
  prev_[vk_nokey] = down_[vk_nokey];
  down_[vk_nokey] = !any_down;
  // vk_nokey is the mirror of vk_anykey: pressed in the step where the last key is let go,
  // released when a first one goes down. It relies on prev_[vk_anykey] set just above.
  pressed_[vk_nokey] = !any_down && prev_[vk_anykey];
  released_[vk_nokey] = any_down && !prev_[vk_anykey];
  key_activity_ = any_down || any_pressed || any_released;
  for (int b = 1; b < 4; ++b) {
    mprev_[b] = mdown_[b];
    bool now = mraw_[b];
    mdown_[b] = now || mwent_down_[b];
    mpressed_[b] = mwent_down_[b] || (now && !mprev_[b]);
    mreleased_[b] = mprev_[b] && (!mdown_[b] || mwent_up_[b]);
    mwent_down_[b] = mwent_up_[b] = false;
  }
  // Runs after the button edges, which it reads, and before the swap, so its gestures belong to
  // this step along with those queued by gesture_event().
  track_drag();
  gestures_.swap(pending_gestures_);
  // After the swap this holds the previous step's gestures; without the clear they would be
  // delivered again.
  pending_gestures_.clear();
}

void Input::track_drag() {
  // A left-button drag on the desktop: it starts once the pointer has moved
  // kDragThreshold from where the button went down, reports every step in which the
  // pointer moved, and ends when the button is released.
  if (mpressed_[mb_left] && !dragging_) {
    drag_armed_ = true;
    drag_x0_ = drag_lx_ = mx_;
    drag_y0_ = drag_ly_ = my_;
  }
  if (dragging_) {
    // Movement is reported before the release is checked, so the last stretch of a drag comes
    // ahead of its drag_end.
    if (mx_ != drag_lx_ || my_ != drag_ly_)
      pending_gestures_.push_back({GestureEvent::dragging, mx_, my_, mx_ - drag_lx_, my_ - drag_ly_, drag_x0_, drag_y0_});
    drag_lx_ = mx_;
    drag_ly_ = my_;
    if (!mraw_[mb_left]) {
      pending_gestures_.push_back({GestureEvent::drag_end, mx_, my_, 0, 0, drag_x0_, drag_y0_});
      dragging_ = false;
    }
    return;
  }
  if (drag_armed_) {
    // From a press at (100, 100), a pointer at (106, 108) has moved exactly 10 and starts the
    // drag. The first `dragging` carries the whole (6, 8), so the movements add up to the full
    // distance from the origin.
    if (std::hypot(mx_ - drag_x0_, my_ - drag_y0_) >= kDragThreshold) {
      dragging_ = true;
      pending_gestures_.push_back({GestureEvent::drag_start, mx_, my_, 0, 0, drag_x0_, drag_y0_});
      pending_gestures_.push_back({GestureEvent::dragging, mx_, my_, mx_ - drag_x0_, my_ - drag_y0_, drag_x0_, drag_y0_});
      drag_lx_ = mx_;
      drag_ly_ = my_;
    }
    if (!mraw_[mb_left]) {
      drag_armed_ = false;
      // The threshold can be crossed in the step of the release; start, movement and end are then
      // all queued together.
      if (dragging_) {
        pending_gestures_.push_back({GestureEvent::drag_end, mx_, my_, 0, 0, drag_x0_, drag_y0_});
        dragging_ = false;
      }
    } else if (dragging_) {
      // Otherwise the flag would outlive the drag, whose end is handled in the branch above, and
      // later movement with no button down would start another.
      drag_armed_ = false;
    }
  }
}

bool Input::key_down(int key) const { return valid_query(key) && down_[key]; }
bool Input::key_pressed(int key) const { return valid_query(key) && pressed_[key]; }
bool Input::key_released(int key) const { return valid_query(key) && released_[key]; }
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
int key_typing(const std::string& utf8) {
  // Only the last byte counts: "ab" gives 'B', while an empty string or the tail byte of an
  // accented letter falls through to vk_unmapped.
  const char c = utf8.empty() ? 0 : utf8.back();
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  if (c == ' ') return vk_space;
  return vk_unmapped;
}
bool mouse_check_button(int b) { return input().mouse_down(b); }
bool mouse_check_button_pressed(int b) { return input().mouse_pressed(b); }
bool mouse_check_button_released(int b) { return input().mouse_released(b); }

namespace {
// Before the engine hands its maps over there is no room but the canvas.
double (*g_to_room_x)(double) = nullptr;
double (*g_to_room_y)(double) = nullptr;
}  // namespace

void set_canvas_to_room(double (*to_room_x)(double), double (*to_room_y)(double)) {
  g_to_room_x = to_room_x;
  g_to_room_y = to_room_y;
}
// Until a map is installed, the canvas point is returned unchanged.
double canvas_to_room_x(double gx) { return g_to_room_x ? g_to_room_x(gx) : gx; }
double canvas_to_room_y(double gy) { return g_to_room_y ? g_to_room_y(gy) : gy; }

double mouse_x() { return canvas_to_room_x(input().canvas_x()); }
double mouse_y() { return canvas_to_room_y(input().canvas_y()); }

namespace {
int g_event_data = -1;
}

int event_data() { return g_event_data; }

// The returned map stays current until it is passed to gesture_event_data_end(), which also
// destroys it.
int gesture_event_data_begin(const Gesture& g) {
  int m = ds_map_create();
  double rx = canvas_to_room_x(g.x), ry = canvas_to_room_y(g.y);
  // Room-space movement: the canvas movement scaled by view 0.
  double rdx = canvas_to_room_x(g.x) - canvas_to_room_x(g.x - g.dx);
  // Subtracting two mapped points cancels the view's offset and leaves its scale: if y maps to 100
  // + y / 2, a move of 20 ending at 300 gives 250 - 240 = 10.
  double rdy = canvas_to_room_y(g.y) - canvas_to_room_y(g.y - g.dy);
  int kind = g.kind == GestureEvent::drag_start ? 2 : g.kind == GestureEvent::dragging ? 3 : 4;
  ds_map_set(m, "gesture", kind);
  ds_map_set(m, "touch", 0);
  ds_map_set(m, "posX", rx);
  ds_map_set(m, "posY", ry);
  ds_map_set(m, "rawposX", g.x);
  ds_map_set(m, "rawposY", g.y);
  ds_map_set(m, "guiposX", g.x);
  ds_map_set(m, "guiposY", g.y);
  ds_map_set(m, "diffX", rdx);
  ds_map_set(m, "diffY", rdy);
  ds_map_set(m, "rawdiffX", g.dx);
  ds_map_set(m, "rawdiffY", g.dy);
  ds_map_set(m, "guidiffX", g.dx);
  ds_map_set(m, "guidiffY", g.dy);
  ds_map_set(m, "isflick", 0);
  g_event_data = m;
  return m;
}

void gesture_event_data_end(int map) {
  // Cleared first, so event_data() never returns the id of a destroyed map.
  g_event_data = -1;
  ds_map_destroy(map);
}

double device_mouse_x_to_gui(int) { return input().canvas_x(); }
double device_mouse_y_to_gui(int) { return input().canvas_y(); }

int virtual_key_add(double x, double y, double w, double h, int key) {
  auto& v = input().virtual_keys;
  // Keys are only appended here, so the last id is the highest. Deleting the last key frees its
  // id: after 1, 2, 3 and a delete of 3, the next is 3 again.
  int id = v.empty() ? 1 : v.back().id + 1;
  v.push_back({id, x, y, w, h, key});
  return id;
}
void virtual_key_delete(int id) {
  // An unknown id matches nothing and leaves the list as it is.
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
void keyboard_virtual_show(int, int, int, bool) {}
void keyboard_virtual_hide() {}
bool keyboard_virtual_status() { return false; }
void device_mouse_dbclick_enable(bool) {}

}  // namespace mv
