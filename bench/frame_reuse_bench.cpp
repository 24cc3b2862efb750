// Frame reuse on the board: a board that waits for a click steps and runs its draw
// handlers every sixtieth of a second, but hands nothing to OpenGL and presents nothing.
#include <benchmark/benchmark.h>

#include "gfx/frame.h"
#include "gfx/frame_reuse.h"
#include "gfx/gl/gl_backend.h"
#include "room_bench.h"

namespace {

// The board of the data folder (room 7), waiting: a step and, when the frame changed,
// drawing and presenting it, as the window does.
void BM_BoardFrameUnchanged(benchmark::State& state) {
  mvbench::RoomBench b(state, 7);
  if (!b.ok()) return;
  mv::gfx::set_frame_reuse(true);
  auto one_frame = [&] {
    b.engine().step();
    if (mv::gfx::gl_present(2048, 1152)) mv::gfx::gl_finish();
  };
  for (int i = 0; i < 120; ++i) one_frame();  // past the fade-in
  const auto before = mv::gfx::frame_reuse()->counts();
  mvbench::time_median_frame(state, 30, 300, one_frame);
  const auto after = mv::gfx::frame_reuse()->counts();
  state.counters["frames"] = static_cast<double>(after.frames - before.frames);
  state.counters["reused"] = static_cast<double>(after.reused - before.reused);
  mv::gfx::set_frame_reuse(false);
}
BENCHMARK(BM_BoardFrameUnchanged)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
