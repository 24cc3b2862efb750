// The walk screen of the real data folder (room 4) on off-screen OpenGL, stepped and drawn
// as the window does: the level, the figure, the lives, the year bar, and the screen pass
// that copies the room image to the screen in two strips, the lower one through the wave
// shader. The welcome is held back so that the walk runs; the median frame is reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/runtime.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/walk/platform_player.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "io/datafile.h"
#include "io/files.h"
#include "platform/system.h"

namespace {

void BM_WalkFrame(benchmark::State& state) {
  std::error_code ec;
  auto data = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "data";
  if (ec || !std::filesystem::exists(data / "game.json")) {
    state.SkipWithError("no data folder beside the benchmark");
    return;
  }
  setenv("LP_NUM_THREADS", "8", 0);
  std::string err;
  if (!mv::gfx::gl_start_offscreen(err)) {
    state.SkipWithError(("off-screen OpenGL: " + err).c_str());
    return;
  }
  mv::set_debug_sink([](const std::string&) {});
  game::register_game();
  mv::load_data_folder(data.string());
  auto save = std::filesystem::temp_directory_path() / ("mv_bench_walk_" + std::to_string(getpid()));
  std::filesystem::create_directories(save);
  mv::set_file_roots(data.string() + "/", save.string() + "/");
  mv::Engine::reset();
  mv::load_data_folder(data.string());
  game::reset_globals();
  mv::Engine& e = mv::Engine::get();
  e.start(4);
  if (auto* p = mv::first<game::PlatformPlayer>()) p->alarm[5] = -1;  // no welcome
  auto one_frame = [&] {
    e.step();
    mv::gfx::gl_present(2048, 1152);
    mv::gfx::gl_finish();
  };
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) one_frame();
    std::vector<double> ms;
    for (int i = 0; i < 300; ++i) {
      auto a = std::chrono::steady_clock::now();
      one_frame();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(ms.begin(), ms.end());
    state.SetIterationTime(ms[ms.size() / 2] / 1000.0);
  }
  mv::GfxFrameStats s = mv::gfx_frame_stats();
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["room"] = e.room();
  mv::set_debug_sink(nullptr);
  std::filesystem::remove_all(save, ec);
  mv::gfx::gl_stop_offscreen();
}
BENCHMARK(BM_WalkFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
