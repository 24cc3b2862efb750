#include "room_bench.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/maths.h"
#include "game/globals.h"
#include "game/objects.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "engine/datafile.h"
#include "io/files.h"
#include "base/system.h"

namespace mvbench {

bool start_gl(benchmark::State& state) {
  // Mesa reads its thread count when the context is made.
  setenv("LP_NUM_THREADS", "8", 0);
  std::string err;
  if (!mv::gfx::gl_start_offscreen(err)) {
    state.SkipWithError(("off-screen OpenGL: " + err).c_str());
    return false;
  }
  return true;
}

RoomBench::RoomBench(benchmark::State& state, int room) : state_(state) {
  std::error_code ec;
  auto data = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "data";
  if (ec || !std::filesystem::exists(data / "game.json")) {
    state.SkipWithError("no data folder beside the benchmark");
    return;
  }
  if (!start_gl(state)) return;
  mv::set_debug_sink([](const std::string&) {});
  game::register_game();
  save_ = std::filesystem::temp_directory_path() / ("mv_bench_save_" + std::to_string(getpid()));
  std::filesystem::create_directories(save_);
  mv::set_file_roots(data.string() + "/", save_.string() + "/");
  mv::Engine::reset();
  mv::load_data_folder(data.string());
  game::reset_globals();
  mv::random_fix_seed(1);
  engine().start(room);
  ok_ = true;
}

RoomBench::~RoomBench() {
  if (!ok_) {
    if (mv::gfx::gl_running()) mv::gfx::gl_stop_offscreen();
    return;
  }
  mv::set_debug_sink(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(save_, ec);
  mv::gfx::gl_stop_offscreen();
}

void RoomBench::frame() {
  engine().step();
  mv::gfx::gl_present(2048, 1152);
  mv::gfx::gl_finish();
}

void RoomBench::time_median(int warm, int timed) {
  time_median_frame(state_, warm, timed, [this] { frame(); });
  mv::GfxFrameStats s = mv::gfx_frame_stats();
  state_.counters["draw_calls"] = s.draw_calls;
  state_.counters["target_switches"] = s.target_switches;
  state_.counters["room"] = engine().room();
}

}  // namespace mvbench
