// The shader demos' frames on off-screen OpenGL with the real data folder, stepped and
// drawn as the window does: the room into the view surface, the surface through the
// shader in the GUI pass (the thermal and wave rooms also draw the room once more onto
// the screen, under it), and the help texts. The median frame is reported per demo room.
#include "platform/input.h"
#include "room_bench.h"

namespace {

void BM_ShaderDemoFrame(benchmark::State& state) {
  mvbench::RoomBench b(state, static_cast<int>(state.range(0)));
  if (!b.ok()) return;
  mv::input().set_mouse_canvas(900, 500);
  b.time_median(20, 100);
}
// 8 thermal, 9 wave, 10 refraction.
BENCHMARK(BM_ShaderDemoFrame)->Arg(8)->Arg(9)->Arg(10)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
