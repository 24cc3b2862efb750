// The coast screen of the real data folder (room 6) on off-screen OpenGL, stepped and drawn
// as the window does: the backdrop, the plots with their ground, bands and buildings (each
// composed on its own surface every frame), the interface's bar and cards with their soft
// shadows, and the sea. The tutorial is skipped and every plot in view carries a
// standing building or a project; the median frame is reported.
#include "engine/runtime.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/coast/terreno.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "room_bench.h"

namespace {

void BM_CoastFrame(benchmark::State& state) {
  mvbench::RoomBench b(state, game::rm_coast);
  if (!b.ok()) return;
  game::CtrlCostruzioni& c = *mv::first<game::CtrlCostruzioni>();
  c.alarm[1] = -1;  // no tutorial
  game::globals().pausa = 0;
  int k = 0;
  mv::each<game::Terreno>([&](game::Terreno& p) {
    p.alarm[0] = -1;
    p.forza_extra = 200;  // nothing sinks while timed
    if (p.build == -4 || p.build == game::kTreeSprite) {
      p.type = "build";
      p.draw_building();
    }
    p.stato = (k++ % 3 == 0) ? "progetto" : "costruita";
    p.build_time = 0;
  });
  b.time_median(30, 200);
}
BENCHMARK(BM_CoastFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
