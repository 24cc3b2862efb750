// One step of the board room (ranking, cards, drawing) on the recording renderer: with
// the cached panels reused, and with the sea-level and place panels drawn again every
// step, as a change of the current player's level makes them.
#include <benchmark/benchmark.h>

#include "base/ds.h"
#include "base/maths.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "game/flow/ctrl.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "gfx/draw.h"
#include "platform/input.h"
#include "base/system.h"

namespace {

mv::LayerDef layer(const char* name, double depth) {
  mv::LayerDef l;
  l.name = name;
  l.depth = depth;
  return l;
}

game::Ctrl& board() {
  mv::set_debug_sink([](const std::string&) {});
  mv::clear_registry();
  mv::Engine::reset();
  mv::input() = mv::Input{};
  mv::ds_reset();
  mv::random_fix_seed(1);
  game::register_game();
  game::reset_globals();
  mv::RoomDef r;
  r.index = game::rm_game;
  r.name = "game";
  r.layers = {layer("oltre_sopra", -300), layer("tasti_quiz", -400), layer("Sopra", -100),
              layer("sopra", -200), layer("Instances", 0)};
  mv::PlacedInstance c;
  c.object = game::ctrl;
  c.x = 1024;
  c.y = 576;
  r.layers.back().instances.push_back(c);
  mv::Engine::get().set_rooms({r}, {game::rm_game});
  mv::Engine::get().start();
  for (int i = 0; i < 45; ++i) mv::Engine::get().step();  // past the fade-in
  return mv::the<game::Ctrl>();
}

void BM_BoardStepCachedPanels(benchmark::State& state) {
  game::Ctrl& c = board();
  c.livello_mare_giocatore = {0, 40, 30, 20, 10};
  for (auto _ : state) mv::Engine::get().step();
}
BENCHMARK(BM_BoardStepCachedPanels);

void BM_BoardStepPanelsRedrawn(benchmark::State& state) {
  game::Ctrl& c = board();
  c.livello_mare_giocatore = {0, 40, 30, 20, 10};
  double bump = 0;
  for (auto _ : state) {
    bump = bump == 0 ? 0.5 : 0;  // the current player's level changes every step
    c.livello_mare_giocatore[1] = 40 + bump;
    mv::Engine::get().step();
  }
}
BENCHMARK(BM_BoardStepPanelsRedrawn);

}  // namespace
