// The game's memory after each room of the data folder has been entered once, in order,
// on off-screen OpenGL (whose textures, on Mesa's software renderer, are the process's
// memory): resident megabytes and the peak while in the room, and what sprites' textures,
// the game's surfaces (the application surface included) and the text atlas hold of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "gfx/gl/gl_backend.h"
#include "gfx/internal.h"
#include "room_bench.h"

namespace {

// A line of /proc/self/status ("VmRSS", "VmHWM") in megabytes.
double status_mb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
  return 0;
}

void BM_MemoryAfterEachRoom(benchmark::State& state) {
  mvbench::RoomBench b(state, 0);
  if (!b.ok()) return;
  const int rooms = static_cast<int>(b.engine().rooms().size());
  double peak = 0;
  for (auto _ : state) {
    for (int r = 0; r < rooms; ++r) {
      if (r > 0) {
        // The peak of each room on its own (the first room's includes starting up).
        std::ofstream("/proc/self/clear_refs") << "5";
        b.engine().goto_room(r);
        b.engine().step();
      }
      for (int i = 0; i < 150; ++i) b.frame();  // two and a half seconds in the room
      const std::string n = std::to_string(r);
      state.counters["rss_mb_" + n] = status_mb("VmRSS");
      state.counters["peak_rss_mb_" + n] = status_mb("VmHWM");
      peak = std::max(peak, status_mb("VmHWM"));
      state.counters["sprites_mb_" + n] = mv::gfx::sprite_texture_bytes() / 1048576.0;
      double surfaces = 0;
      for (auto& [id, s] : mv::gfx::st().surfaces) surfaces += 4.0 * s.w * s.h;
      state.counters["surfaces_mb_" + n] = surfaces / 1048576.0;
      state.counters["text_atlas_mb_" + n] = mv::gfx::text_cache_stats().pages * 4.0;  // one byte a texel
    }
  }
  state.counters["peak_rss_mb"] = peak;
}
BENCHMARK(BM_MemoryAfterEachRoom)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
