// The coast screen of the real data folder (room 6) on off-screen OpenGL, stepped and drawn
// as the window does: the backdrop, the plots with their ground, bands and buildings (each
// composed on its own surface every frame), the interface's bar and cards with their soft
// shadows, and the sea. The tutorial is skipped and every plot in view carries a
// standing building or a project; the median frame is reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/runtime.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/coast/terreno.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "engine/maths.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "io/datafile.h"
#include "io/files.h"
#include "platform/system.h"

namespace {

void BM_CoastFrame(benchmark::State& state) {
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
  auto save = std::filesystem::temp_directory_path() / ("mv_bench_coast_" + std::to_string(getpid()));
  std::filesystem::create_directories(save);
  mv::set_file_roots(data.string() + "/", save.string() + "/");
  mv::Engine::reset();
  mv::load_data_folder(data.string());
  game::reset_globals();
  mv::random_fix_seed(1);
  mv::Engine& e = mv::Engine::get();
  e.start(game::rm_coast);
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
  auto one_frame = [&] {
    e.step();
    mv::gfx::gl_present(2048, 1152);
    mv::gfx::gl_finish();
  };
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) one_frame();
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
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
BENCHMARK(BM_CoastFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
