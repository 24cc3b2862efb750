// The shader demos' frames on off-screen OpenGL with the real data folder, stepped and
// drawn as the window does: the room into the view surface, the surface through the
// shader in the GUI pass (the thermal and wave rooms also draw the room once more onto
// the screen, under it), and the help texts. The median frame is reported per demo room.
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
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "io/datafile.h"
#include "io/files.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

void BM_ShaderDemoFrame(benchmark::State& state) {
  const int room = static_cast<int>(state.range(0));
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
  auto save = std::filesystem::temp_directory_path() / ("mv_bench_demo_" + std::to_string(getpid()));
  std::filesystem::create_directories(save);
  mv::set_file_roots(data.string() + "/", save.string() + "/");
  mv::Engine::reset();
  mv::load_data_folder(data.string());
  game::reset_globals();
  mv::Engine& e = mv::Engine::get();
  e.start(room);
  mv::input().set_mouse_canvas(900, 500);
  auto one_frame = [&] {
    e.step();
    mv::gfx::gl_present(2048, 1152);
    mv::gfx::gl_finish();
  };
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) one_frame();
    std::vector<double> ms;
    for (int i = 0; i < 100; ++i) {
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
// 8 thermal, 9 wave, 10 refraction.
BENCHMARK(BM_ShaderDemoFrame)->Arg(8)->Arg(9)->Arg(10)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
