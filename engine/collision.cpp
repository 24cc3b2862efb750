/*
 * Answers what an instance touches and how far it can move, building a fresh Mask for each
 * instance it tests. mask_at turns sprite, scale and angle into a room-space box; shape tests
 * reject on that box first and go on to shape_contains where the box alone cannot decide. The
 * collision_ queries share first_match, which returns the first hit in the engine's order, not the
 * nearest. The placement, movement and distance functions act on the running instance. Between
 * calls only the pixel masks are kept, in a cache tied to the data folder.
 */
#include "engine/collision.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "base/assets.h"
#include "engine/runtime.h"
#include "io/image.h"
#include "base/system.h"

namespace mv {

namespace {
constexpr double kPi = 3.14159265358979323846;

int mask_sprite(const Instance& i) { return i.mask_index >= 0 ? i.mask_index : i.sprite_index; }

// ---- Pixel masks, loaded from the frames' files on first use ----

struct FrameMask {
  int w = 0, h = 0;
  std::vector<bool> opaque;  // w * h, true where alpha > 0: one bit a pixel, not the frame's RGBA
  bool at(int u, int v) const { return u >= 0 && v >= 0 && u < w && v < h && opaque[v * w + u]; }
};

struct MaskCache {
  std::string data_dir;
  // (sprite, frame) -> mask; nullptr when the frame could not be read (box used instead).
  std::map<std::pair<int, int>, std::unique_ptr<FrameMask>> frames;
  // Frames that could not be read, remembered so that the file is tried and the message shown
  // once, not on each query.
  std::set<std::pair<int, int>> failed;
};
MaskCache& cache() {
  static MaskCache c;
  return c;
}

// Null when the sprite has no frames or the file cannot be read. The pointer belongs to the cache
// and dies when that is cleared, so it must not be stored.
const FrameMask* frame_mask(int spr, const SpriteAsset& s, double image_index) {
  MaskCache& c = cache();
  // The same sprite and frame numbers can name other images in another folder. Loading the same
  // folder again does not trip this test; collision_masks_clear covers that.
  if (c.data_dir != assets().data_dir) {
    c.frames.clear();
    c.failed.clear();
    c.data_dir = assets().data_dir;
  }
  const int n = static_cast<int>(s.frames.size());
  if (n == 0) return nullptr;
  // Wraps the frame into 0 to n - 1. With 4 frames, 5.7 gives 1; -0.5 floors to -1, which the
  // remainder keeps and the next line lifts to 3.
  int f = static_cast<int>(std::floor(image_index)) % n;
  if (f < 0) f += n;
  auto key = std::make_pair(spr, f);
  if (auto it = c.frames.find(key); it != c.frames.end()) return it->second.get();
  if (c.failed.count(key)) return nullptr;
  const std::string& file = s.frames[f];
  std::string path = !file.empty() && file[0] == '/' ? file : assets().data_dir + file;
  Image img;
  std::string err;
  if (!image_load(path, img, err)) {
    show_debug_message("collision mask of sprite " + std::to_string(spr) + " (" + path +
                       "): " + err + "; its bounding box is used instead");
    c.failed.insert(key);
    return nullptr;
  }
  auto m = std::make_unique<FrameMask>();
  m->w = img.width;
  m->h = img.height;
  m->opaque.resize(static_cast<size_t>(img.width) * img.height);
  for (size_t p = 0; p < m->opaque.size(); ++p) m->opaque[p] = img.rgba[p * 4 + 3] > 0;
  const FrameMask* out = m.get();
  c.frames.emplace(key, std::move(m));
  return out;
}

// The mask of one instance at one position: its sprite, its transform and its box.
struct Mask {
  const SpriteAsset* s = nullptr;
  int spr = -1;
  // c and sn are the cosine and sine of the turn. An image_angle of 0 sets sn to exactly 0, which
  // the queries read as "not turned"; 180 degrees leaves a tiny sine and takes the full shape
  // test.
  double x = 0, y = 0, sx = 1, sy = 1, c = 1, sn = 0;
  double image_index = 0;
  Box box;
  bool valid() const { return s && !box.empty(); }
  bool is_box() const { return s->mask == MaskKind::box; }
};

// With no sprite, an inside-out mask box or a zero scale, the result keeps a null s and an empty
// box, so valid() is false. A zero scale would otherwise make shape_contains divide by zero.
Mask mask_at(const Instance& inst, double x, double y) {
  Mask m;
  m.spr = mask_sprite(inst);
  const SpriteAsset* s = sprite_asset(m.spr);
  if (!s || s->bbox_right < s->bbox_left || s->bbox_bottom < s->bbox_top) return m;
  if (inst.image_xscale == 0 || inst.image_yscale == 0) return m;
  m.s = s;
  m.x = x;
  m.y = y;
  m.sx = inst.image_xscale;
  m.sy = inst.image_yscale;
  m.image_index = inst.image_index;
  double a = inst.image_angle * kPi / 180.0;
  m.c = inst.image_angle == 0 ? 1 : std::cos(a);
  m.sn = inst.image_angle == 0 ? 0 : std::sin(a);
  // The mask box in sprite pixels, relative to the origin; the right and bottom edges
  // are the far sides of the last pixels.
  double l = (s->bbox_left - s->xorigin) * m.sx, r = (s->bbox_right + 1 - s->xorigin) * m.sx;
  double t = (s->bbox_top - s->yorigin) * m.sy, b = (s->bbox_bottom + 1 - s->yorigin) * m.sy;
  if (inst.image_angle == 0) {
    // A negative scale swaps the edges, hence min and max. A mask box of 0 to 9 with origin 2 and
    // xscale -1 gives l = 2 and r = -8, so the box runs from x - 8 to x + 2.
    m.box = {x + std::min(l, r), y + std::min(t, b), x + std::max(l, r), y + std::max(t, b)};
    return m;
  }
  Box box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
          std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  for (double px : {l, r})
    for (double py : {t, b}) {
      // Angles are counter-clockwise with y growing downwards.
      double rx = x + px * m.c + py * m.sn, ry = y - px * m.sn + py * m.c;
      box.left = std::min(box.left, rx);
      box.right = std::max(box.right, rx);
      box.top = std::min(box.top, ry);
      box.bottom = std::max(box.bottom, ry);
    }
  m.box = box;
  return m;
}

bool in_box(const Box& b, double px, double py) {
  return px >= b.left && px < b.right && py >= b.top && py < b.bottom;
}

// Is a room point inside the mask's shape?
bool shape_contains(const Mask& m, double px, double py) {
  if (!in_box(m.box, px, py)) return false;
  if (m.is_box() && m.sn == 0) return true;
  // Back to sprite pixel coordinates.
  double dx = px - m.x, dy = py - m.y;
  // Undoes the turn made in mask_at. At 90 degrees (c = 0, sn = 1) a sprite offset of (10, 0)
  // lands at (0, -10) in the room, and this takes it back to (10, 0).
  double lx = dx * m.c - dy * m.sn, ly = dx * m.sn + dy * m.c;
  double u = lx / m.sx + m.s->xorigin, v = ly / m.sy + m.s->yorigin;
  const SpriteAsset& s = *m.s;
  // A turned mask does not fill its bounding box, so a point can pass in_box and still miss the
  // sprite's own mask box.
  if (u < s.bbox_left || u >= s.bbox_right + 1 || v < s.bbox_top || v >= s.bbox_bottom + 1) return false;
  switch (s.mask) {
    case MaskKind::box:
      return true;
    case MaskKind::ellipse: {
      double cx = (s.bbox_left + s.bbox_right + 1) / 2.0, cy = (s.bbox_top + s.bbox_bottom + 1) / 2.0;
      double rx = (s.bbox_right + 1 - s.bbox_left) / 2.0, ry = (s.bbox_bottom + 1 - s.bbox_top) / 2.0;
      double ex = (u - cx) / rx, ey = (v - cy) / ry;
      return ex * ex + ey * ey <= 1.0;
    }
    case MaskKind::precise: {
      const FrameMask* f = frame_mask(m.spr, s, m.image_index);
      if (!f) return true;  // unreadable frame: its box stands in
      return f->at(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
    }
  }
  return true;
}

bool test_point(const Mask& m, double px, double py, bool precise) {
  return precise ? shape_contains(m, px, py) : in_box(m.box, px, py);
}

// Sample points of a closed region: the pixel centres inside it, or its middle when it
// is narrower than a pixel.
template <class F>
bool any_sample(double l, double t, double r, double b, F&& hit) {
  // Finds the first pixel centre at or past each low edge: l = 2.7 tries 2.5, then takes 3.5. From
  // 2.2 to 2.4 the first centre, 2.5, is past the end, so the middle, 2.3, stands in.
  double x0 = std::floor(l) + 0.5, y0 = std::floor(t) + 0.5;
  if (x0 < l) x0 += 1;
  if (y0 < t) y0 += 1;
  bool xs_none = x0 > r, ys_none = y0 > b;
  if (xs_none) x0 = (l + r) / 2;
  if (ys_none) y0 = (t + b) / 2;
  for (double yy = y0; yy <= b || (ys_none && yy == y0); yy += 1) {
    for (double xx = x0; xx <= r || (xs_none && xx == x0); xx += 1) {
      if (hit(xx, yy)) return true;
      if (xs_none) break;
    }
    if (ys_none) break;
  }
  return false;
}

// Strict comparisons mean that boxes sharing just an edge do not overlap. Two unturned box masks
// are settled by their boxes; other pairs need a sample point that lies in both shapes, so the
// answer is as fine as a pixel.
bool masks_overlap(const Mask& a, const Mask& b) {
  if (!a.valid() || !b.valid()) return false;
  const Box &p = a.box, &q = b.box;
  if (!(p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom)) return false;
  if (a.is_box() && b.is_box() && a.sn == 0 && b.sn == 0) return true;
  double l = std::max(p.left, q.left), r = std::min(p.right, q.right);
  double t = std::max(p.top, q.top), bt = std::min(p.bottom, q.bottom);
  // Half-open boxes: sample strictly inside the shared area.
  return any_sample(l, t, std::nextafter(r, l), std::nextafter(bt, t),
                    [&](double x, double y) { return shape_contains(a, x, y) && shape_contains(b, x, y); });
}

// The segment clipped to a box (closed on the left and top, open on the right and
// bottom); false when it misses the box.
bool clip_segment(double& x1, double& y1, double& x2, double& y2, const Box& b) {
  double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
  double right = std::nextafter(b.right, b.left), bottom = std::nextafter(b.bottom, b.top);
  // Handles one edge: p is the travel outwards across it and q the distance left before it. A
  // negative p means coming in and raises t0, a positive one going out and lowers t1; p == 0 is
  // parallel and passes when on the inner side. Going from x = 0 to 10 against edges 2 and 6, t0
  // becomes 0.2 and t1 about 0.6.
  auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    double t = q / p;
    if (p < 0) { if (t > t1) return false; if (t > t0) t0 = t; }
    else { if (t < t0) return false; if (t < t1) t1 = t; }
    return true;
  };
  if (!(clip(-dx, x1 - b.left) && clip(dx, right - x1) && clip(-dy, y1 - b.top) && clip(dy, bottom - y1)))
    return false;
  double ax = x1 + t0 * dx, ay = y1 + t0 * dy, bx = x1 + t1 * dx, by = y1 + t1 * dy;
  x1 = ax; y1 = ay; x2 = bx; y2 = by;
  return true;
}

// An instance id, self_ref or other_ref names one instance and is looked up directly. Other values
// are tried on the live instances in turn until pred accepts one.
template <class Pred>
int first_match(int obj, bool notme, Pred pred) {
  Engine& e = Engine::get();
  Instance* me = e.self();
  if (obj >= kFirstInstanceId || obj == self_ref || obj == other_ref) {
    Instance* i = e.first(obj);
    return i && !(notme && i == me) && pred(*i) ? i->id : noone;
  }
  for (auto& up : e.instances()) {
    Instance* i = up.get();
    if (!i->alive() || (notme && i == me) || !e.matches(*i, obj)) continue;
    if (pred(*i)) return i->id;
  }
  return noone;
}

// Takes the mover's mask ready made, so that it is built once for the whole walk. An invalid mask
// meets nothing.
bool meets_solid(const Instance& me, const Mask& mine) {
  for (auto& up : Engine::get().instances()) {
    Instance* i = up.get();
    if (i != &me && i->alive() && i->solid && masks_overlap(mine, mask_at(*i, i->x, i->y))) return true;
  }
  return false;
}

bool meets_solid_at(const Instance& me, double x, double y) { return meets_solid(me, mask_at(me, x, y)); }

}  // namespace

void collision_masks_clear() {
  cache().frames.clear();
  cache().failed.clear();
}

Box instance_bbox_at(const Instance& inst, double x, double y) { return mask_at(inst, x, y).box; }
Box instance_bbox(const Instance& inst) { return instance_bbox_at(inst, inst.x, inst.y); }

bool instance_contains_point(const Instance& inst, double px, double py, bool precise) {
  Mask m = mask_at(inst, inst.x, inst.y);
  return m.valid() && test_point(m, px, py, precise);
}

bool instances_overlap_at(const Instance& a, double x, double y, const Instance& b) {
  return masks_overlap(mask_at(a, x, y), mask_at(b, b.x, b.y));
}

int collision_point(double x, double y, int obj, bool prec, bool notme) {
  return first_match(obj, notme, [&](Instance& i) { return instance_contains_point(i, x, y, prec); });
}

int collision_rectangle(double x1, double y1, double x2, double y2, int obj, bool prec, bool notme) {
  double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  return first_match(obj, notme, [&](Instance& i) {
    Mask m = mask_at(i, i.x, i.y);
    if (!m.valid()) return false;
    const Box& q = m.box;
    // The rectangle's far edges count and the mask's do not, hence <= against r and b but <
    // against q's far edges.
    if (!(l < q.right && q.left <= r && t < q.bottom && q.top <= b)) return false;
    if (!prec || (m.is_box() && m.sn == 0)) return true;
    double il = std::max(l, q.left), ir = std::min(r, std::nextafter(q.right, q.left));
    double it = std::max(t, q.top), ib = std::min(b, std::nextafter(q.bottom, q.top));
    return any_sample(il, it, ir, ib, [&](double px, double py) { return shape_contains(m, px, py); });
  });
}

int collision_line(double x1, double y1, double x2, double y2, int obj, bool prec, bool notme) {
  return first_match(obj, notme, [&](Instance& i) {
    Mask m = mask_at(i, i.x, i.y);
    if (!m.valid()) return false;
    // Fresh copies, because clip_segment rewrites its arguments and the next instance needs the
    // whole line.
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (!clip_segment(ax, ay, bx, by, m.box)) return false;
    if (!prec || (m.is_box() && m.sn == 0)) return true;
    // Walk the clipped part in half-pixel steps.
    double len = std::hypot(bx - ax, by - ay);
    // A clipped length of 3.2 gives 7 steps and so 8 points. The minimum of 1 keeps a line of no
    // length from dividing by zero.
    int n = std::max(1, static_cast<int>(std::ceil(len * 2)));
    for (int k = 0; k <= n; ++k) {
      double t = static_cast<double>(k) / n;
      if (shape_contains(m, ax + (bx - ax) * t, ay + (by - ay) * t)) return true;
    }
    return false;
  });
}

int collision_circle(double x, double y, double r, int obj, bool prec, bool notme) {
  return first_match(obj, notme, [&](Instance& i) {
    Mask m = mask_at(i, i.x, i.y);
    if (!m.valid()) return false;
    const Box& q = m.box;
    // The box's nearest point to the centre, or the centre itself when inside. A distance of
    // exactly r is a hit. clamp needs left <= right, which valid() has ensured.
    double cx = std::clamp(x, q.left, q.right), cy = std::clamp(y, q.top, q.bottom);
    if (std::hypot(cx - x, cy - y) > r) return false;
    if (!prec || (m.is_box() && m.sn == 0)) return true;
    // Samples the circle's bounding square where it meets the box; the distance test below drops
    // the square's corners.
    double il = std::max(x - r, q.left), ir = std::min(x + r, std::nextafter(q.right, q.left));
    double it = std::max(y - r, q.top), ib = std::min(y + r, std::nextafter(q.bottom, q.top));
    return any_sample(il, it, ir, ib, [&](double px, double py) {
      return std::hypot(px - x, py - y) <= r && shape_contains(m, px, py);
    });
  });
}

// Without a mask of its own the running instance meets nothing, so place_empty is then true
// everywhere.
bool place_meeting(double x, double y, int obj) {
  Instance& me = self();
  Mask mine = mask_at(me, x, y);
  if (!mine.valid()) return false;
  Engine& e = Engine::get();
  if (obj >= kFirstInstanceId || obj == other_ref) {
    Instance* i = e.first(obj);
    return i && i != &me && masks_overlap(mine, mask_at(*i, i->x, i->y));
  }
  for (auto& up : e.instances()) {
    Instance* i = up.get();
    if (i == &me || !i->alive() || !e.matches(*i, obj)) continue;
    if (masks_overlap(mine, mask_at(*i, i->x, i->y))) return true;
  }
  return false;
}

bool place_free(double x, double y) {
  Instance& me = self();
  return !meets_solid_at(me, x, y);
}

bool place_empty(double x, double y, int obj) { return !place_meeting(x, y, obj); }

namespace {

// A move of one pixel at a time in direction `dir` (degrees, anticlockwise, y down): the
// step, exactly 0 across the axis of a right angle, and how many whole steps `maxdist`
// allows (1000 when it is not above 0).
struct PixelSteps {
  double dx, dy;
  int n;
};
PixelSteps pixel_steps(double dir, double maxdist) {
  if (maxdist <= 0) maxdist = 1000;
  double a = dir * kPi / 180.0, dx = std::cos(a), dy = -std::sin(a);
  // At 90 degrees the computed cosine is about 6e-17, not 0, and would add a sideways drift to a
  // straight move.
  if (std::fabs(dx) < 1e-12) dx = 0;
  if (std::fabs(dy) < 1e-12) dy = 0;
  // The small addition saves the last step when rounding left the distance just under a whole
  // number. A maxdist of 0.5 gives no steps.
  return {dx, dy, static_cast<int>(std::floor(maxdist + 1e-9))};
}

}  // namespace

void move_contact_solid(double dir, double maxdist) {
  Instance& me = self();
  const PixelSteps s = pixel_steps(dir, maxdist);
  if (meets_solid_at(me, me.x, me.y)) return;  // already in contact: stays put
  const double x0 = me.x, y0 = me.y;
  for (int d = 1; d <= s.n; ++d) {
    // Measured from the start, not added up step by step, so rounding errors do not pile up.
    double nx = x0 + s.dx * d, ny = y0 + s.dy * d;
    if (meets_solid_at(me, nx, ny)) return;
    me.x = nx;
    me.y = ny;
  }
}

void move_outside_solid(double dir, double maxdist) {
  Instance& me = self();
  const PixelSteps s = pixel_steps(dir, maxdist);
  const double x0 = me.x, y0 = me.y;
  // Tests before each step, so an instance that is already clear stays put. When the steps run out
  // it remains at the last position, even if it still overlaps.
  for (int d = 1; d <= s.n && meets_solid_at(me, me.x, me.y); ++d) {
    me.x = x0 + s.dx * d;
    me.y = y0 + s.dy * d;
  }
}

double distance_to_object(int obj) {
  Instance& me = self();
  Box a = instance_bbox(me);
  double best = -1;
  Engine& e = Engine::get();
  for (auto& up : e.instances()) {
    Instance* i = up.get();
    if (i == &me || !i->alive() || !e.matches(*i, obj)) continue;
    Box b = instance_bbox(*i);
    // An instance without a mask is no candidate. If the running one has none, best stays -1 and
    // the result is 1000000.
    if (a.empty() || b.empty()) continue;
    // At most one of the two gaps on an axis is above 0; the 0 covers boxes that overlap there.
    // Gaps of 3 across and 4 down give 5.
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
