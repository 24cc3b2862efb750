#pragma once
// Keyboard and mouse state as the game reads it: held, pressed this step and released
// this step. The window (or a headless script) feeds raw events; the engine latches the
// edges at the start of every step.
#include <array>
#include <string>
#include <vector>

namespace mv {

inline constexpr int kKeyCount = 256;

enum class GestureEvent { drag_start, dragging, drag_end };

// Key codes.
inline constexpr int vk_nokey = 0, vk_anykey = 1, vk_backspace = 8, vk_tab = 9, vk_enter = 13,
                     vk_shift = 16, vk_control = 17, vk_alt = 18, vk_escape = 27, vk_space = 32,
                     vk_pageup = 33, vk_pagedown = 34, vk_end = 35, vk_home = 36, vk_left = 37,
                     vk_up = 38, vk_right = 39, vk_down = 40, vk_delete = 46, vk_f11 = 122,
                     vk_lshift = 160, vk_rshift = 161, vk_lcontrol = 162, vk_rcontrol = 163,
                     vk_lalt = 164, vk_ralt = 165;
/// What `keyboard_lastkey` reports for a key that has no code of its own (".", "-", "è",
/// AltGr symbols): no key check ever matches it, and it is no mapped key's code.
inline constexpr int vk_unmapped = kKeyCount;
// Mouse buttons.
inline constexpr int mb_any = -1, mb_none = 0, mb_left = 1, mb_right = 2, mb_middle = 3;

/// One gesture of a drag made with the mouse (or a touch), in canvas coordinates:
/// where the pointer is and how far it moved since the gesture's last event.
struct Gesture {
  GestureEvent kind = GestureEvent::dragging;
  double x = 0, y = 0;     // canvas (GUI) position
  double dx = 0, dy = 0;   // canvas movement since the previous event of the drag
  double start_x = 0, start_y = 0;
};

/// A left-button drag becomes a gesture once the pointer has moved this far (canvas
/// pixels) from where the button went down.
inline constexpr double kDragThreshold = 10;

class Input {
 public:
  // Raw events, from the window or a script. Coordinates are in window pixels mapped to
  // the 2048 x 1152 canvas by the caller (see set_mouse_canvas).
  /// `vk_unmapped` stands for any key without a code: its press only sets keyboard_lastkey.
  void key_event(int key, bool down);
  void text_event(const std::string& utf8);  // typed text, appended to keyboard_string
  void mouse_button_event(int button, bool down);
  /// The mouse position on the canvas (GUI coordinates, 2048 x 1152).
  void set_mouse_canvas(double x, double y);
  /// Queues a gesture at the current pointer position (the window's touch path, tests).
  void gesture_event(GestureEvent g, double dx = 0, double dy = 0) {
    pending_gestures_.push_back({g, mx_, my_, dx, dy, mx_, my_});
  }
  /// Forgets every held key and button (the window lost focus).
  void release_all();

  /// Called by the engine at the start of each step: this step's edges become visible.
  void latch();

  bool key_down(int key) const;
  bool key_pressed(int key) const;
  bool key_released(int key) const;
  bool mouse_down(int button) const;
  bool mouse_pressed(int button) const;
  bool mouse_released(int button) const;
  double canvas_x() const { return mx_; }
  double canvas_y() const { return my_; }
  /// The gestures of this step, in order.
  const std::vector<Gesture>& gestures() const { return gestures_; }
  /// True when any key is held, pressed or released this step.
  bool any_key_activity() const { return key_activity_; }

  std::string keyboard_string;
  int keyboard_lastkey = 0;
  /// Virtual keys: GUI rectangles that count as a key held while pressed.
  struct VirtualKey { int id; double x, y, w, h; int key; bool visible = false; };
  std::vector<VirtualKey> virtual_keys;

 private:
  std::array<bool, kKeyCount> raw_{};        // current physical state
  std::array<bool, kKeyCount> down_{};       // state latched for this step
  std::array<bool, kKeyCount> prev_{};       // state latched for the previous step
  std::array<bool, kKeyCount> went_down_{};  // pressed since the last latch
  std::array<bool, kKeyCount> went_up_{};
  std::array<bool, 4> mraw_{}, mdown_{}, mprev_{}, mwent_down_{}, mwent_up_{};
  std::array<bool, kKeyCount> pressed_{}, released_{};
  std::array<bool, 4> mpressed_{}, mreleased_{};
  double mx_ = 0, my_ = 0;
  std::vector<Gesture> pending_gestures_, gestures_;
  bool key_activity_ = false;
  // The drag being made with the left button.
  bool drag_armed_ = false, dragging_ = false;
  double drag_x0_ = 0, drag_y0_ = 0, drag_lx_ = 0, drag_ly_ = 0;
  void track_drag();
};

Input& input();

// Built-ins.
bool keyboard_check(int key);
bool keyboard_check_pressed(int key);
bool keyboard_check_released(int key);
/// `keyboard_string` (readable and writable).
std::string& keyboard_string();
int keyboard_lastkey();
/// The code keyboard_lastkey takes when a key press types `utf8` (a script's typing):
/// the key of its last character for a letter, a digit or a space, else vk_unmapped.
int key_typing(const std::string& utf8);
bool mouse_check_button(int button);
bool mouse_check_button_pressed(int button);
bool mouse_check_button_released(int button);
/// The mouse in room coordinates, through view 0 when views are on.
double mouse_x();
double mouse_y();
/// The map of the gesture event being delivered (`event_data`): "gesture", "touch",
/// "posX", "posY" (room), "rawposX", "rawposY" (canvas), "guiposX", "guiposY",
/// "diffX", "diffY" (room), "rawdiffX", "rawdiffY", "guidiffX", "guidiffY", "isflick".
/// -1 outside a gesture event.
int event_data();
/// Used by the engine around the delivery of one gesture.
int gesture_event_data_begin(const Gesture& g);
void gesture_event_data_end(int map);
/// Room coordinates of a canvas point, through view 0 (as mouse_x and mouse_y).
double canvas_to_room_x(double gx);
double canvas_to_room_y(double gy);
/// How a canvas point maps into the room: the engine, which knows the room and its views,
/// hands the two maps over when the program starts.
void set_canvas_to_room(double (*to_room_x)(double gx), double (*to_room_y)(double gy));
double device_mouse_x_to_gui(int device);
double device_mouse_y_to_gui(int device);
int virtual_key_add(double x, double y, double w, double h, int key);
void virtual_key_delete(int id);
void virtual_key_show(int id);
void virtual_key_hide(int id);
// On-screen keyboard kinds.
inline constexpr int kbv_type_default = 0, kbv_type_ascii = 1, kbv_type_url = 2,
                     kbv_type_email = 3, kbv_type_numbers = 4, kbv_type_phone = 5,
                     kbv_type_phone_name = 6;
inline constexpr int kbv_returnkey_default = 0, kbv_returnkey_go = 1, kbv_returnkey_google = 2,
                     kbv_returnkey_join = 3, kbv_returnkey_next = 4, kbv_returnkey_route = 5,
                     kbv_returnkey_search = 6, kbv_returnkey_send = 7, kbv_returnkey_yahoo = 8,
                     kbv_returnkey_done = 9, kbv_returnkey_continue = 10,
                     kbv_returnkey_emergency = 11;
inline constexpr int kbv_autocapitalize_none = 0, kbv_autocapitalize_words = 1,
                     kbv_autocapitalize_sentences = 2, kbv_autocapitalize_characters = 3;
/// The on-screen keyboard of touch devices; the desktop has none (it does nothing).
void keyboard_virtual_show();
void keyboard_virtual_show(int type, int returnkey, int autocapitalize, bool predictive);
void keyboard_virtual_hide();
bool keyboard_virtual_status();
void device_mouse_dbclick_enable(bool enable);

}  // namespace mv
