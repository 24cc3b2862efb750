// The coast screen of the real data folder (room 6) on off-screen OpenGL, stepped and drawn
// as the window does: the backdrop, the plots with their ground, bands and buildings (each
// composed on its own surface when it changes), the interface's bar and cards with their
// soft shadows, and the sea. The tutorial is skipped; the median frame is reported, with
// the view moving and at rest.
#include "engine/runtime.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/coast/terreno.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "room_bench.h"

namespace {

// Every plot in view carries a standing building or a project, nothing sinks, and no plot is
// under the mouse.
void coast_at_work() {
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
}

// The view's top gliding down to the followed plot, as after the mayor points at another.
void BM_CoastFrame(benchmark::State& state) {
  mvbench::RoomBench b(state, game::rm_coast);
  if (!b.ok()) return;
  coast_at_work();
  b.time_median(30, 200);
}
BENCHMARK(BM_CoastFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same once the view has come to rest (it glides by a tenth of the way a step, so it
// stops to the last bit some 350 steps after a change): the screen as it mostly is. /1 as
// the game draws it; /0 with the backdrop whole and every plot drawn in its turn, nothing
// kept (as the coast was drawn before its still layer), for comparison on the same build.
void BM_CoastFrameSettled(benchmark::State& state) {
  mvbench::RoomBench b(state, game::rm_coast);
  if (!b.ok()) return;
  coast_at_work();
  mv::first<game::CtrlCostruzioni>()->draw_shortcuts = state.range(0) != 0;
  const int cam = mv::view_camera(0);
  double last = -1;
  for (int i = 0; i < 1000 && mv::camera_get_view_y(cam) != last; ++i) {
    last = mv::camera_get_view_y(cam);
    b.frame();
  }
  b.time_median(30, 200);
}
BENCHMARK(BM_CoastFrameSettled)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
