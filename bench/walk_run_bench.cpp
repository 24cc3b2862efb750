// The walk screen of the real data folder (room 4) on off-screen OpenGL, stepped and drawn
// as the window does: the level, the figure, the lives, the year bar, and the screen pass
// that copies the room image to the screen in two strips, the lower one through the wave
// shader. The welcome is held back so that the walk runs; the median frame is reported.
#include "engine/runtime.h"
#include "game/rooms.h"
#include "game/walk/platform_player.h"
#include "room_bench.h"

namespace {

void BM_WalkFrame(benchmark::State& state) {
  mvbench::RoomBench b(state, game::rm_walk);
  if (!b.ok()) return;
  if (auto* p = mv::first<game::PlatformPlayer>()) p->alarm[5] = -1;  // no welcome
  b.time_median(30, 300);
}
BENCHMARK(BM_WalkFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
