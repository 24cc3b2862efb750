// The walk's levels: the restore's pass over the level pieces after a lost life, the level
// pieces' object definitions, and the room and instance creation code of the walk rooms.
#include "game/walk/level.h"

#include <array>
#include <string>
#include <string_view>

#include "base/error.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/globals.h"
#include "game/walk/cade_obj.h"
#include "game/walk/checkpoint.h"
#include "game/walk/item.h"
#include "game/walk/solid_obj.h"
#include "game/walk/vita.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

// The pieces of the level that scroll with it.
constexpr std::array<int, 5> kPieces{solid_obj, cade_obj, item, checkpoint, vita};

/// Runs `f` once for every living piece of the level, in creation order (an object's
/// descendants answer to it too, so one instance may answer to two of the pieces).
template <class F>
void each_piece(F&& f) {
  Engine& e = Engine::get();
  for (const auto& up : e.instances()) {
    Instance& i = *up;
    if (!i.alive()) continue;
    for (int obj : kPieces)
      if (e.matches(i, obj)) {
        f(i);
        break;
      }
  }
}

}  // namespace

void level_restore(double d, double chk_session_time) {
  each_piece([&](Instance& i) {
    i.y = i.ystart + d;
    if (Item* it = dynamic_cast<Item*>(&i); it && it->time_preso > chk_session_time)
      it->x = it->xstart;  // taken since the save: back in its place
    if (object_is_a(i.object_index, cade_obj)) {
      if (CadeObj* c = dynamic_cast<CadeObj*>(&i)) {
        c->rearm();
      } else {
        i.sprite_index = spr_cade;
        i.solid = true;
      }
    }
  });
}

void draw_halo(double x, double y, double r) {
  constexpr int kWhite = 16777215;
  if (!draw_sprite_visible(spr_halo, x, y, 0.35, 0.35, r) &&
      !draw_sprite_visible(spr_halo, x, y, 0.45, 0.45, -0.75 * r))
    return;
  gpu_set_blendmode(bm_add);
  draw_sprite_ext(spr_halo, 0, x, y, 0.35, 0.35, r, kWhite, 0.2);
  draw_sprite_ext(spr_halo, 0, x, y, 0.45, 0.45, -0.75 * r, kWhite, 0.2);
  gpu_set_blendmode(bm_normal);
}

namespace {

/// The instance that creation code runs for, as the object the code was written for.
template <class T>
T& placed(std::string_view key) {
  T* t = dynamic_cast<T*>(&self());
  if (!t)
    runtime_error("creation code '" + std::string(key) + "' placed on an instance of " +
                  object_get_name(self().object_index) + ", not of " + object_get_name(T::kObject));
  return *t;
}

struct PlacedItem {
  std::string_view key;
  std::string_view name;
  double positive;
};

// Every item the levels place: its name and whether it is a good thing.
constexpr std::array<PlacedItem, 14> kPlacedItems{{
    {"item_electric_motor", "An electric motor", 1},
    {"item_cow", "A cow", 0},
    {"item_airplane", "An airplane", 0},
    {"item_cartoon_packaging", "A simple cartoon packaging", 1},
    {"item_leaf", "A leaf", 1},
    {"item_bike", "A bike", 1},
    {"item_megaphone", "A megaphone", 1},
    {"item_coal", "A piece of coal", 0},
    {"item_led", "A led", 1},
    {"item_city_map", "A city map", 1},
    {"item_water_canteen", "A water canteen", 1},
    {"item_bus", "A bus", 1},
    {"item_solar_panel", "A solar panel", 1},
    {"item_recycle_bin", "A recycle bin", 1},
}};

void walk_room_start() {
  globals().respawn = 0;
  application_surface_enable(true);  // the walk's screen pass draws the surface itself
}

}  // namespace

void register_walk_level() {
  auto solid = object_def<SolidObj>("solid_obj");
  solid.sprite = spr_solid;
  solid.solid = true;
  solid.depth = kTerrainDepth;
  register_object(solid);

  auto cade = object_def<CadeObj>("cade_obj");
  cade.sprite = spr_cade;
  cade.solid = true;  // armed and triggered platforms carry the player
  cade.depth = kTerrainDepth;
  register_object(cade);

  auto flag = object_def<Checkpoint>("checkpoint");
  flag.sprite = spr_checkpoint;
  flag.collides_with = {platform_player};
  register_object(flag);

  auto life = object_def<Vita>("vita");
  life.sprite = spr_vita;
  life.collides_with = {platform_player};
  register_object(life);

  auto thing = object_def<Item>("item");
  thing.sprite = spr_item_mask;
  thing.collides_with = {platform_player};
  register_object(thing);

  // Room creation code: the same for the played level and the first unplayed one.
  register_creation_code("platform_room", walk_room_start);
  register_creation_code("platform_room5", walk_room_start);

  // Instance creation code of single placed pieces.
  register_creation_code("walk_hidden", [] { self().visible = false; });
  register_creation_code("walk_no_grass", [] { placed<SolidObj>("walk_no_grass").grass = 0; });
  register_creation_code("walk_triggered", [] { placed<CadeObj>("walk_triggered").cadi = 1; });
  register_creation_code("walk_bad_item", [] { placed<Item>("walk_bad_item").positive = 0; });
  for (const PlacedItem& p : kPlacedItems) {
    register_creation_code(std::string(p.key), [p] {
      Item& i = placed<Item>(p.key);
      i.positive = p.positive;
      i.obj = std::string(p.name);
    });
  }
}

}  // namespace game
