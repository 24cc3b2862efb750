// The factory screen of the real data folder (room 5) on off-screen OpenGL, stepped and
// drawn as the window does: the backdrop, the ground, the factory with its trees and
// panels, the interface column, the year bar and two cards with their soft shadows (each
// card composed on its surface every frame), the report, the staff panel with five rows,
// the tabs, the sea and the wave strip through the wave shader. The tutorial and the
// clocks are held; the median frame is reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/maths.h"
#include "engine/runtime.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_categoria.h"
#include "game/factory/tasto_dipendente.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "gfx/draw.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "io/datafile.h"
#include "io/files.h"
#include "platform/system.h"

namespace {

void BM_FactoryFrame(benchmark::State& state) {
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
  auto save = std::filesystem::temp_directory_path() / ("mv_bench_factory_" + std::to_string(getpid()));
  std::filesystem::create_directories(save);
  mv::set_file_roots(data.string() + "/", save.string() + "/");
  mv::Engine::reset();
  mv::load_data_folder(data.string());
  game::reset_globals();
  mv::random_fix_seed(1);
  mv::Engine& e = mv::Engine::get();
  e.start(game::rm_factory);
  game::CtrlFabbrica& f = *mv::first<game::CtrlFabbrica>();
  f.alarm[0] = f.alarm[1] = f.alarm[2] = -1;  // no tutorial, no months
  game::globals().pausa = 0;
  // A full staff, the garden and the panels: everything the scene and the panel can show.
  f.dipendente.resize(1);
  for (int k = 1; k <= 5; ++k)
    f.dipendente.push_back({"Worker " + std::to_string(k), k, 3 * k, 20 * k, 30 + k, k % 3});
  f.n_dipendenti = 5;
  f.pianta_alberi = 1;
  f.pannelli_fotovoltaici = 1;
  f.anti_green_level = 0;
  mv::each<game::TastoDipendente>([](game::TastoDipendente& d) {
    if (d.color != mv::c_white) mv::instance_destroy(d.id);
  });
  mv::with(f.id, [&](mv::Instance&) { game::make_employee_rows(f, 50); });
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
  state.counters["target_switches"] = s.target_switches;
  state.counters["room"] = e.room();
  mv::set_debug_sink(nullptr);
  std::filesystem::remove_all(save, ec);
  mv::gfx::gl_stop_offscreen();
}
BENCHMARK(BM_FactoryFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
