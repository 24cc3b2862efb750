#pragma once
// The engine: one running instance that owns the object instances, rooms, layers, views
// and the step loop. The built-ins below act on it. A test makes a fresh one with
// `Engine::reset` (or the fixture in tests/).
#include <cstdint>
#include <array>
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/error.h"
#include "engine/instance.h"
#include "engine/object.h"
#include "base/room.h"

namespace mv {

/// Per-step statistics, for tests and benchmarks.
struct StepStats {
  uint64_t step = 0;
  int events_dispatched = 0;
  int room = -1;  // the room whose frame the step drew (a room change applies after it)
};

class Engine {
 public:
  /// The one running engine.
  static Engine& get() { return current_ ? *current_ : make(); }
  /// Replaces the running engine with a fresh one (instances, rooms, input, clocks);
  /// the registered objects and creation code stay.
  static void reset();

  // Rooms available, from the data file (or a test).
  void set_rooms(std::vector<RoomDef> rooms, std::vector<int> order);
  const RoomDef* room_def(int index) const;
  const std::vector<int>& room_order() const { return room_order_; }
  const std::vector<RoomDef>& rooms() const { return rooms_; }

  /// Enters the first room of the room order (or `room`), running its start events.
  void start(int room = -1);
  /// Runs one step: every event phase, then one draw, then pending room changes.
  void step();
  uint64_t steps() const { return step_count_; }
  /// True once `game_end` has taken effect (at the end of the step that called it).
  bool ended() const { return ended_; }

  // Instances.
  Instance* create(int obj, double x, double y, int layer_id, double depth);
  void destroy(Instance* inst, bool run_event = true);
  /// The living instance with this id, or nullptr. With `include_destroyed`, also an
  /// instance destroyed during the current event, which stays readable until it ends.
  Instance* find(int id, bool include_destroyed = false) const;
  /// True when a living instance answers to a reference: its object (or an ancestor),
  /// its id, `all`, `self_ref` or `other_ref`.
  bool matches(const Instance& inst, int ref) const;
  /// The oldest living instance of `obj` (or of an object descending from it).
  Instance* first(int obj) const;
  /// Living instances of a reference (object, instance id or all), in creation order.
  std::vector<Instance*> resolve(int ref) const;
  int count(int obj) const;
  const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }

  // The current `self` and `other` of the running handler.
  Instance* self() const { return self_; }
  Instance* other() const { return other_; }
  struct Scope {
    Scope(Instance* self, Instance* other) : e(get()), prev_self(e.self_), prev_other(e.other_) {
      e.self_ = self;
      e.other_ = other;
    }
    ~Scope() {
      e.self_ = prev_self;
      e.other_ = prev_other;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Engine& e;
    Instance *prev_self, *prev_other;
  };

  // Rooms and layers.
  int room() const { return room_; }
  const RoomDef& current_room() const;
  double room_width() const { return room_width_; }
  double room_height() const { return room_height_; }
  void goto_room(int index);   // deferred to the end of the step
  void goto_next_room();
  void restart();              // deferred
  void end_game();             // deferred
  Layer* layer_by_name(std::string_view name);
  Layer* layer_by_id(int id);
  std::vector<Layer>& layers() { return layers_; }
  int layer_create(double depth, std::string name);

  // Views and cameras.
  bool views_enabled = false;
  std::array<View, 8> views;
  std::vector<Camera> cameras;

  /// Hooks run at fixed points of every step by the other engine modules (input edges,
  /// audio clock, drawing). Each module registers what it needs.
  struct Hooks {
    std::function<void()> begin_step;       // before any event: input edges latched
    std::function<void()> end_step;         // after the draw: input edges cleared, clocks
    std::function<void()> draw_frame;       // runs the draw passes (gfx overrides it)
    std::function<void()> restart;          // game_restart, after the sound settings
    std::function<void()> async_events;     // deliver pending dialog/social results
  };
  Hooks hooks;

  /// Handler bits: which events an instance's class overrides. The engine skips
  /// instances that keep a handler's empty default.
  enum Handler : uint32_t {
    h_begin_step = 1u << 0, h_alarm = 1u << 1, h_key_down = 1u << 2, h_key_pressed = 1u << 3,
    h_key_released = 1u << 4, h_left_pressed = 1u << 5, h_global_left_pressed = 1u << 6,
    h_global_left_released = 1u << 7, h_mouse_enter = 1u << 8, h_mouse_leave = 1u << 9,
    h_gesture = 1u << 10, h_step = 1u << 11, h_collision = 1u << 12, h_end_step = 1u << 13,
    h_room_start = 1u << 14, h_room_end = 1u << 15, h_draw_begin = 1u << 16, h_draw = 1u << 17,
    h_draw_end = 1u << 18, h_draw_gui = 1u << 19, h_draw_gui_end = 1u << 20,
    h_async_dialog = 1u << 21, h_async_social = 1u << 22, h_draw_own = 1u << 23,
  };
  static constexpr int kHandlerBits = 24;

  /// Runs one handler of an instance; a run-time error leaving it is given the event's
  /// and the instance's names ("... (in the step event of tasto, instance 100004)").
  template <class F>
  void guarded(Instance& inst, const char* event, F&& f) {
    try {
      f();
    } catch (const RuntimeError& err) {
      if (err.located) throw;
      locate_error(err, inst, event);
    }
  }
  [[noreturn]] static void locate_error(const RuntimeError& err, const Instance& inst, const char* event);
  static const char* handler_event_name(uint32_t handler_bit);

  // Runs one event on every living instance in creation order (snapshot: instances
  // created by a handler wait for the next event). With a handler bit, only instances
  // whose class has that handler are visited.
  template <class F>
  void for_each_instance(F&& f, uint32_t handler_bit = ~0u) {
    const bool one_bit = handler_bit != 0 && (handler_bit & (handler_bit - 1)) == 0;
    if (!one_bit || (phase_busy_ & handler_bit)) {
      const size_t n = instances_.size();
      for (size_t i = 0; i < n; ++i) {
        Instance* inst = instances_[i].get();
        if (!inst->alive_ || !(inst->handlers_ & handler_bit)) continue;
        Scope scope(inst, nullptr);
        guarded(*inst, handler_event_name(handler_bit), [&] { f(*inst); });
        ++stats.events_dispatched;
      }
      return;
    }
    const std::vector<Instance*>& list = phase_list(handler_bit);
    struct Busy {
      uint32_t& flags;
      uint32_t bit;
      ~Busy() { flags &= ~bit; }
    } busy{phase_busy_, handler_bit};
    phase_busy_ |= handler_bit;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      Instance* inst = list[i];
      if (!inst->alive_) continue;
      Scope scope(inst, nullptr);
      guarded(*inst, handler_event_name(handler_bit), [&] { f(*inst); });
      ++stats.events_dispatched;
    }
  }
  /// Living instances sorted for drawing: highest depth first, then creation order.
  const std::vector<Instance*>& draw_order();
  /// The draw passes of one frame on the null path: views, layers by depth, GUI.
  void draw_passes();
  /// Draws the layers and instances of the room for one view (depth order).
  void draw_room_contents();

  // Instance fields by reference, for scripts that name instances by number.
  int next_instance_id() const { return next_id_; }

  StepStats stats;

 private:
  Engine();
  static Engine& make();
  inline static Engine* current_ = nullptr;
  void enter_room(int index, bool restarting);
  void run_alarms();
  void run_keyboard();
  void run_mouse();
  void run_collisions();
  void purge();
  void apply_pending();
  Instance* spawn(const ObjectDef& def, int obj, double x, double y, int layer_id, double depth);
  void leave_room(bool restarting);
  const std::vector<int>& collision_targets(int obj);
  void advance_animation();

  std::vector<RoomDef> rooms_;
  std::vector<int> room_order_;
  std::vector<std::unique_ptr<Instance>> instances_;
  std::vector<Instance*> draw_order_;
  bool draw_order_dirty_ = true;
  std::vector<Layer> layers_;
  int next_layer_id_ = 1;
  Instance* self_ = nullptr;
  Instance* other_ = nullptr;
  int next_id_ = 100001;
  uint64_t next_seq_ = 1;
  uint64_t step_count_ = 0;
  int room_ = -1;
  double room_width_ = 2048, room_height_ = 1152;
  int pending_room_ = -1;
  bool pending_restart_ = false;
  bool pending_end_ = false;
  bool ended_ = false;
  std::vector<const Layer*> bg_scratch_;
  int cached_layer_id_ = -2;
  bool cached_layer_visible_ = true;
  bool layer_shown(const Instance& i);
  bool draw_order_checked_ = false;
  // Per handler, the instances that have it, in creation order; re-made when instances
  // came or went since.
  uint64_t instances_generation_ = 1;
  std::array<std::vector<Instance*>, kHandlerBits> phase_lists_;
  std::array<uint64_t, kHandlerBits> phase_generation_{};
  uint32_t phase_busy_ = 0;
  const std::vector<Instance*>& phase_list(uint32_t handler_bit);
  // Per draw pass, the instances that have it, in drawing order.
  uint64_t draw_order_version_ = 0;
  std::array<std::vector<Instance*>, kHandlerBits> pass_lists_;
  std::array<uint64_t, kHandlerBits> pass_version_{};
  const std::vector<Instance*>& pass_list(uint32_t handler_bit);
  const std::vector<Instance*>& frame_draw_order();
  bool needs_purge_ = false;
  std::vector<Instance*> scratch_;                    // reused by the mouse phase
  struct CollisionTargets {
    int first;
    std::vector<Instance*> second;
    bool filled;
  };
  std::vector<CollisionTargets> collision_scratch_;   // reused by the collision phase
  std::vector<std::vector<int>> collision_targets_;   // per object, with its ancestors'
  uint64_t collision_targets_generation_ = ~0ull;
};

// ---- Built-ins: instances ----

/// Creates an instance on a layer; its pre-create and create handlers run before it
/// returns. Returns the instance id. An unknown layer or object stops the game.
int instance_create_layer(double x, double y, std::string_view layer, int obj);
int instance_create_layer(double x, double y, int layer_id, int obj);
int instance_create_depth(double x, double y, double depth, int obj);
/// Destroys the running instance.
void instance_destroy();
/// Destroys an instance (by id) or every instance of an object; each destroy handler
/// runs inside the call.
void instance_destroy(int ref);
bool instance_exists(int ref);
int instance_number(int obj);
/// The nearest instance of `obj` to a point, or `noone`.
int instance_nearest(double x, double y, int obj);
int instance_find(int obj, int n);
// Event kinds and numbers, for event_perform.
inline constexpr int ev_create = 0, ev_destroy = 1, ev_alarm = 2, ev_step = 3, ev_collision = 4,
                     ev_keyboard = 5, ev_mouse = 6, ev_other = 7, ev_draw = 8, ev_keypress = 9,
                     ev_keyrelease = 10, ev_gesture = 13, ev_pre_create = 14;
inline constexpr int ev_step_normal = 0, ev_step_begin = 1, ev_step_end = 2;
inline constexpr int ev_left_press = 4, ev_mouse_enter = 10, ev_mouse_leave = 11,
                     ev_global_left_press = 53, ev_global_left_release = 56;
inline constexpr int ev_room_start = 4, ev_room_end = 5, ev_async_dialog = 63,
                     ev_async_social = 70;
inline constexpr int ev_draw_normal = 0, ev_gui = 64, ev_draw_begin = 72, ev_draw_end = 73,
                     ev_gui_end = 75;
inline constexpr int ev_global_gesture_drag_start = 66, ev_global_gesture_dragging = 67,
                     ev_global_gesture_drag_end = 68;

/// Runs one event of the running instance at once, as the event itself would (kinds
/// and numbers above: `event_perform(ev_mouse, ev_left_press)` runs the left-press
/// handler). For keyboard kinds the number is the key; for ev_collision it is the
/// object, and the handler runs with `other` set to that object's first instance
/// (nothing runs when there is none). An unknown kind or number stops the game.
void event_perform(int kind, int number);

/// The running instance and the other instance of the running handler.
Instance& self();
Instance* other();

/// Runs `body` once for every living instance of a reference (object index, instance
/// id or `all`), in creation order, with `self` set to it.
template <class T = Instance, class F>
void with(int ref, F&& body) {
  Engine& e = Engine::get();
  Instance* outer = e.self();
  auto visit = [&](Instance* inst) {
    Engine::Scope scope(inst, outer);
    if constexpr (std::is_same_v<T, Instance>) {
      body(*inst);
    } else {
      if (auto* t = dynamic_cast<T*>(inst)) body(*t);
    }
  };
  if (ref >= kFirstInstanceId || ref == self_ref || ref == other_ref) {
    Instance* inst = ref == self_ref ? e.self() : ref == other_ref ? e.other() : e.find(ref);
    if (inst && inst->alive()) visit(inst);
    return;
  }
  // Instances created by the body are not visited; none is removed before the event ends,
  // so indices stay valid.
  const auto& list = e.instances();
  const size_t n = list.size();
  for (size_t k = 0; k < n; ++k) {
    Instance* inst = list[k].get();
    if (inst->alive() && e.matches(*inst, ref)) visit(inst);
  }
}

/// Every living instance of the object type T, in creation order.
template <class T, class F>
void each(F&& body) { with<T>(T::kObject, std::forward<F>(body)); }

/// The oldest living instance of T (what reading a field through the object reads), or
/// nullptr.
template <class T>
T* first() { return dynamic_cast<T*>(Engine::get().first(T::kObject)); }

/// As `first`, but a missing instance stops the game with the engine's error.
template <class T>
T& the() {
  T* t = first<T>();
  if (!t) runtime_error("Unable to find any instance for object index '" +
                        std::to_string(T::kObject) + "'");
  return *t;
}

/// The instance with this id as type T, or nullptr. An instance destroyed during the
/// current event is still returned (its fields stay readable and writable until the
/// event ends); `instance_exists` is already false for it.
template <class T = Instance>
T* instance_get(int id) { return dynamic_cast<T*>(Engine::get().find(id, true)); }

/// The instance with this id as type T; a missing instance (or one of another type)
/// stops the game with the engine's error, as reading a field of a missing instance does.
template <class T = Instance>
T& the(int id) {
  T* t = instance_get<T>(id);
  if (!t) runtime_error("Unable to find instance " + std::to_string(id) + " (object index " +
                        std::to_string(T::kObject) + ")");
  return *t;
}

/// Creates an instance of T on a layer and returns it.
template <class T>
T& create_on_layer(double x, double y, std::string_view layer) {
  int id = instance_create_layer(x, y, layer, T::kObject);
  return *instance_get<T>(id);
}

// ---- Built-ins: rooms, layers, views ----
int room();
double room_width();
double room_height();
double room_speed();
/// The running room's background colour (the data file's `background_colour`).
int background_color();
inline int background_colour() { return background_color(); }
void room_goto(int index);
void room_goto_next();
void game_restart();
void game_end();
int layer_get_id(std::string_view name);
bool layer_exists(std::string_view name);
double layer_get_depth(int layer_id);
void layer_y(int layer_id, double y);
void layer_y(std::string_view name, double y);
void layer_x(int layer_id, double x);
void layer_x(std::string_view name, double x);
double layer_get_y(int layer_id);
double layer_get_x(int layer_id);
void layer_set_visible(int layer_id, bool visible);

/// `view_camera[n]`.
int view_camera(int n);
bool view_enabled();
bool view_visible(int n);
double view_wport(int n);
double view_hport(int n);
double view_xport(int n);
double view_yport(int n);
double camera_get_view_x(int cam);
double camera_get_view_y(int cam);
double camera_get_view_width(int cam);
double camera_get_view_height(int cam);
void camera_set_view_pos(int cam, double x, double y);
void camera_set_view_size(int cam, double w, double h);

}  // namespace mv
