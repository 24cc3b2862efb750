// The board screen of the real data folder (room 7) on off-screen OpenGL while the wheel
// spins, stepped and drawn as the window does: the board with the wheel turning over it.
// The wheel is kept at its full speed, so that every timed frame is one of a spin; the
// median frame is reported.
#include "engine/runtime.h"
#include "game/challenges/ruota.h"
#include "gfx/frame.h"
#include "gfx/layer_cache.h"
#include "room_bench.h"

namespace {

void BM_WheelSpinFrame(benchmark::State& state) {
  mvbench::RoomBench b(state, 7);
  if (!b.ok()) return;
  for (int i = 0; i < 30; ++i) b.frame();  // past the board's fade-in
  auto spin = [] {
    mv::each<game::Ruota>([](game::Ruota& r) {
      r.tiro = 1;
      r.estratto = 0;
      r.f = 9;
    });
  };
  spin();
  const mv::gfx::LayerCache* cache = mv::gfx::layer_cache();
  const long reused_before = cache ? cache->counts().reused : 0;
  const long pieces_before = cache ? cache->counts().pieces_copied : 0;
  mvbench::time_median_frame(state, 30, 300, [&] {
    spin();
    b.frame();
  });
  // The share of frames that copied the dimmed board's picture rather than drawing it.
  if (cache) state.counters["board_copied"] = (cache->counts().reused - reused_before) / 330.0;
  // The share of frames that copied the label's pixels rather than drawing its copies.
  if (cache) state.counters["label_copied"] = (cache->counts().pieces_copied - pieces_before) / 330.0;
  mv::GfxFrameStats s = mv::gfx_frame_stats();
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["target_switches"] = s.target_switches;
  state.counters["spinning"] = mv::first<game::Ruota>() ? mv::first<game::Ruota>()->image_alpha : -1;
}
BENCHMARK(BM_WheelSpinFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
