#include "game/walk/solid_obj.h"

#include <algorithm>
#include <vector>

#include "engine/collision.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/globals.h"
#include "game/walk/level.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

// Pieces of the grass tile set.
enum GrassPiece : int {
  grass_middle = 0, grass_left = 1, grass_right = 2, column_body = 3, column_head = 4,
  column_foot = 5, grass_junction = 6, grass_left_covered = 7, grass_right_covered = 8,
};

/// The other terrain blocks whose boxes reach the rows about a block's top (from y - 1 to
/// y + 1, across x0 to x1, with a pixel to spare): the only ones its strip's neighbour
/// tests can meet. Gathered once for the block instead of once for every test.
std::vector<const Instance*> blocks_near(const Instance& self, double x0, double x1, double y) {
  std::vector<const Instance*> out;
  Engine& e = Engine::get();
  for (const auto& up : e.instances()) {
    const Instance& i = *up;
    if (!i.alive() || &i == &self || !e.matches(i, solid_obj)) continue;
    const Box b = instance_bbox(i);
    if (b.left <= x1 + 1 && b.right >= x0 - 1 && b.top <= y + 2 && b.bottom >= y - 2)
      out.push_back(&i);
  }
  return out;
}

/// Whether one of those blocks' boxes holds the point.
bool block_at(const std::vector<const Instance*>& near, double px, double py) {
  return std::any_of(near.begin(), near.end(),
                     [&](const Instance* i) { return instance_contains_point(*i, px, py, false); });
}

/// True when nothing drawn for a block from `top` to `bottom` can reach the view: the
/// level is many screens tall and only a few of its blocks are in sight at a time.
bool out_of_sight(double top, double bottom) {
  double view_top = 0, view_bottom = room_height();
  if (view_enabled() && view_visible(0)) {
    const int cam = view_camera(0);
    view_top = camera_get_view_y(cam);
    view_bottom = view_top + camera_get_view_height(cam);
  }
  return bottom < view_top || top > view_bottom;
}

}  // namespace

void SolidObj::on_create() {
  depth = kTerrainDepth;
  grass = 1;
}

void SolidObj::on_step() {
  const Globals& g = globals();
  if (num_eq(g.pausa, 0)) y += g.s;
}

void SolidObj::on_draw() {
  if (!num_eq(grass, 1)) return;
  const double w = 64 * image_xscale;
  const double h = 64 * image_yscale;
  // The pieces reach from 16 px above the top to 16 px below a column's foot.
  if (out_of_sight(y - 16, y + std::max(h, 64.0) + 96)) return;
  // A tall column reaches far out of sight: only its pieces in sight are drawn.
  auto piece = [](int frame, double px, double py) {
    if (draw_sprite_visible(spr_grass, px, py, 1, 1, 0)) draw_sprite(spr_grass, frame, px, py);
  };
  if (num_gt(image_xscale, 1)) {  // a wide block: a strip along its top
    const auto near = blocks_near(*this, x, x + w - 64, y);
    piece(block_at(near, x, y - 1) ? grass_left_covered : grass_left, x, y - 16);
    for (double c = 64; c < w - 64; c += 64) {
      piece(grass_middle, x + c, y - 16);
      if (block_at(near, x + c, y) || block_at(near, x + c, y + 1) || block_at(near, x + c, y - 1))
        piece(grass_junction, x + c, y - 16);
    }
    piece(block_at(near, x + w - 64, y - 1) ? grass_right_covered : grass_right, x + w - 64,
          y - 16);
  } else if (num_gt(image_yscale, 1)) {  // a narrow column: down its side
    piece(column_head, x, y - 16);
    for (double c = 32; c < h - 64; c += 32) piece(column_body, x, y + c);
    piece(column_foot, x, y + h - 80);
  }
}

}  // namespace game
