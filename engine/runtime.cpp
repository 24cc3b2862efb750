#include "engine/runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/assets.h"
#include "engine/collision.h"
#include "gfx/frame.h"
#include "platform/dialogs.h"
#include "platform/input.h"

namespace mv {

namespace {
std::unique_ptr<Engine>& engine_slot() {
  static std::unique_ptr<Engine> e;
  return e;
}
}  // namespace

Engine::Engine() { cameras.resize(8); }

Engine& Engine::get() {
  auto& e = engine_slot();
  if (!e) e.reset(new Engine());
  return *e;
}

void Engine::reset() {
  auto& e = engine_slot();
  Hooks keep = e ? e->hooks : Hooks{};
  std::vector<RoomDef> rooms = e ? std::move(e->rooms_) : std::vector<RoomDef>{};
  std::vector<int> order = e ? std::move(e->room_order_) : std::vector<int>{};
  e.reset(new Engine());
  e->hooks = std::move(keep);
  e->rooms_ = std::move(rooms);
  e->room_order_ = std::move(order);
}

Engine::Scope::Scope(Instance* self, Instance* other) {
  Engine& e = Engine::get();
  prev_self = e.self_;
  prev_other = e.other_;
  e.self_ = self;
  e.other_ = other;
}

Engine::Scope::~Scope() {
  Engine& e = Engine::get();
  e.self_ = prev_self;
  e.other_ = prev_other;
}

void Engine::set_rooms(std::vector<RoomDef> rooms, std::vector<int> order) {
  rooms_ = std::move(rooms);
  room_order_ = std::move(order);
}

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

Instance* Engine::create(int obj, double x, double y, int layer_id, double depth) {
  const ObjectDef* def = object_get(obj);
  if (!def) runtime_error("instance_create: unknown object index " + std::to_string(obj));
  std::unique_ptr<Instance> up = def->make();
  Instance* inst = up.get();
  inst->id = next_id_++;
  inst->object_index = obj;
  inst->seq_ = next_seq_++;
  inst->x = inst->xstart = inst->xprevious = x;
  inst->y = inst->ystart = inst->yprevious = y;
  inst->sprite_index = def->sprite;
  inst->mask_index = def->mask;
  inst->visible = def->visible;
  inst->solid = def->solid;
  inst->persistent = def->persistent;
  inst->layer = layer_id;
  inst->depth = depth;
  instances_.push_back(std::move(up));
  draw_order_dirty_ = true;
  Scope scope(inst, self_);
  inst->on_pre_create();
  inst->on_create();
  return inst;
}

void Engine::destroy(Instance* inst, bool run_event) {
  if (!inst || !inst->alive_) return;
  inst->alive_ = false;
  needs_purge_ = true;
  draw_order_dirty_ = true;
  if (run_event) {
    Scope scope(inst, self_);
    inst->on_destroy();
  }
}

Instance* Engine::find(int id) const {
  if (id < 100000) return nullptr;
  // Instances are kept in creation order and ids grow with it: binary search.
  auto it = std::lower_bound(instances_.begin(), instances_.end(), id,
                             [](const std::unique_ptr<Instance>& a, int v) { return a->id < v; });
  if (it == instances_.end() || (*it)->id != id || !(*it)->alive_) return nullptr;
  return it->get();
}

Instance* Engine::first(int obj) const {
  if (obj >= 100000) return find(obj);
  for (auto& up : instances_)
    if (up->alive_ && object_is_a(up->object_index, obj)) return up.get();
  return nullptr;
}

std::vector<Instance*> Engine::resolve(int ref) const {
  std::vector<Instance*> out;
  if (ref == all) {
    for (auto& up : instances_)
      if (up->alive_) out.push_back(up.get());
  } else if (ref >= 100000) {
    if (Instance* i = find(ref)) out.push_back(i);
  } else if (ref >= 0) {
    for (auto& up : instances_)
      if (up->alive_ && object_is_a(up->object_index, ref)) out.push_back(up.get());
  }
  return out;
}

int Engine::count(int obj) const {
  int n = 0;
  if (obj == all) {
    for (auto& up : instances_) n += up->alive_;
    return n;
  }
  if (obj >= 100000) return find(obj) ? 1 : 0;
  for (auto& up : instances_)
    if (up->alive_ && object_is_a(up->object_index, obj)) ++n;
  return n;
}

void Engine::purge() {
  if (!needs_purge_) return;
  needs_purge_ = false;
  std::erase_if(instances_, [this](const std::unique_ptr<Instance>& p) {
    return !p->alive_ && p.get() != self_ && p.get() != other_;
  });
  for (auto& p : instances_)
    if (!p->alive_) needs_purge_ = true;
  draw_order_dirty_ = true;
}

const std::vector<Instance*>& Engine::draw_order() {
  bool sorted = !draw_order_dirty_;
  if (sorted) {
    // Depths may have changed since the last frame: re-check the order.
    for (size_t i = 1; i < draw_order_.size(); ++i) {
      if (draw_order_[i - 1]->depth < draw_order_[i]->depth) { sorted = false; break; }
    }
  }
  if (!sorted) {
    draw_order_.clear();
    for (auto& up : instances_)
      if (up->alive_) draw_order_.push_back(up.get());
    std::stable_sort(draw_order_.begin(), draw_order_.end(),
                     [](const Instance* a, const Instance* b) { return a->depth > b->depth; });
    draw_order_dirty_ = false;
  }
  return draw_order_;
}

// ---- Rooms ----

int Engine::layer_create(double depth, std::string name) {
  Layer l;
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

void Engine::goto_room(int index) {
  if (!room_def(index)) runtime_error("room_goto: unknown room index " + std::to_string(index));
  pending_room_ = index;
}

void Engine::goto_next_room() {
  auto it = std::find(room_order_.begin(), room_order_.end(), room_);
  if (it == room_order_.end() || std::next(it) == room_order_.end())
    runtime_error("room_goto_next: no room follows room " + std::to_string(room_));
  pending_room_ = *std::next(it);
}

void Engine::restart() { pending_restart_ = true; }
void Engine::end_game() { ended_ = true; }

void Engine::start(int room) {
  if (room < 0) {
    if (room_order_.empty()) runtime_error("the data file has no rooms");
    room = room_order_.front();
  }
  if (!room_def(room)) runtime_error("unknown room index " + std::to_string(room));
  enter_room(room, false);
}

void Engine::enter_room(int index, bool restarting) {
  const RoomDef* def = room_def(index);
  if (!def) runtime_error("unknown room index " + std::to_string(index));
  // Leaving: room-end events, then the non-persistent instances go without their
  // destroy handlers.
  if (room_ >= 0 && !restarting) {
    for_each_instance([](Instance& i) { i.on_room_end(); });
  }
  std::vector<std::string> kept_layer_names;
  for (auto& up : instances_) {
    if (!up->alive_) continue;
    if (restarting || !up->persistent) {
      up->alive_ = false;
      needs_purge_ = true;
    } else {
      Layer* l = layer_by_id(up->layer);
      kept_layer_names.push_back(l ? l->name : std::string());
    }
  }
  purge();
  std::vector<Layer> old_layers = std::move(layers_);
  layers_.clear();
  room_ = index;
  room_width_ = def->width;
  room_height_ = def->height;
  views_enabled = def->views_enabled;
  for (size_t v = 0; v < views.size(); ++v) {
    View& view = views[v];
    view = View{};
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
  // Persistent instances move to the layer of the same name, or to a new one at their depth.
  size_t k = 0;
  for (auto& up : instances_) {
    if (!up->alive_) continue;
    const std::string& lname = k < kept_layer_names.size() ? kept_layer_names[k] : std::string();
    ++k;
    Layer* l = layer_by_name(lname);
    if (!l) {
      int id = layer_create(up->depth, lname);
      l = layer_by_id(id);
    }
    up->layer = l->id;
  }
  (void)old_layers;
  // Placed instances: pre-create, create, then their creation code.
  int placement = 0;
  std::vector<std::pair<Instance*, const std::string*>> with_code;
  for (const LayerDef& ld : def->layers) {
    Layer* l = layer_by_name(ld.name);
    for (const PlacedInstance& p : ld.instances) {
      int this_placement = placement++;
      bool already = false;
      for (auto& up : instances_) {
        if (up->alive_ && up->placement_room_ == index && up->placement_ == this_placement) {
          already = true;
          break;
        }
      }
      if (already) continue;
      if (!object_get(p.object))
        runtime_error("room " + def->name + ": unknown object index " + std::to_string(p.object));
      const ObjectDef* od = object_get(p.object);
      std::unique_ptr<Instance> up = od->make();
      Instance* inst = up.get();
      inst->id = next_id_++;
      inst->object_index = p.object;
      inst->seq_ = next_seq_++;
      inst->x = inst->xstart = inst->xprevious = p.x;
      inst->y = inst->ystart = inst->yprevious = p.y;
      inst->sprite_index = od->sprite;
      inst->mask_index = od->mask;
      inst->visible = od->visible;
      inst->solid = od->solid;
      inst->persistent = od->persistent;
      inst->layer = l->id;
      inst->depth = l->depth;
      inst->image_xscale = p.xscale;
      inst->image_yscale = p.yscale;
      inst->image_angle = p.angle;
      inst->image_alpha = p.alpha;
      inst->image_blend = p.colour;
      inst->image_index = p.image_index;
      inst->image_speed = p.image_speed;
      inst->placement_ = this_placement;
      inst->placement_room_ = index;
      instances_.push_back(std::move(up));
      draw_order_dirty_ = true;
      Scope scope(inst, nullptr);
      inst->on_pre_create();
      inst->on_create();
      if (!p.creation_code.empty()) {
        const CreationCode* code = creation_code(p.creation_code);
        if (!code)
          runtime_error("room " + def->name + ": unknown creation code '" + p.creation_code + "'");
        (*code)();
      }
    }
  }
  if (!def->creation_code.empty()) {
    const CreationCode* code = creation_code(def->creation_code);
    if (!code) runtime_error("room " + def->name + ": unknown creation code '" + def->creation_code + "'");
    Scope scope(nullptr, nullptr);
    (*code)();
  }
  for_each_instance([](Instance& i) { i.on_room_start(); });
  purge();
}

void Engine::apply_pending() {
  if (pending_restart_) {
    pending_restart_ = false;
    pending_room_ = -1;
    if (hooks.restart) hooks.restart();
    if (game_hooks().reset_globals) game_hooks().reset_globals();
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
  // Every armed alarm is lowered at the start of the phase; those that reach 0 fire in
  // the order alarm 0 of every instance, then alarm 1, and so on. An alarm armed during
  // the phase is first lowered in the next step, so k always means k steps later.
  bool any = false;
  for (auto& up : instances_) {
    Instance& i = *up;
    i.alarms_due_ = 0;
    if (!i.alive_) continue;
    for (int n = 0; n < 12; ++n) {
      if (i.alarm[n] >= 0) {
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
    const size_t count = instances_.size();
    for (size_t k = 0; k < count; ++k) {
      Instance* i = instances_[k].get();
      if (!i->alive_ || !(i->alarms_due_ & (1u << n))) continue;
      i->alarms_due_ &= static_cast<uint16_t>(~(1u << n));
      if (i->alarm[n] != 0) continue;  // re-armed or disarmed before its turn
      Scope scope(i, nullptr);
      i->on_alarm(n);
      ++stats.events_dispatched;
    }
  }
}

void Engine::run_keyboard() {
  Input& in = input();
  for (int key = 1; key < kKeyCount; ++key) {
    if (in.key_down(key)) for_each_instance([key](Instance& i) { i.on_key_down(key); });
  }
  for (int key = 1; key < kKeyCount; ++key) {
    if (in.key_pressed(key)) for_each_instance([key](Instance& i) { i.on_key_pressed(key); });
  }
  for (int key = 1; key < kKeyCount; ++key) {
    if (in.key_released(key)) for_each_instance([key](Instance& i) { i.on_key_released(key); });
  }
}

void Engine::run_mouse() {
  Input& in = input();
  double mx = mouse_x(), my = mouse_y();
  // Enter and leave, from the hover state of the last step.
  for_each_instance([&](Instance& i) {
    bool over = instance_contains_point(i, mx, my);
    if (over != i.hovered_) {
      i.hovered_ = over;
      if (over) i.on_mouse_enter(); else i.on_mouse_leave();
    }
  });
  if (in.mouse_pressed(mb_left)) {
    // The press goes to the instances under the cursor that exist now and are still
    // alive when their turn comes; instances created by a handler do not receive it.
    const size_t n = instances_.size();
    std::vector<Instance*> under;
    for (size_t k = 0; k < n; ++k) {
      Instance* i = instances_[k].get();
      if (i->alive_ && instance_contains_point(*i, mx, my)) under.push_back(i);
    }
    for (Instance* i : under) {
      if (!i->alive_) continue;
      Scope scope(i, nullptr);
      i->on_left_pressed();
    }
    for_each_instance([](Instance& i) { i.on_global_left_pressed(); });
  }
  if (in.mouse_released(mb_left)) for_each_instance([](Instance& i) { i.on_global_left_released(); });
  for (GestureEvent g : in.gestures()) for_each_instance([g](Instance& i) { i.on_gesture(g); });
}

void Engine::run_collisions() {
  const size_t n = instances_.size();
  for (size_t k = 0; k < n; ++k) {
    Instance* a = instances_[k].get();
    if (!a->alive_) continue;
    const ObjectDef* def = object_get(a->object_index);
    if (!def || def->collides_with.empty()) continue;
    for (int target : def->collides_with) {
      for (Instance* b : resolve(target)) {
        if (!a->alive_) break;
        if (b == a || !b->alive_) continue;
        if (instances_overlap_at(*a, a->x, a->y, *b)) {
          Scope scope(a, b);
          a->on_collision(*b);
        }
      }
    }
  }
}

void Engine::step() {
  if (ended_) return;
  if (room_ < 0) start();
  stats = {};
  stats.step = step_count_;
  input().latch();
  if (hooks.begin_step) hooks.begin_step();
  for (auto& up : instances_) {
    up->xprevious = up->x;
    up->yprevious = up->y;
  }
  for_each_instance([](Instance& i) { i.on_begin_step(); });
  purge();
  run_alarms();
  purge();
  run_keyboard();
  purge();
  run_mouse();
  purge();
  for_each_instance([](Instance& i) { i.on_step(); });
  purge();
  dialog_deliver_async();
  if (hooks.async_events) hooks.async_events();
  purge();
  run_collisions();
  purge();
  for_each_instance([](Instance& i) { i.on_end_step(); });
  purge();
  // The built-in animation advances once per step.
  for (auto& up : instances_) {
    Instance& i = *up;
    if (!i.alive_ || i.sprite_index < 0) continue;
    double frames = sprite_get_number(i.sprite_index);
    if (frames <= 0) continue;
    const SpriteAsset* s = sprite_asset(i.sprite_index);
    i.image_index += i.image_speed * (s ? s->speed : 1);
    if (i.image_index >= frames) i.image_index -= frames * std::floor(i.image_index / frames);
    if (i.image_index < 0) i.image_index += frames * std::ceil(-i.image_index / frames);
  }
  if (hooks.draw_frame) hooks.draw_frame(); else draw_passes();
  purge();
  ++step_count_;
  if (hooks.end_step) hooks.end_step();
  apply_pending();
}

void Engine::draw_room_contents() {
  // Layers and instances interleave by depth: a layer's background is drawn before the
  // instances of equal or lower depth.
  std::vector<const Layer*> bg;
  for (auto& l : layers_)
    if (l.visible && l.def.kind != LayerDef::Kind::instances) bg.push_back(&l);
  std::stable_sort(bg.begin(), bg.end(), [](const Layer* a, const Layer* b) { return a->depth > b->depth; });
  size_t b = 0;
  for (Instance* i : draw_order()) {
    while (b < bg.size() && bg[b]->depth >= i->depth) draw_layer_content(*bg[b++]);
    if (!i->alive_ || !i->visible) continue;
    Layer* l = layer_by_id(i->layer);
    if (l && !l->visible) continue;
    Scope scope(i, nullptr);
    i->on_draw();
    ++stats.events_dispatched;
  }
  while (b < bg.size()) draw_layer_content(*bg[b++]);
}

void Engine::draw_passes() {
  auto pass = [this](auto&& fn) {
    for (Instance* i : draw_order()) {
      if (!i->alive_ || !i->visible) continue;
      Scope scope(i, nullptr);
      fn(*i);
    }
  };
  gfx_begin_frame();
  int nviews = 0;
  for (int v = 0; v < 8; ++v) {
    if (views_enabled && !views[v].visible) continue;
    if (!views_enabled && v > 0) break;
    gfx_begin_view(v);
    pass([](Instance& i) { i.on_draw_begin(); });
    draw_room_contents();
    pass([](Instance& i) { i.on_draw_end(); });
    gfx_end_view(v);
    ++nviews;
  }
  gfx_begin_gui();
  pass([](Instance& i) { i.on_draw_gui(); });
  pass([](Instance& i) { i.on_draw_gui_end(); });
  gfx_end_frame();
}

// ---- Built-ins ----

int instance_create_layer(double x, double y, std::string_view layer, int obj) {
  Engine& e = Engine::get();
  Layer* l = e.layer_by_name(layer);
  if (!l) runtime_error("instance_create_layer: layer \"" + std::string(layer) + "\" does not exist");
  return e.create(obj, x, y, l->id, l->depth)->id;
}

int instance_create_depth(double x, double y, double depth, int obj) {
  Engine& e = Engine::get();
  int id = e.layer_create(depth, "");
  return e.create(obj, x, y, id, depth)->id;
}

void instance_destroy() {
  Engine& e = Engine::get();
  e.destroy(e.self());
}

void instance_destroy(int ref) {
  Engine& e = Engine::get();
  for (Instance* i : e.resolve(ref)) e.destroy(i);
}

bool instance_exists(int ref) {
  Engine& e = Engine::get();
  if (ref >= 100000) return e.find(ref) != nullptr;
  return e.first(ref) != nullptr || (ref == all && e.count(all) > 0);
}

int instance_number(int obj) { return Engine::get().count(obj); }

int instance_nearest(double x, double y, int obj) {
  int best = noone;
  double bd = 0;
  for (Instance* i : Engine::get().resolve(obj)) {
    double d = std::hypot(i->x - x, i->y - y);
    if (best == noone || d < bd) { best = i->id; bd = d; }
  }
  return best;
}

int instance_find(int obj, int n) {
  auto v = Engine::get().resolve(obj);
  return n >= 0 && static_cast<size_t>(n) < v.size() ? v[n]->id : noone;
}

void event_perform(int kind, int number) {
  Instance& i = self();
  switch (kind) {
    case 0: i.on_create(); break;
    case 1: i.on_destroy(); break;
    case 2: i.on_alarm(number); break;
    case 3:
      if (number == 1) i.on_begin_step();
      else if (number == 2) i.on_end_step();
      else i.on_step();
      break;
    case 6:
      if (number == 4) i.on_left_pressed();
      else if (number == 10) i.on_mouse_enter();
      else if (number == 11) i.on_mouse_leave();
      else if (number == 56) i.on_global_left_pressed();
      else if (number == 57) i.on_global_left_released();
      break;
    case 8:
      if (number == 64) i.on_draw_gui();
      else if (number == 72) i.on_draw_begin();
      else if (number == 73) i.on_draw_end();
      else if (number == 75) i.on_draw_gui_end();
      else i.on_draw();
      break;
    default:
      runtime_error("event_perform: unsupported event kind " + std::to_string(kind));
  }
}

Instance& self() {
  Instance* s = Engine::get().self();
  if (!s) runtime_error("no instance is running (self is undefined here)");
  return *s;
}

Instance* other() { return Engine::get().other(); }

int room() { return Engine::get().room(); }
double room_width() { return Engine::get().room_width(); }
double room_height() { return Engine::get().room_height(); }
double room_speed() {
  const RoomDef* r = Engine::get().room_def(room());
  return r ? r->speed : 60;
}
void room_goto(int index) { Engine::get().goto_room(index); }
void room_goto_next() { Engine::get().goto_next_room(); }
void game_restart() { Engine::get().restart(); }
void game_end() { Engine::get().end_game(); }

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
  if (c < 0 || static_cast<size_t>(c) >= v.size()) runtime_error("camera " + std::to_string(c) + " does not exist");
  return v[c];
}
int view_camera(int n) { return n >= 0 && n < 8 ? Engine::get().views[n].camera : -1; }
bool view_enabled() { return Engine::get().views_enabled; }
bool view_visible(int n) { return n >= 0 && n < 8 && Engine::get().views[n].visible; }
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
