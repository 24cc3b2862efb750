#include "game/walk/solid_obj.h"

#include <algorithm>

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

/// Another terrain block whose box holds the point (the running block excluded).
bool block_at(double px, double py) {
  return collision_point(px, py, solid_obj, false, true) != noone;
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
    piece(block_at(x, y - 1) ? grass_left_covered : grass_left, x, y - 16);
    for (double c = 64; c < w - 64; c += 64) {
      piece(grass_middle, x + c, y - 16);
      if (block_at(x + c, y) || block_at(x + c, y + 1) || block_at(x + c, y - 1))
        piece(grass_junction, x + c, y - 16);
    }
    piece(block_at(x + w - 64, y - 1) ? grass_right_covered : grass_right, x + w - 64, y - 16);
  } else if (num_gt(image_yscale, 1)) {  // a narrow column: down its side
    piece(column_head, x, y - 16);
    for (double c = 32; c < h - 64; c += 32) piece(column_body, x, y + c);
    piece(column_foot, x, y + h - 80);
  }
}

}  // namespace game
