// The cost of the widgets' look, drawn afresh every frame with no cached picture: each
// button draws 36 shadow boxes, two boxes and 433 texts (577 hovered). A question on the
// board (four answers and "SPIN") and a pop-up over it, on the recording renderer.
#include <benchmark/benchmark.h>

#include "engine/object.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "gfx/draw.h"
#include "platform/input.h"
#include "base/system.h"

namespace {

void set_up_board() {
  mv::set_debug_sink([](const std::string&) {});
  mv::clear_registry();
  mv::Engine::reset();
  game::register_game();
  game::reset_globals();
  mv::RoomDef r;
  r.index = game::rm_game;
  r.name = "game";
  for (auto [name, depth] : {std::pair{"Instances", 0.0}, {"sopra", -200.0},
                             {"oltre_sopra", -300.0}, {"tasti_quiz", -400.0}}) {
    mv::LayerDef l;
    l.name = name;
    l.depth = depth;
    r.layers.push_back(l);
  }
  mv::Engine::get().set_rooms({r}, {game::rm_game});
  mv::Engine::get().start(game::rm_game);
}

void BM_QuestionButtonsFrame(benchmark::State& state) {
  set_up_board();
  for (int k = 0; k < 4; ++k) {
    auto& b = mv::create_on_layer<game::Tasto>(524, 500 + 90 * k, "tasti_quiz");
    b.text = "An answer of some length, " + std::to_string(k + 1);
    b.image_xscale = 1000;
  }
  mv::create_on_layer<game::Tasto>(1745, 1000, "sopra").text = "SPIN";
  mv::input().set_mouse_canvas(1000, 520);  // one answer hovered
  for (auto _ : state) mv::Engine::get().step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuestionButtonsFrame);

void BM_PopUpWithYesNoFrame(benchmark::State& state) {
  set_up_board();
  auto& p = mv::create_on_layer<game::PopUp>(0, 0, "oltre_sopra");
  p.testo = "Are you sure you want to quit the game?";
  p.hmargin = 300;
  p.tasto_ok_da_creare = 0;
  p.yes_no_da_creare = 1;
  for (auto _ : state) mv::Engine::get().step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PopUpWithYesNoFrame);

}  // namespace
