/*
 * Brings up OpenGL, off screen or in an SDL window, enters one room in a fresh engine and runs
 * frames of it for timing. The window and its context live in function statics, and whether the
 * window is null tells stop_gl which kind of start to undo. RoomBench sets ok_ only as its last
 * construction step, and its destructor relies on that to know how much there is to undo.
 */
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
#include "platform/window.h"

#include <SDL.h>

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

namespace {
SDL_Window*& bench_window() {
  static SDL_Window* w = nullptr;
  return w;
}
void*& bench_context() {
  static void* c = nullptr;
  return c;
}
}  // namespace

bool start_window_gl(benchmark::State& state) {
  // The final 0 keeps a thread count already set in the environment.
  setenv("LP_NUM_THREADS", "8", 0);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "");  // whatever the display offers, not off screen
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display for a window");
    return false;
  }
  // SDL returns null when no driver is current, and a std::string must not be built from null.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  SDL_Window* w = nullptr;
  // The empty hint can still end in a driver that shows nothing; w then stays null and err keeps
  // its text for the skip below.
  if (driver != "offscreen" && driver != "dummy")
    w = SDL_CreateWindow("marivelle bench", 0, 0, mv::kCanvasWidth, mv::kCanvasHeight, SDL_WINDOW_OPENGL);
  std::string err = "no display for a window";
  void* ctx = w ? mv::gfx::gl_start_window(w, err) : nullptr;
  if (!ctx) {
    if (w) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state.SkipWithError(err.c_str());
    return false;
  }
  SDL_GL_SetSwapInterval(0);
  bench_window() = w;
  bench_context() = ctx;
  return true;
}

void present_window() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(bench_window(), &w, &h);
  if (mv::gfx::gl_present(w, h)) SDL_GL_SwapWindow(bench_window());
}

void stop_gl() {
  if (!bench_window()) {
    mv::gfx::gl_stop_offscreen();
    return;
  }
  // The context goes before its window, and the window before the video subsystem.
  mv::gfx::gl_stop_window(bench_context());
  SDL_DestroyWindow(bench_window());
  // Cleared so that a later off-screen run is not taken for a windowed one.
  bench_window() = nullptr;
  bench_context() = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

RoomBench::RoomBench(benchmark::State& state, int room, bool windowed) : state_(state), windowed_(windowed) {
  std::error_code ec;
  auto data = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "data";
  // A failed read_symlink gives an empty path, which would turn data into a folder relative to the
  // working one, so ec is tested first.
  if (ec || !std::filesystem::exists(data / "game.json")) {
    state.SkipWithError("no data folder beside the benchmark");
    return;
  }
  if (!(windowed ? start_window_gl(state) : start_gl(state))) return;
  mv::set_debug_sink([](const std::string&) {});
  game::register_game();
  // The process id keeps benchmarks running at the same time out of each other's saves.
  save_ = std::filesystem::temp_directory_path() / ("mv_bench_save_" + std::to_string(getpid()));
  std::filesystem::create_directories(save_);
  mv::set_file_roots(data.string() + "/", save_.string() + "/");
  mv::Engine::reset();
  mv::load_data_folder(data.string());
  game::reset_globals();
  // Seeded before the room starts, so that its creation code draws the same numbers each run.
  mv::random_fix_seed(1);
  engine().start(room);
  ok_ = true;
}

RoomBench::~RoomBench() {
  if (!ok_) {
    if (mv::gfx::gl_running()) stop_gl();
    return;
  }
  mv::set_debug_sink(nullptr);
  // With an error code remove_all reports a failed delete instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(save_, ec);
  stop_gl();
}

void RoomBench::frame() {
  engine().step();
  if (windowed_) {
    present_window();
    return;
  }
  mv::gfx::gl_present(2048, 1152);
  // Waits for the renderer, so that the measured time includes the drawing and not just the
  // issuing of commands.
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
