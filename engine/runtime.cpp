/*
 * Runs the game loop: `step` latches input, sends the event phases in a fixed order, draws, and
 * last applies a requested room change, restart or end. The engine owns the instances in creation
 * order; destroying one marks it dead, and `purge` frees it between phases, so pointers held by a
 * running phase stay valid. Per-handler lists, the draw order and the collision targets are
 * caches, kept current by generation numbers and a dirty flag. The free functions at the end are
 * the built-ins for game code, which reach the current engine through `Engine::get`.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "base/assets.h"
#include "engine/collision.h"
#include "gfx/frame.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "video/video.h"

namespace mv {

namespace {
// Function-local, so the slot is ready for its first caller even during static initialisation. It
// owns the engine, while `current_` is a bare pointer to the same object and has to follow each
// change.
std::unique_ptr<Engine>& engine_slot() {
  static std::unique_ptr<Engine> e;
  return e;
}

// Room coordinates of a canvas point, through view 0.
double canvas_to_room_x_through_view(double gx) {
  Engine& e = Engine::get();
  // Without views the room is stretched over a canvas of 2048 by 1152: in a room 4096 wide, canvas
  // x 512 is room x 1024.
  if (!e.views_enabled) return gx * e.room_width() / 2048.0;
  const View& v = e.views[0];
  const Camera& c = e.cameras[v.camera < 0 ? 0 : v.camera];
  // Scales the offset inside the port to the camera's width. With camera x 100 and width 1024, on
  // a port at 0 that is 2048 wide, canvas x 512 gives 100 + 512 * 1024 / 2048 = 356. A port
  // without width counts as 1 wide, which avoids a division by zero.
  return c.x + (gx - v.port_x) * c.w / (v.port_w > 0 ? v.port_w : 1);
}

double canvas_to_room_y_through_view(double gy) {
  Engine& e = Engine::get();
  if (!e.views_enabled) return gy * e.room_height() / 1152.0;
  const View& v = e.views[0];
  const Camera& c = e.cameras[v.camera < 0 ? 0 : v.camera];
  return c.y + (gy - v.port_y) * c.h / (v.port_h > 0 ? v.port_h : 1);
}

// The media modules reach the running engine only through what it hands them here.
const bool kMediaHooks = [] {
  // These hooks look the engine up when they run, not when they are set, so they keep working
  // after `Engine::reset` has put another engine in place.
  set_canvas_to_room(canvas_to_room_x_through_view, canvas_to_room_y_through_view);
  set_dialog_event_hook([] { Engine::get().for_each_instance([](Instance& i) { i.on_async_dialog(); }); });
  // The scene points into the engine's own arrays, so it must not be kept across a room change or
  // a reset. Before the first room its room pointer is null.
  gfx_set_scene([] {
    Engine& e = Engine::get();
    return GfxScene{e.room() >= 0 ? &e.current_room() : nullptr, e.room_width(), e.room_height(),
                    e.views_enabled, e.views.data(), e.cameras.data(), static_cast<int>(e.cameras.size())};
  });
  return true;
}();
}  // namespace

// `enter_room` sets up a camera for each view under the same number, so there must be at least as
// many cameras as views.
Engine::Engine() { cameras.resize(8); }

Engine& Engine::make() {
  auto& e = engine_slot();
  if (!e) e.reset(new Engine());
  current_ = e.get();
  return *e;
}

// Replaces the engine with a fresh one and carries over only the hooks, the room definitions and
// the room order. Instances, layers, counters and pending requests start anew, and references to
// the old engine dangle afterwards.
void Engine::reset() {
  auto& e = engine_slot();
  Hooks keep = e ? e->hooks : Hooks{};
  std::vector<RoomDef> rooms = e ? std::move(e->rooms_) : std::vector<RoomDef>{};
  std::vector<int> order = e ? std::move(e->room_order_) : std::vector<int>{};
  // Cleared first because the old engine is deleted inside `e.reset`, together with its instances.
  // Their destructors then find no current engine rather than one that is half destroyed.
  current_ = nullptr;
  e.reset(new Engine());
  current_ = e.get();
  e->hooks = std::move(keep);
  e->rooms_ = std::move(rooms);
  e->room_order_ = std::move(order);
}

void Engine::set_rooms(std::vector<RoomDef> rooms, std::vector<int> order) {
  rooms_ = std::move(rooms);
  room_order_ = std::move(order);
}

// Matches the definition's own `index`, which need not be its position in the list. The pointer
// goes stale when `set_rooms` replaces the list.
const RoomDef* Engine::room_def(int index) const {
  for (auto& r : rooms_)
    if (r.index == index) return &r;
  return nullptr;
}

const RoomDef& Engine::current_room() const {
  const RoomDef* r = room_def(room_);
  if (!r) runtime_error("no room is running");
  return *r;
}

// ---- Instances ----

namespace {

using H = Engine::Handler;
constexpr uint32_t h_begin_step = H::h_begin_step, h_alarm = H::h_alarm, h_key_down = H::h_key_down,
                   h_key_pressed = H::h_key_pressed, h_key_released = H::h_key_released,
                   h_left_pressed = H::h_left_pressed, h_global_left_pressed = H::h_global_left_pressed,
                   h_global_left_released = H::h_global_left_released, h_mouse_enter = H::h_mouse_enter,
                   h_mouse_leave = H::h_mouse_leave, h_gesture = H::h_gesture, h_step = H::h_step,
                   h_collision = H::h_collision, h_end_step = H::h_end_step, h_room_start = H::h_room_start,
                   h_room_end = H::h_room_end, h_draw_begin = H::h_draw_begin, h_draw = H::h_draw,
                   h_draw_end = H::h_draw_end, h_draw_gui = H::h_draw_gui, h_draw_gui_end = H::h_draw_gui_end,
                   h_async_dialog = H::h_async_dialog, h_async_social = H::h_async_social,
                   h_draw_own = H::h_draw_own;

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
// The address of the function a virtual call would reach (a GCC extension); the base
// class's own entries are the reference.
#define MV_HANDLER_ADDR(inst, fn) reinterpret_cast<const void*>((inst).*(&Instance::fn))
// Builds the mask of events that this instance's class handles itself, by comparing each virtual
// entry with that of a plain `Instance`. The phases skip an instance whose bit is clear, so a
// handler without a line here would be left out of them under GCC even where a class overrides it.
uint32_t overridden_handlers(Instance& inst) {
  static Instance base;
  uint32_t m = 0;
#define MV_CHECK(fn, bit) \
  if (MV_HANDLER_ADDR(inst, fn) != MV_HANDLER_ADDR(base, fn)) m |= bit;
  MV_CHECK(on_begin_step, h_begin_step)
  MV_CHECK(on_alarm, h_alarm)
  MV_CHECK(on_key_down, h_key_down)
  MV_CHECK(on_key_pressed, h_key_pressed)
  MV_CHECK(on_key_released, h_key_released)
  MV_CHECK(on_left_pressed, h_left_pressed)
  MV_CHECK(on_global_left_pressed, h_global_left_pressed)
  MV_CHECK(on_global_left_released, h_global_left_released)
  MV_CHECK(on_mouse_enter, h_mouse_enter)
  MV_CHECK(on_mouse_leave, h_mouse_leave)
  MV_CHECK(on_gesture, h_gesture)
  MV_CHECK(on_step, h_step)
  MV_CHECK(on_collision, h_collision)
  MV_CHECK(on_end_step, h_end_step)
  MV_CHECK(on_room_start, h_room_start)
  MV_CHECK(on_room_end, h_room_end)
  MV_CHECK(on_draw_begin, h_draw_begin)
  MV_CHECK(on_draw_end, h_draw_end)
  MV_CHECK(on_draw_gui, h_draw_gui)
  MV_CHECK(on_draw_gui_end, h_draw_gui_end)
  MV_CHECK(on_async_dialog, h_async_dialog)
  MV_CHECK(on_async_social, h_async_social)
  MV_CHECK(on_draw, h_draw_own)
#undef MV_CHECK
  // The default draw handler draws the sprite, so it always counts.
  m |= h_draw;
  return m;
}
#undef MV_HANDLER_ADDR
#pragma GCC diagnostic pop
#else
// Other compilers: every handler counts as overridden (nothing is skipped).
uint32_t overridden_handlers(Instance&) { return ~0u; }
#endif

}  // namespace

// Makes an instance and stores it without running any of its events, which lets `enter_room` fill
// in the placement values before the create handler sees them. The returned pointer stays owned by
// `instances_`.
Instance* Engine::spawn(const ObjectDef& def, int obj, double x, double y, int layer_id, double depth) {
  std::unique_ptr<Instance> up = def.make();
  Instance* inst = up.get();
  // Ids only grow and new instances go to the end, which keeps `instances_` sorted by id. The
  // binary search in `find` depends on it.
  inst->id = next_id_++;
  inst->object_index = obj;
  inst->seq_ = next_seq_++;
  inst->handlers_ = overridden_handlers(*inst);
  inst->x = inst->xstart = inst->xprevious = x;
  inst->y = inst->ystart = inst->yprevious = y;
  inst->sprite_index = def.sprite;
  inst->mask_index = def.mask;
  inst->visible = def.visible;
  inst->solid = def.solid;
  inst->persistent = def.persistent;
  inst->layer = layer_id;
  inst->depth = depth;
  instances_.push_back(std::move(up));
  // The flag makes the draw order, and the counter each phase list, take in the new instance on
  // next use.
  draw_order_dirty_ = true;
  ++instances_generation_;
  return inst;
}

// The names stand in bit order, so the table has to follow any change to the handler bits. Value 8
// has three trailing zeros and gives entry 3, "key press event"; 0, or a mix such as 6 (6 & 5 =
// 4), gives plain "event".
const char* Engine::handler_event_name(uint32_t bit) {
  static const char* const names[kHandlerBits] = {
      "begin step event", "alarm event", "keyboard event", "key press event",
      "key release event", "left press event", "global left press event",
      "global left release event", "mouse enter event", "mouse leave event", "gesture event",
      "step event", "collision event", "end step event", "room start event", "room end event",
      "draw begin event", "draw event", "draw end event", "draw GUI event", "draw GUI end event",
      "dialog event", "social event", "draw event"};
  if (bit == 0 || (bit & (bit - 1)) != 0) return "event";
  return names[std::countr_zero(bit)];
}

// Does not return: it throws a new error whose text is the old message followed by the event, the
// object's name and the instance id.
void Engine::locate_error(const RuntimeError& err, const Instance& inst, const char* event) {
  throw RuntimeError(std::string(err.what()) + " (in the " + event + " of " +
                         object_get_name(inst.object_index) + ", instance " + std::to_string(inst.id) + ")",
                     true);
}

// Gives the instances whose mask has this bit, in creation order, and rebuilds the list only after
// instances were added or purged. `destroy` does not change the generation, so entries can die
// while the list stands and callers must test `alive_`. Pass a single bit, since its position
// picks the cache slot.
const std::vector<Instance*>& Engine::phase_list(uint32_t handler_bit) {
  int b = std::countr_zero(handler_bit);
  auto& list = phase_lists_[b];
  if (phase_generation_[b] != instances_generation_) {
    phase_generation_[b] = instances_generation_;
    list.clear();
    for (auto& up : instances_)
      if (up->alive_ && (up->handlers_ & handler_bit)) list.push_back(up.get());
  }
  return list;
}

// The counterpart of `phase_list` in draw order. It follows the version of the draw order because
// a changed depth reorders it too, and it asks for that order first, as doing so may raise the
// version.
const std::vector<Instance*>& Engine::pass_list(uint32_t handler_bit) {
  int b = std::countr_zero(handler_bit);
  auto& list = pass_lists_[b];
  const auto& order = frame_draw_order();
  if (pass_version_[b] != draw_order_version_) {
    pass_version_[b] = draw_order_version_;
    list.clear();
    for (Instance* i : order)
      if (i->handlers_ & handler_bit) list.push_back(i);
  }
  return list;
}

// Runs the pre-create and create handlers at once, with the instance that was running as other.
// Those handlers may destroy the new instance, so the result can already be marked dead, though
// its memory stays until a purge.
Instance* Engine::create(int obj, double x, double y, int layer_id, double depth) {
  const ObjectDef* def = object_get(obj);
  if (!def) runtime_error("instance_create: unknown object index " + std::to_string(obj));
  Instance* inst = spawn(*def, obj, x, y, layer_id, depth);
  Scope scope(inst, self_);
  guarded(*inst, "create event", [&] {
    inst->on_pre_create();
    inst->on_create();
  });
  return inst;
}

// Leaves the memory to `purge`, since handlers and phase lists may still point to the instance.
// `alive_` is cleared before the destroy handler runs, so a handler that destroys its own instance
// again returns at the first test instead of recursing.
void Engine::destroy(Instance* inst, bool run_event) {
  if (!inst || !inst->alive_) return;
  inst->alive_ = false;
  needs_purge_ = true;
  draw_order_dirty_ = true;
  if (run_event) {
    Scope scope(inst, self_);
    guarded(*inst, "destroy event", [&] { inst->on_destroy(); });
  }
}

Instance* Engine::find(int id, bool include_destroyed) const {
  // Values below the first instance id are object indexes or special references.
  if (id < kFirstInstanceId) return nullptr;
  // Instances are kept in creation order and ids grow with it: binary search.
  auto it = std::lower_bound(instances_.begin(), instances_.end(), id,
                             [](const std::unique_ptr<Instance>& a, int v) { return a->id < v; });
  // The search stops at the first id that is not lower. With ids ending in 1, 3 and 4, looking for
  // 2 lands on 3, so the id still has to be compared.
  if (it == instances_.end() || (*it)->id != id) return nullptr;
  if (!(*it)->alive_ && !include_destroyed) return nullptr;
  return it->get();
}

// One number can name several things: from `kFirstInstanceId` up it is an instance id, from 0 to
// there an object index, which also matches descendants, and below 0 a special reference. Object
// indexes must therefore stay under `kFirstInstanceId`. Other negative values match nothing.
bool Engine::matches(const Instance& inst, int ref) const {
  if (ref >= kFirstInstanceId) return inst.id == ref;
  if (ref >= 0) return inst.object_index == ref || object_is_a(inst.object_index, ref);
  if (ref == all) return true;
  if (ref == self_ref) return &inst == self_;
  if (ref == other_ref) return &inst == other_;
  return false;
}

// For an object or `all` this is the oldest living match. Self and other must be alive too, so an
// instance no longer counts as existing inside its own destroy handler.
Instance* Engine::first(int obj) const {
  if (obj >= kFirstInstanceId) return find(obj);
  if (obj == self_ref) return self_ && self_->alive_ ? self_ : nullptr;
  if (obj == other_ref) return other_ && other_->alive_ ? other_ : nullptr;
  for (auto& up : instances_)
    if (up->alive_ && matches(*up, obj)) return up.get();
  return nullptr;
}

// Returns a separate list in creation order, so callers can run handlers that create or destroy
// instances while they loop over it.
std::vector<Instance*> Engine::resolve(int ref) const {
  std::vector<Instance*> out;
  if (ref >= kFirstInstanceId || ref == self_ref || ref == other_ref) {
    if (Instance* i = first(ref)) out.push_back(i);
    return out;
  }
  for (auto& up : instances_)
    if (up->alive_ && matches(*up, ref)) out.push_back(up.get());
  return out;
}

// Counts living matches without building a list; a reference to one instance yields 1 or 0.
int Engine::count(int obj) const {
  if (obj >= kFirstInstanceId || obj == self_ref || obj == other_ref) return first(obj) ? 1 : 0;
  int n = 0;
  for (auto& up : instances_)
    if (up->alive_ && matches(*up, obj)) ++n;
  return n;
}

// Frees the dead instances except those that are self or other at the moment, because their
// handlers may still be on the call stack.
void Engine::purge() {
  if (!needs_purge_) return;
  needs_purge_ = false;
  std::erase_if(instances_, [this](const std::unique_ptr<Instance>& p) {
    return !p->alive_ && p.get() != self_ && p.get() != other_;
  });
  // A dead instance that was spared raises the flag again, so that a later purge can take it.
  for (auto& p : instances_)
    if (!p->alive_) needs_purge_ = true;
  // Cached lists may now hold pointers to freed instances, so the draw order and the phase lists
  // both have to be rebuilt before their next use.
  draw_order_dirty_ = true;
  ++instances_generation_;
}

// `draw_passes` clears `draw_order_checked_` once a frame; the first pass then does the depth
// check and the others reuse its result. A depth changed by a draw handler thus waits for the next
// frame, unless instances come or go.
const std::vector<Instance*>& Engine::frame_draw_order() {
  // Within a frame the order is re-made only when instances came or went.
  if (draw_order_dirty_ || !draw_order_checked_) {
    draw_order_checked_ = true;
    return draw_order();
  }
  return draw_order_;
}

const std::vector<Instance*>& Engine::draw_order() {
  // Only an order that is not dirty may be scanned, since a dirty one can hold pointers to purged
  // instances.
  bool sorted = !draw_order_dirty_;
  if (sorted) {
    // Depths may have changed since the last frame: re-check the order.
    for (size_t i = 1; i < draw_order_.size(); ++i) {
      // Greater depths come first, so a neighbouring pair such as 10 then 20 shows that a depth
      // has changed and forces a sort.
      if (draw_order_[i - 1]->depth < draw_order_[i]->depth) { sorted = false; break; }
    }
  }
  if (!sorted) {
    draw_order_.clear();
    for (auto& up : instances_)
      if (up->alive_) draw_order_.push_back(up.get());
    // Stable, so instances at equal depth keep their creation order.
    std::stable_sort(draw_order_.begin(), draw_order_.end(),
                     [](const Instance* a, const Instance* b) { return a->depth > b->depth; });
    draw_order_dirty_ = false;
    ++draw_order_version_;
  }
  return draw_order_;
}

// ---- Rooms ----

int Engine::layer_create(double depth, std::string name) {
  Layer l;
  // The counter runs on when a room change clears the layers, so an id kept from an earlier room
  // does not hit a layer of the new one.
  l.id = next_layer_id_++;
  l.name = std::move(name);
  l.depth = depth;
  layers_.push_back(std::move(l));
  return layers_.back().id;
}

Layer* Engine::layer_by_name(std::string_view name) {
  for (auto& l : layers_)
    if (l.name == name) return &l;
  return nullptr;
}

Layer* Engine::layer_by_id(int id) {
  for (auto& l : layers_)
    if (l.id == id) return &l;
  return nullptr;
}

// Only records the request; `apply_pending` acts on it at the end of the step, so the remaining
// phases still run in the old room. A later request in the same step replaces it. An unknown index
// fails here, while the handler that asked is still running.
void Engine::goto_room(int index) {
  if (!room_def(index)) runtime_error("room_goto: unknown room index " + std::to_string(index));
  pending_room_ = index;
}

// The successor comes from the room order, not from the index: with the order 4, 2, 7 and room 2
// running, 7 is next. It is an error in the last room and in a room that the order does not list.
void Engine::goto_next_room() {
  auto it = std::find(room_order_.begin(), room_order_.end(), room_);
  if (it == room_order_.end() || std::next(it) == room_order_.end())
    runtime_error("room_goto_next: no room follows room " + std::to_string(room_));
  pending_room_ = *std::next(it);
}

void Engine::restart() { pending_restart_ = true; }
void Engine::end_game() { pending_end_ = true; }

// A negative number means the first room of the order. Unlike `goto_room`, this enters the room at
// once.
void Engine::start(int room) {
  if (room < 0) {
    if (room_order_.empty()) runtime_error("the data file has no rooms");
    room = room_order_.front();
  }
  if (!room_def(room)) runtime_error("unknown room index " + std::to_string(room));
  enter_room(room, false);
}

void Engine::leave_room(bool restarting) {
  // Room-end events, then the non-persistent instances go without their destroy
  // handlers (a restart takes every instance).
  if (room_ >= 0 && !restarting) for_each_instance([](Instance& i) { i.on_room_end(); }, h_room_end);
  for (auto& up : instances_) {
    if (!up->alive_) continue;
    if (restarting || !up->persistent) {
      up->alive_ = false;
      needs_purge_ = true;
    }
  }
  Instance* keep_self = self_;
  Instance* keep_other = other_;
  self_ = other_ = nullptr;  // a room change runs outside any handler
  purge();
  self_ = keep_self;
  other_ = keep_other;
}

// Works in a fixed order: leave the old room, reset views and cameras, make the layers, rehome the
// persistent instances, place the room's own, run the room's creation code, then send the
// room-start events. A create handler thus finds the room's layers complete, but of the placed
// instances only those that came before its own.
void Engine::enter_room(int index, bool restarting) {
  const RoomDef* def = room_def(index);
  if (!def) runtime_error("unknown room index " + std::to_string(index));
  // The layers the surviving (persistent) instances were on, by name.
  std::vector<std::string> kept_layer;
  leave_room(restarting);
  // Taken after `leave_room`, so that entry k belongs to `instances_[k]` when the names are used
  // below; nothing in between may add or remove instances. It must also come before the layers are
  // cleared, as the names go with them.
  for (auto& up : instances_) {
    Layer* l = layer_by_id(up->layer);
    kept_layer.push_back(l ? l->name : std::string());
  }
  layers_.clear();
  room_ = index;
  room_width_ = def->width;
  room_height_ = def->height;
  views_enabled = def->views_enabled;
  for (size_t v = 0; v < views.size(); ++v) {
    View& view = views[v];
    view = View{};
    // View v goes back to camera v, whatever the previous room's code had set.
    view.camera = static_cast<int>(v);
    Camera& cam = cameras[v];
    if (v < def->views.size()) {
      const ViewDef& vd = def->views[v];
      view.visible = vd.visible;
      view.port_x = vd.port_x;
      view.port_y = vd.port_y;
      view.port_w = vd.port_w;
      view.port_h = vd.port_h;
      cam = {vd.x, vd.y, vd.w, vd.h};
    } else {
      // A view that the room does not define looks at the whole room.
      cam = {0, 0, def->width, def->height};
    }
  }
  for (const LayerDef& ld : def->layers) {
    int id = layer_create(ld.depth, ld.name);
    Layer* l = layer_by_id(id);
    l->visible = ld.visible;
    l->def = ld;
    l->x = ld.x;
    l->y = ld.y;
  }
  // Persistent instances move to the layer of the same name, or to a new one at their
  // depth; they keep their own depth.
  for (size_t k = 0; k < instances_.size(); ++k) {
    Instance& inst = *instances_[k];
    Layer* l = layer_by_name(kept_layer[k]);
    if (!l) l = layer_by_id(layer_create(inst.depth, kept_layer[k]));
    inst.layer = l->id;
  }
  // Placed instances: pre-create, create, then their creation code. A persistent
  // instance placed by this room earlier and still alive is not placed again.
  int placement = 0;
  for (const LayerDef& ld : def->layers) {
    Layer* l = layer_by_name(ld.name);
    for (const PlacedInstance& p : ld.instances) {
      // Counts through all layers, including placements skipped below, so a number stands for the
      // same placement on each visit. Together with the room index it recognises a persistent
      // instance that is still alive.
      int this_placement = placement++;
      bool already = false;
      for (auto& up : instances_) {
        if (up->alive_ && up->placement_room_ == index && up->placement_ == this_placement) {
          already = true;
          break;
        }
      }
      if (already) continue;
      const ObjectDef* od = object_get(p.object);
      if (!od)
        runtime_error("room " + def->name + ", layer " + ld.name + ": unknown object index " +
                      std::to_string(p.object));
      Instance* inst = spawn(*od, p.object, p.x, p.y, l->id, l->depth);
      // Set between `spawn` and the create handler, so the handler can read these values and
      // override them.
      inst->image_xscale = p.xscale;
      inst->image_yscale = p.yscale;
      inst->image_angle = p.angle;
      inst->image_alpha = p.alpha;
      inst->image_blend = p.colour;
      inst->image_index = p.image_index;
      inst->image_speed = p.image_speed;
      inst->placement_ = this_placement;
      inst->placement_room_ = index;
      // No instance created this one, so other is null here, in contrast to `create`. The scope
      // also covers the placement's creation code.
      Scope scope(inst, nullptr);
      guarded(*inst, "create event", [&] {
        inst->on_pre_create();
        inst->on_create();
      });
      if (!p.creation_code.empty()) {
        const CreationCode* code = creation_code(p.creation_code);
        if (!code)
          runtime_error("room " + def->name + ": unknown creation code '" + p.creation_code + "'");
        guarded(*inst, "creation code", [&] { (*code)(); });
      }
    }
  }
  if (!def->creation_code.empty()) {
    const CreationCode* code = creation_code(def->creation_code);
    if (!code) runtime_error("room " + def->name + ": unknown creation code '" + def->creation_code + "'");
    // The room's code belongs to no instance, so a call to `self()` in it raises an error.
    Scope scope(nullptr, nullptr);
    (*code)();
  }
  for_each_instance([](Instance& i) { i.on_room_start(); }, h_room_start);
  purge();
}

// Handles at most one request: ending goes before a restart, and a restart before a room change,
// and the stronger one drops the rest. The requests are cleared before `enter_room`, so a room
// change asked for by a create handler in there survives and is applied at the end of the next
// step.
void Engine::apply_pending() {
  if (pending_end_) {
    pending_end_ = false;
    pending_restart_ = false;
    pending_room_ = -1;
    ended_ = true;
    return;
  }
  if (pending_restart_) {
    pending_restart_ = false;
    pending_room_ = -1;
    // Sound assets' gain and pitch go back to the data file's, then the game's globals.
    audio_reset_asset_settings();
    if (hooks.restart) hooks.restart();
    if (game_hooks().reset_globals) game_hooks().reset_globals();
    // Comes after the resets, so the create handlers of the first room start from fresh globals.
    // Without a room order the current room is entered again.
    enter_room(room_order_.empty() ? room_ : room_order_.front(), true);
    return;
  }
  if (pending_room_ >= 0) {
    int r = pending_room_;
    pending_room_ = -1;
    enter_room(r, false);
  }
}

// ---- The step ----

void Engine::run_alarms() {
  // Every alarm at 0 or above is lowered at the start of the phase; those that reach 0
  // fire in the order alarm 0 of every instance, then alarm 1, and so on. One that was
  // already at 0 (run out) becomes -1 without firing. An alarm armed during the phase
  // is first lowered in the next step, so k written there means k steps later.
  bool any = false;
  for (auto& up : instances_) {
    Instance& i = *up;
    // Cleared for dead instances too, so no mark from an earlier step can fire.
    i.alarms_due_ = 0;
    if (!i.alive_) continue;
    int armed = 0;
    for (int n = 0; n < 12; ++n) armed |= i.alarm[n] >= 0;
    if (!armed) continue;
    for (int n = 0; n < 12; ++n) {
      if (i.alarm[n] >= 0) {
        // An alarm set to 2 before this phase becomes 1 now and fires in the next step; one
        // standing at 0 drops to -1, which means off.
        --i.alarm[n];
        if (i.alarm[n] == 0) {
          i.alarms_due_ |= static_cast<uint16_t>(1u << n);
          any = true;
        }
      }
    }
  }
  if (!any) return;
  for (int n = 0; n < 12; ++n) {
    // Handlers can add instances, and growth may reallocate the list, so the loop goes by position
    // up to a count taken beforehand.
    const size_t count = instances_.size();
    for (size_t k = 0; k < count; ++k) {
      Instance* i = instances_[k].get();
      if (!i->alive_ || !(i->alarms_due_ & (1u << n))) continue;
      i->alarms_due_ &= static_cast<uint16_t>(~(1u << n));
      if (i->alarm[n] != 0) continue;  // re-armed or disarmed before its turn
      Scope scope(i, nullptr);
      guarded(*i, "alarm event", [&] { i->on_alarm(n); });
      ++stats.events_dispatched;
    }
  }
}

// Makes three full sweeps: all held-key events go out before the first press event, and all press
// events before the first release event. Key 0 is left out.
void Engine::run_keyboard() {
  Input& in = input();
  if (!in.any_key_activity()) return;
  for (int key = 1; key < kKeyCount; ++key)
    if (in.key_down(key)) for_each_instance([key](Instance& i) { i.on_key_down(key); }, h_key_down);
  for (int key = 1; key < kKeyCount; ++key)
    if (in.key_pressed(key)) for_each_instance([key](Instance& i) { i.on_key_pressed(key); }, h_key_pressed);
  for (int key = 1; key < kKeyCount; ++key)
    if (in.key_released(key)) for_each_instance([key](Instance& i) { i.on_key_released(key); }, h_key_released);
}

void Engine::run_mouse() {
  Input& in = input();
  // Only the instances that existed when the phase began take part in it.
  const size_t n = instances_.size();
  // The position is read once, so the whole phase tests against one point even if a handler moves
  // a camera.
  double mx = mouse_x(), my = mouse_y();
  // Enter and leave, from the hover state of the last step.
  for (size_t k = 0; k < n; ++k) {
    Instance* i = instances_[k].get();
    if (!i->alive_ || !(i->handlers_ & (h_mouse_enter | h_mouse_leave))) continue;
    bool over = instance_contains_point(*i, mx, my);
    if (over == i->hovered_) continue;
    // Updated before the handler runs, so each crossing is reported once. It can come from the
    // cursor or from the instance moving.
    i->hovered_ = over;
    Scope scope(i, nullptr);
    guarded(*i, over ? "mouse enter event" : "mouse leave event", [&] {
      if (over) i->on_mouse_enter(); else i->on_mouse_leave();
    });
    ++stats.events_dispatched;
  }
  if (in.mouse_pressed(mb_left)) {
    // The press goes to the instances under the cursor that existed when the phase
    // began and are still alive when their turn comes.
    scratch_.clear();
    for (size_t k = 0; k < n; ++k) {
      Instance* i = instances_[k].get();
      if (i->alive_ && (i->handlers_ & h_left_pressed)) scratch_.push_back(i);
    }
    std::vector<Instance*> candidates;
    candidates.swap(scratch_);  // a handler may step a nested engine call; keep ours
    for (Instance* i : candidates) {
      // The hit test comes right before the call, so an earlier handler that moved this instance
      // away or destroyed it also takes the press from it.
      if (!i->alive_ || !instance_contains_point(*i, mx, my)) continue;
      Scope scope(i, nullptr);
      guarded(*i, "left press event", [&] { i->on_left_pressed(); });
      ++stats.events_dispatched;
    }
    candidates.clear();
    // Hands the emptied buffer back, so the next press can reuse its capacity.
    scratch_.swap(candidates);
    // Global press handlers come after the aimed ones and need no hit test.
    for (size_t k = 0; k < n; ++k) {
      Instance* i = instances_[k].get();
      if (!i->alive_ || !(i->handlers_ & h_global_left_pressed)) continue;
      Scope scope(i, nullptr);
      guarded(*i, "global left press event", [&] { i->on_global_left_pressed(); });
      ++stats.events_dispatched;
    }
  }
  if (in.mouse_released(mb_left)) {
    for (size_t k = 0; k < n; ++k) {
      Instance* i = instances_[k].get();
      if (!i->alive_ || !(i->handlers_ & h_global_left_released)) continue;
      Scope scope(i, nullptr);
      guarded(*i, "global left release event", [&] { i->on_global_left_released(); });
      ++stats.events_dispatched;
    }
  }
  for (const Gesture& g : in.gestures()) {
    // The event data is made once for each gesture, shared by its handlers, and ended before the
    // next gesture begins.
    int map = gesture_event_data_begin(g);
    for (size_t k = 0; k < n; ++k) {
      Instance* i = instances_[k].get();
      if (!i->alive_ || !(i->handlers_ & h_gesture)) continue;
      Scope scope(i, nullptr);
      guarded(*i, "gesture event", [&] { i->on_gesture(g.kind); });
      ++stats.events_dispatched;
    }
    gesture_event_data_end(map);
  }
}

const std::vector<int>& Engine::collision_targets(int obj) {
  // An object's collision events include those it inherits from its ancestors.
  if (collision_targets_generation_ != registry_generation()) {
    collision_targets_generation_ = registry_generation();
    collision_targets_.assign(static_cast<size_t>(object_count()), {});
    for (int o = 0; o < object_count(); ++o) {
      int cur = o;
      // Climbs from the object through its parents; the guard ends the walk if they form a cycle.
      for (int guard = 0; cur >= 0 && guard < 64; ++guard) {
        const ObjectDef* d = object_get(cur);
        if (!d) break;
        // A target listed by both child and parent is kept once, since a second entry would raise
        // the event twice for one overlap.
        for (int t : d->collides_with)
          if (std::find(collision_targets_[o].begin(), collision_targets_[o].end(), t) ==
              collision_targets_[o].end())
            collision_targets_[o].push_back(t);
        cur = d->parent;
      }
    }
  }
  static const std::vector<int> none;
  if (obj < 0 || static_cast<size_t>(obj) >= collision_targets_.size()) return none;
  return collision_targets_[obj];
}

// An instance gets the event only for targets that its own object lists or inherits. If two
// objects list each other, an overlapping pair therefore raises one event on each side.
void Engine::run_collisions() {
  const auto& colliders = phase_list(h_collision);
  if (colliders.empty()) return;
  // The instances of each target object, gathered once per step (instances a handler
  // creates are not met before the next step).
  const size_t n = instances_.size();
  auto& targets = collision_scratch_;
  for (auto& t : targets) {
    t.second.clear();
    t.filled = false;
  }
  auto instances_of = [&](int obj) -> const std::vector<Instance*>& {
    // Slots stay from step to step with their capacity, and `filled` tells a target without
    // instances from one not gathered yet. A new slot can move the others, so the returned
    // reference is good only until the next lookup.
    auto it = std::find_if(targets.begin(), targets.end(), [obj](const CollisionTargets& t) { return t.first == obj; });
    if (it == targets.end()) it = targets.insert(targets.end(), {obj, {}, false});
    if (!it->filled) {
      for (size_t j = 0; j < n; ++j)
        if (instances_[j]->alive_ && matches(*instances_[j], obj)) it->second.push_back(instances_[j].get());
      it->filled = true;
    }
    return it->second;
  };
  const size_t count = colliders.size();
  for (size_t k = 0; k < count; ++k) {
    Instance* a = colliders[k];
    if (!a->alive_) continue;
    for (int target : collision_targets(a->object_index)) {
      const std::vector<Instance*>& list = instances_of(target);
      for (size_t j = 0; j < list.size() && a->alive_; ++j) {
        Instance* b = list[j];
        if (b == a || !b->alive_) continue;
        // Uses the current positions, so a handler that has pushed `a` aside can spare it the
        // collisions further down the list.
        if (instances_overlap_at(*a, a->x, a->y, *b)) {
          Scope scope(a, b);
          guarded(*a, "collision event", [&] { a->on_collision(*b); });
          ++stats.events_dispatched;
        }
      }
    }
  }
}

void Engine::advance_animation() {
  // The built-in animation advances once per step.
  for (auto& up : instances_) {
    Instance& i = *up;
    if (!i.alive_ || i.sprite_index < 0 || i.image_speed == 0) continue;
    const SpriteAsset* s = sprite_asset(i.sprite_index);
    if (!s || s->frames.empty()) continue;
    double frames = static_cast<double>(s->frames.size());
    i.image_index += i.image_speed * s->speed;
    // Wraps in one go however far the index has run. With 4 frames, 3.5 + 1 = 4.5 becomes 4.5 - 4
    // * 1 = 0.5.
    if (i.image_index >= frames) i.image_index -= frames * std::floor(i.image_index / frames);
    // Playing backwards, -9 with 4 frames gets 4 * ceil(2.25) = 12 added and becomes 3.
    if (i.image_index < 0) i.image_index += frames * std::ceil(-i.image_index / frames);
  }
}

// The first call enters the first room, and once the game has ended a call does nothing. The
// purges stand between the phases because no phase loop then holds a pointer to an instance that
// is being freed.
void Engine::step() {
  if (ended_) return;
  if (room_ < 0) start();
  stats = {};
  stats.step = step_count_;
  input().latch();
  if (hooks.begin_step) hooks.begin_step();
  // Saved before the event phases can move anything, so the difference from `x` and `y` is the
  // movement made by this step's events.
  for (auto& up : instances_) {
    up->xprevious = up->x;
    up->yprevious = up->y;
  }
  for_each_instance([](Instance& i) { i.on_begin_step(); }, h_begin_step);
  purge();
  run_alarms();
  purge();
  run_keyboard();
  purge();
  run_mouse();
  purge();
  for_each_instance([](Instance& i) { i.on_step(); }, h_step);
  purge();
  dialog_deliver_async();
  if (hooks.async_events) hooks.async_events();
  purge();
  run_collisions();
  purge();
  for_each_instance([](Instance& i) { i.on_end_step(); }, h_end_step);
  purge();
  advance_animation();
  stats.room = room_;
  // A `draw_frame` hook takes the place of the built-in drawing, so no draw events are sent unless
  // it calls `draw_passes` itself.
  if (hooks.draw_frame) hooks.draw_frame(); else draw_passes();
  purge();
  ++step_count_;
  if (hooks.end_step) hooks.end_step();
  // The media clocks: one step of silent mixing without a sound device.
  audio_step_clock();
  video_step_clock();
  // Stands last, when the phases are done, so replacing the room cannot take instances or layers
  // away from a running loop.
  apply_pending();
}

void Engine::draw_room_contents() {
  // Layers and instances interleave by depth: a layer's background is drawn before the
  // instances of equal or lower depth.
  bg_scratch_.clear();
  for (auto& l : layers_)
    if (l.visible && l.def.kind != LayerDef::Kind::instances) bg_scratch_.push_back(&l);
  // Deepest first, to match the instances; layers at equal depth keep the order in which they were
  // made.
  std::stable_sort(bg_scratch_.begin(), bg_scratch_.end(),
                   [](const Layer* a, const Layer* b) { return a->depth > b->depth; });
  size_t b = 0;
  cached_layer_id_ = -2;
  // Merges two lists that both run from deep to near. With layers at 100 and 0 and an instance at
  // 50, the layer at 100 is drawn first, then the instance, and the loop at the end draws the
  // layer at 0.
  for (Instance* i : frame_draw_order()) {
    while (b < bg_scratch_.size() && bg_scratch_[b]->depth >= i->depth) draw_layer_content(*bg_scratch_[b++]);
    if (!i->alive_ || !i->visible) continue;
    // The default handler has nothing to draw without a sprite. `h_draw` is set for all instances
    // and cannot tell who overrides it, hence the separate bit.
    if (!(i->handlers_ & h_draw_own) && i->sprite_index < 0) continue;
    if (!layer_shown(*i)) continue;
    Scope scope(i, nullptr);
    guarded(*i, "draw event", [&] { i->on_draw(); });
    ++stats.events_dispatched;
  }
  while (b < bg_scratch_.size()) draw_layer_content(*bg_scratch_[b++]);
}

// Remembers the answer for the last layer asked about, which saves the search when instances of
// one layer follow each other. An instance whose layer is gone counts as shown.
bool Engine::layer_shown(const Instance& i) {
  if (i.layer == cached_layer_id_) return cached_layer_visible_;
  Layer* l = layer_by_id(i.layer);
  cached_layer_id_ = i.layer;
  cached_layer_visible_ = !l || l->visible;
  return cached_layer_visible_;
}

void Engine::draw_passes() {
  cached_layer_id_ = -2;
  draw_order_checked_ = false;  // depths may have changed since the last frame
  auto pass = [this](uint32_t bit, auto&& fn) {
    // Dropped at the start of each pass, because handlers of the previous one may have shown or
    // hidden a layer.
    cached_layer_id_ = -2;
    const auto& list = pass_list(bit);
    for (size_t k = 0, n = list.size(); k < n; ++k) {
      Instance* i = list[k];
      if (!i->alive_ || !i->visible || !layer_shown(*i)) continue;
      Scope scope(i, nullptr);
      guarded(*i, handler_event_name(bit), [&] { fn(*i); });
      ++stats.events_dispatched;
    }
  };
  gfx_begin_frame();
  for (int v = 0; v < 8; ++v) {
    if (views_enabled && !views[v].visible) continue;
    // Without views the room is drawn once, as view 0, whatever that view's `visible` says.
    if (!views_enabled && v > 0) break;
    gfx_begin_view(v);
    pass(h_draw_begin, [](Instance& i) { i.on_draw_begin(); });
    gfx_draw_effects_below();
    draw_room_contents();
    pass(h_draw_end, [](Instance& i) { i.on_draw_end(); });
    gfx_end_view(v);
  }
  // The GUI events come once a frame, after the views, while the draw events above repeat for each
  // visible view.
  gfx_begin_gui();
  pass(h_draw_gui, [](Instance& i) { i.on_draw_gui(); });
  pass(h_draw_gui_end, [](Instance& i) { i.on_draw_gui_end(); });
  gfx_end_frame();
}

// ---- Built-ins ----

int instance_create_layer(double x, double y, std::string_view layer, int obj) {
  Engine& e = Engine::get();
  Layer* l = e.layer_by_name(layer);
  if (!l) runtime_error("instance_create_layer: layer \"" + std::string(layer) + "\" does not exist");
  return e.create(obj, x, y, l->id, l->depth)->id;
}

int instance_create_layer(double x, double y, int layer_id, int obj) {
  Engine& e = Engine::get();
  Layer* l = e.layer_by_id(layer_id);
  if (!l) runtime_error("instance_create_layer: layer " + std::to_string(layer_id) + " does not exist");
  return e.create(obj, x, y, l->id, l->depth)->id;
}

int instance_create_depth(double x, double y, double depth, int obj) {
  Engine& e = Engine::get();
  // Instances created at a depth share one unnamed layer per depth.
  int id = -1;
  // Depths are compared exactly, so 10 and 10.5 get separate layers. A named layer at the same
  // depth is not used.
  for (const Layer& l : e.layers())
    if (l.name.empty() && l.depth == depth && l.def.kind == LayerDef::Kind::instances) { id = l.id; break; }
  if (id < 0) id = e.layer_create(depth, "");
  return e.create(obj, x, y, id, depth)->id;
}

void instance_destroy() {
  Engine& e = Engine::get();
  // Outside a handler self is null, and `destroy` then returns at once.
  e.destroy(e.self());
}

void instance_destroy(int ref) {
  Engine& e = Engine::get();
  if (ref == noone) return;
  // The matches are collected before the first destroy handler runs, so instances created by those
  // handlers are spared, and those already destroyed by them are passed over in `destroy`.
  for (Instance* i : e.resolve(ref)) e.destroy(i);
}

bool instance_exists(int ref) { return Engine::get().first(ref) != nullptr; }

int instance_number(int obj) { return Engine::get().count(obj); }

int instance_nearest(double x, double y, int obj) {
  int best = noone;
  double bd = 0;
  for (Instance* i : Engine::get().resolve(obj)) {
    double d = std::hypot(i->x - x, i->y - y);
    // The comparison is strict, so on a tie the older instance wins. Distances are measured to the
    // instance's position, not to its outline.
    if (best == noone || d < bd) { best = i->id; bd = d; }
  }
  return best;
}

// Counts from 0 in creation order among the living matches. The same n can mean another instance
// once an older match is destroyed, so it is no lasting handle.
int instance_find(int obj, int n) {
  auto v = Engine::get().resolve(obj);
  return n >= 0 && static_cast<size_t>(n) < v.size() ? v[n]->id : noone;
}

// Runs a handler of the current instance right away, inside the event that called it, without
// consulting the handler masks or counting in `stats`. Other stays as it is, except for a
// collision.
void event_perform(int kind, int number) {
  Instance& i = self();
  auto bad = [&] {
    runtime_error("event_perform: no event " + std::to_string(kind) + ", " + std::to_string(number));
  };
  switch (kind) {
    case ev_create: i.on_create(); break;
    case ev_pre_create: i.on_pre_create(); break;
    case ev_destroy: i.on_destroy(); break;
    case ev_alarm:
      if (number < 0 || number > 11) bad();
      i.on_alarm(number);
      break;
    case ev_step:
      if (number == ev_step_begin) i.on_begin_step();
      else if (number == ev_step_end) i.on_end_step();
      else if (number == ev_step_normal) i.on_step();
      else bad();
      break;
    case ev_collision: {
      // For an object index the oldest living match becomes the other instance. If there is none,
      // the handler is not called and no error is raised.
      Instance* o = Engine::get().first(number);
      if (o) {
        Engine::Scope scope(&i, o);
        i.on_collision(*o);
      }
      break;
    }
    case ev_keyboard: i.on_key_down(number); break;
    case ev_keypress: i.on_key_pressed(number); break;
    case ev_keyrelease: i.on_key_released(number); break;
    case ev_mouse:
      if (number == ev_left_press) i.on_left_pressed();
      else if (number == ev_mouse_enter) i.on_mouse_enter();
      else if (number == ev_mouse_leave) i.on_mouse_leave();
      else if (number == ev_global_left_press) i.on_global_left_pressed();
      else if (number == ev_global_left_release) i.on_global_left_released();
      else bad();
      break;
    case ev_gesture:
      if (number == ev_global_gesture_drag_start) i.on_gesture(GestureEvent::drag_start);
      else if (number == ev_global_gesture_dragging) i.on_gesture(GestureEvent::dragging);
      else if (number == ev_global_gesture_drag_end) i.on_gesture(GestureEvent::drag_end);
      else bad();
      break;
    case ev_other:
      if (number == ev_room_start) i.on_room_start();
      else if (number == ev_room_end) i.on_room_end();
      else if (number == ev_async_dialog) i.on_async_dialog();
      else if (number == ev_async_social) i.on_async_social();
      else bad();
      break;
    case ev_draw:
      if (number == ev_gui) i.on_draw_gui();
      else if (number == ev_draw_begin) i.on_draw_begin();
      else if (number == ev_draw_end) i.on_draw_end();
      else if (number == ev_gui_end) i.on_draw_gui_end();
      else if (number == ev_draw_normal) i.on_draw();
      else bad();
      break;
    default:
      bad();
  }
}

// Hands out a reference, so a missing instance has to be an error, while `other()` returns a
// pointer that can be null.
Instance& self() {
  Instance* s = Engine::get().self();
  if (!s) runtime_error("no instance is running (self is undefined here)");
  return *s;
}

Instance* other() { return Engine::get().other(); }

int room() { return Engine::get().room(); }
double room_width() { return Engine::get().room_width(); }
double room_height() { return Engine::get().room_height(); }
// Falls back to 60 when no room is running, where `current_room` would raise an error.
double room_speed() {
  const RoomDef* r = Engine::get().room_def(room());
  return r ? r->speed : 60;
}
int background_color() {
  const RoomDef* r = Engine::get().room_def(room());
  return r ? r->background_colour : 0;
}
void room_goto(int index) { Engine::get().goto_room(index); }
void room_goto_next() { Engine::get().goto_next_room(); }
void game_restart() { Engine::get().restart(); }
void game_end() { Engine::get().end_game(); }

// Reports a missing layer as -1, whereas the getters and setters below raise an error through
// `layer_or_fail`.
int layer_get_id(std::string_view name) {
  Layer* l = Engine::get().layer_by_name(name);
  return l ? l->id : -1;
}
bool layer_exists(std::string_view name) { return Engine::get().layer_by_name(name) != nullptr; }
static Layer& layer_or_fail(int id) {
  Layer* l = Engine::get().layer_by_id(id);
  if (!l) runtime_error("layer " + std::to_string(id) + " does not exist");
  return *l;
}
static Layer& layer_or_fail(std::string_view name) {
  Layer* l = Engine::get().layer_by_name(name);
  if (!l) runtime_error("layer \"" + std::string(name) + "\" does not exist");
  return *l;
}
double layer_get_depth(int id) { return layer_or_fail(id).depth; }
void layer_y(int id, double y) { layer_or_fail(id).y = y; }
void layer_y(std::string_view name, double y) { layer_or_fail(name).y = y; }
void layer_x(int id, double x) { layer_or_fail(id).x = x; }
void layer_x(std::string_view name, double x) { layer_or_fail(name).x = x; }
double layer_get_y(int id) { return layer_or_fail(id).y; }
double layer_get_x(int id) { return layer_or_fail(id).x; }
void layer_set_visible(int id, bool visible) { layer_or_fail(id).visible = visible; }

static Camera& cam(int c) {
  auto& v = Engine::get().cameras;
  // The negative test must come first, because the cast to `size_t` would turn -1 into a huge
  // number.
  if (c < 0 || static_cast<size_t>(c) >= v.size()) runtime_error("camera " + std::to_string(c) + " does not exist");
  return v[c];
}
int view_camera(int n) { return n >= 0 && n < 8 ? Engine::get().views[n].camera : -1; }
bool view_enabled() { return Engine::get().views_enabled; }
bool view_visible(int n) { return n >= 0 && n < 8 && Engine::get().views[n].visible; }
// The port getters throw `std::out_of_range` for a bad view number, while `view_camera` and
// `view_visible` answer -1 and false.
double view_wport(int n) { return Engine::get().views.at(n).port_w; }
double view_hport(int n) { return Engine::get().views.at(n).port_h; }
double view_xport(int n) { return Engine::get().views.at(n).port_x; }
double view_yport(int n) { return Engine::get().views.at(n).port_y; }
double camera_get_view_x(int c) { return cam(c).x; }
double camera_get_view_y(int c) { return cam(c).y; }
double camera_get_view_width(int c) { return cam(c).w; }
double camera_get_view_height(int c) { return cam(c).h; }
void camera_set_view_pos(int c, double x, double y) { cam(c).x = x; cam(c).y = y; }
void camera_set_view_size(int c, double w, double h) { cam(c).w = w; cam(c).h = h; }

}  // namespace mv
