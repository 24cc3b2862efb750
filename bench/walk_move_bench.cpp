// The walk figure's step handler on a level of the walk's size: some 40 terrain probes a
// step against every block of the level. The figure runs right and jumps whenever it
// stands, over a floor of 64 px tiles and ledges; only its own handler is timed.
#include <benchmark/benchmark.h>

#include "base/assets.h"
#include "engine/collision.h"
#include "base/maths.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/walk/platform_player.h"
#include "platform/input.h"
#include "base/system.h"

namespace {

template <int Obj>
struct Piece : mv::Instance {
  static constexpr int kObject = Obj;
};

void box_sprite(int index, int w, int h, int xo, int yo) {
  auto& v = mv::assets().sprites;
  if (static_cast<size_t>(index) >= v.size()) v.resize(index + 1);
  mv::SpriteAsset& s = v[index];
  s = {};
  s.present = true;
  s.width = w;
  s.height = h;
  s.xorigin = xo;
  s.yorigin = yo;
  s.frames = {"none.png"};
  s.bbox_right = w - 1;
  s.bbox_bottom = h - 1;
}

template <int Obj>
void piece(const char* name, int sprite, bool solid) {
  auto d = mv::object_def<Piece<Obj>>(name);
  d.sprite = sprite;
  d.solid = solid;
  mv::register_object(d);
}

void BM_WalkFigureStep(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  mv::set_debug_sink([](const std::string&) {});
  mv::clear_registry();
  mv::Engine::reset();
  mv::input() = mv::Input{};
  mv::assets() = mv::AssetTables{};
  mv::collision_masks_clear();
  mv::set_os_override(mv::os_windows, -1);
  game::register_game();
  game::reset_globals();
  box_sprite(900, 64, 64, 0, 0);
  box_sprite(901, 40, 100, 20, 100);
  piece<game::solid_obj>("solid_obj", 900, true);
  piece<game::cade_obj>("cade_obj", 900, true);
  piece<game::water>("water", 900, false);
  mv::RoomDef r;
  r.index = game::rm_walk;
  r.name = "platform_room";
  for (const char* name : {"roads", "Assets", "Instances", "oltre_sopra", "tasti_quiz"}) {
    mv::LayerDef l;
    l.name = name;
    r.layers.push_back(l);
  }
  mv::Engine& e = mv::Engine::get();
  e.set_rooms({r}, {game::rm_walk});
  e.start(game::rm_walk);
  const int layer = mv::layer_get_id("Instances");
  // A floor of tiles with a ledge every eighth tile, the rest stacked above as a level
  // that has scrolled in from the top.
  for (int i = 0; i < blocks; ++i) {
    const int col = i % 200, row = i / 200;
    const double y = row == 0 ? 800 - (col % 8 == 0 ? 64 : 0) : 800 - 400.0 * row;
    e.create(i % 10 == 9 ? game::cade_obj : game::solid_obj, col * 64, y, layer, 0);
  }
  e.create(game::water, -1000, 1100, layer, 0)->image_xscale = 300;
  auto& p = mv::create_on_layer<game::PlatformPlayer>(100, 800, "Instances");
  p.alarm.fill(-1);
  p.sprite_index = 901;
  p.w = 20;
  p.h = 100;
  mv::input().key_event(mv::vk_right, true);
  int n = 0;
  for (auto _ : state) {
    // Up goes down and up every 40 steps: a jump whenever the figure stands.
    mv::input().key_event(mv::vk_up, (n++ % 40) < 20);
    mv::input().latch();
    if (p.x > 12000) p.x = 100;
    game::globals().pausa = 0;
    p.death = 0;
    if (p.y > 1000) p.y = 700;
    mv::Engine::Scope scope(&p, nullptr);
    p.on_step();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WalkFigureStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
