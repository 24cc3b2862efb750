#include "engine/collision.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets.h"
#include "engine/runtime.h"

namespace mv {

namespace {
constexpr double kPi = 3.14159265358979323846;

int mask_sprite(const Instance& i) { return i.mask_index >= 0 ? i.mask_index : i.sprite_index; }
}  // namespace

Box instance_bbox_at(const Instance& inst, double x, double y) {
  const SpriteAsset* s = sprite_asset(mask_sprite(inst));
  if (!s || s->bbox_right < s->bbox_left) return {};
  // The mask box in sprite pixels, relative to the origin; the right and bottom edges
  // are the far sides of the last pixels.
  double l = s->bbox_left - s->xorigin, t = s->bbox_top - s->yorigin;
  double r = s->bbox_right + 1 - s->xorigin, b = s->bbox_bottom + 1 - s->yorigin;
  double sx = inst.image_xscale, sy = inst.image_yscale;
  if (inst.image_angle == 0) {
    double x1 = x + l * sx, x2 = x + r * sx, y1 = y + t * sy, y2 = y + b * sy;
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  }
  double a = inst.image_angle * kPi / 180.0, c = std::cos(a), sn = std::sin(a);
  Box box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
          std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  for (double px : {l * sx, r * sx})
    for (double py : {t * sy, b * sy}) {
      // Angles are counter-clockwise with y growing downwards.
      double rx = x + px * c + py * sn, ry = y - px * sn + py * c;
      box.left = std::min(box.left, rx);
      box.right = std::max(box.right, rx);
      box.top = std::min(box.top, ry);
      box.bottom = std::max(box.bottom, ry);
    }
  return box;
}

Box instance_bbox(const Instance& inst) { return instance_bbox_at(inst, inst.x, inst.y); }

bool instance_contains_point(const Instance& inst, double px, double py) {
  Box b = instance_bbox(inst);
  return !b.empty() && px >= b.left && px < b.right && py >= b.top && py < b.bottom;
}

static bool boxes_overlap(const Box& a, const Box& b) {
  return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

bool instances_overlap_at(const Instance& a, double x, double y, const Instance& b) {
  return boxes_overlap(instance_bbox_at(a, x, y), instance_bbox(b));
}

template <class Pred>
static int first_match(int obj, bool notme, Pred pred) {
  Engine& e = Engine::get();
  Instance* me = e.self();
  for (Instance* i : e.resolve(obj)) {
    if (notme && i == me) continue;
    if (pred(*i)) return i->id;
  }
  return noone;
}

int collision_point(double x, double y, int obj, bool, bool notme) {
  return first_match(obj, notme, [&](Instance& i) { return instance_contains_point(i, x, y); });
}

int collision_rectangle(double x1, double y1, double x2, double y2, int obj, bool, bool notme) {
  Box r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return first_match(obj, notme, [&](Instance& i) {
    Box b = instance_bbox(i);
    return !b.empty() && r.left <= b.right && b.left <= r.right && r.top <= b.bottom && b.top <= r.bottom;
  });
}

static bool segment_hits_box(double x1, double y1, double x2, double y2, const Box& b) {
  if (b.empty()) return false;
  // Liang-Barsky clipping of the segment against the box.
  double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
  auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    double t = q / p;
    if (p < 0) { if (t > t1) return false; if (t > t0) t0 = t; }
    else { if (t < t0) return false; if (t < t1) t1 = t; }
    return true;
  };
  return clip(-dx, x1 - b.left) && clip(dx, b.right - x1) && clip(-dy, y1 - b.top) && clip(dy, b.bottom - y1);
}

int collision_line(double x1, double y1, double x2, double y2, int obj, bool, bool notme) {
  return first_match(obj, notme, [&](Instance& i) { return segment_hits_box(x1, y1, x2, y2, instance_bbox(i)); });
}

int collision_circle(double x, double y, double r, int obj, bool, bool notme) {
  return first_match(obj, notme, [&](Instance& i) {
    Box b = instance_bbox(i);
    if (b.empty()) return false;
    double cx = std::clamp(x, b.left, b.right), cy = std::clamp(y, b.top, b.bottom);
    return std::hypot(cx - x, cy - y) <= r;
  });
}

bool place_meeting(double x, double y, int obj) {
  Instance& me = self();
  for (Instance* i : Engine::get().resolve(obj))
    if (i != &me && instances_overlap_at(me, x, y, *i)) return true;
  return false;
}

static bool meets_solid(const Instance& me, double x, double y) {
  for (auto& up : Engine::get().instances()) {
    Instance* i = up.get();
    if (i != &me && i->alive() && i->solid && instances_overlap_at(me, x, y, *i)) return true;
  }
  return false;
}

bool place_free(double x, double y) { return !meets_solid(self(), x, y); }

bool place_empty(double x, double y, int obj) { return !place_meeting(x, y, obj); }

void move_contact_solid(double dir, double maxdist) {
  Instance& me = self();
  if (maxdist <= 0) maxdist = 1000;
  double a = dir * kPi / 180.0, dx = std::cos(a), dy = -std::sin(a);
  if (meets_solid(me, me.x, me.y)) return;  // already in contact: stays put
  // One-pixel steps, stopping before the step that would overlap.
  for (double d = 1; d <= maxdist; d += 1) {
    double nx = me.x + dx, ny = me.y + dy;
    if (meets_solid(me, nx, ny)) return;
    me.x = nx;
    me.y = ny;
  }
}

void move_outside_solid(double dir, double maxdist) {
  Instance& me = self();
  if (maxdist <= 0) maxdist = 1000;
  double a = dir * kPi / 180.0, dx = std::cos(a), dy = -std::sin(a);
  for (double d = 0; d < maxdist && meets_solid(me, me.x, me.y); d += 1) {
    me.x += dx;
    me.y += dy;
  }
}

double distance_to_object(int obj) {
  Instance& me = self();
  Box a = instance_bbox(me);
  double best = -1;
  for (Instance* i : Engine::get().resolve(obj)) {
    if (i == &me) continue;
    Box b = instance_bbox(*i);
    double dx = std::max({0.0, b.left - a.right, a.left - b.right});
    double dy = std::max({0.0, b.top - a.bottom, a.top - b.bottom});
    double d = std::hypot(dx, dy);
    if (best < 0 || d < best) best = d;
  }
  return best < 0 ? 1000000 : best;
}

double distance_to_point(double x, double y) {
  Box a = instance_bbox(self());
  double dx = std::max({0.0, a.left - x, x - a.right});
  double dy = std::max({0.0, a.top - y, y - a.bottom});
  return std::hypot(dx, dy);
}

}  // namespace mv
