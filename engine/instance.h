#pragma once
// The base of every object type: the built-in instance variables and one virtual method
// per event. An object type is a C++ class deriving from Instance (or from its parent
// object's class) that overrides the handlers it has.
#include <array>
#include <cstdint>
#include <string>

#include "platform/input.h"

namespace mv {

/// Special instance references. Object indices are 0 and up; instance ids start at
/// 100001.
inline constexpr int self_ref = -1;   // the running instance (the engine's `self`)
inline constexpr int other_ref = -2;  // the other instance of the running handler
inline constexpr int all = -3;
inline constexpr int noone = -4;
inline constexpr int kFirstInstanceId = 100001;

class Engine;

/// Alarm counters: writing k > 0 arms an alarm to fire k steps later; 0 or a negative
/// value disarms it.
using Alarms = std::array<int, 12>;

class Instance {
  // The engine's bookkeeping comes first, beside the fields every phase reads, so that
  // a phase touches as little of each instance as it can.
  friend class Engine;
  bool alive_ = true;
  bool hovered_ = false;
  uint16_t alarms_due_ = 0;
  uint32_t handlers_ = ~0u;
  uint64_t seq_ = 0;  // creation order
  int placement_ = -1;  // index of the room placement that made it, for persistence
  int placement_room_ = -1;

 public:
  Instance();
  virtual ~Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Identity (set by the engine).
  int id = 0;
  int object_index = -1;

  // Built-in instance variables.
  bool visible = true, persistent = false, solid = false;
  int layer = -1;
  double depth = 0;
  int sprite_index = -1;
  int mask_index = -1;
  double x = 0, y = 0, xprevious = 0, yprevious = 0;
  Alarms alarm;
  double xstart = 0, ystart = 0;
  double image_index = 0, image_speed = 1;
  double image_xscale = 1, image_yscale = 1, image_angle = 0, image_alpha = 1;
  int image_blend = 0xFFFFFF;

  /// Width and height of the sprite as drawn (scaled); 0 without a sprite.
  double sprite_width() const;
  double sprite_height() const;
  double image_number() const;
  /// The bounding box of the collision mask in room coordinates.
  double bbox_left() const;
  double bbox_right() const;
  double bbox_top() const;
  double bbox_bottom() const;

  /// False once the instance has been destroyed (it stays readable to the end of the
  /// current event).
  bool alive() const { return alive_; }

  /// Bits of the handlers this instance's class overrides (see Handler in runtime.cpp);
  /// the engine skips the do-nothing defaults.
  uint32_t handlers() const { return handlers_; }

  // Events. The defaults do nothing, but for the draw event, which draws the sprite.
  virtual void on_pre_create() {}
  virtual void on_create() {}
  virtual void on_destroy() {}
  virtual void on_begin_step() {}
  virtual void on_alarm(int n) {}
  virtual void on_key_down(int key) {}      // held, every step
  virtual void on_key_pressed(int key) {}   // the step it went down
  virtual void on_key_released(int key) {}  // the step it went up
  virtual void on_left_pressed() {}         // a left press on this instance
  virtual void on_global_left_pressed() {}
  virtual void on_global_left_released() {}
  virtual void on_mouse_enter() {}
  virtual void on_mouse_leave() {}
  virtual void on_gesture(GestureEvent kind) {}  // reads `event_data`
  virtual void on_step() {}
  virtual void on_async_dialog() {}  // reads `async_load`
  virtual void on_async_social() {}  // reads `async_load`
  virtual void on_collision(Instance& other) {}
  virtual void on_end_step() {}
  virtual void on_room_start() {}
  virtual void on_room_end() {}
  virtual void on_draw_begin() {}
  virtual void on_draw();
  virtual void on_draw_end() {}
  virtual void on_draw_gui() {}
  virtual void on_draw_gui_end() {}
};

/// Draws the running instance with its sprite, frame, scale, angle, blend and alpha.
void draw_self();

}  // namespace mv
