#pragma once
// What the benchmarks of the game's screens share: a room of the real data folder (the
// one beside the benchmark program) entered in a fresh engine with the game's objects, on
// off-screen OpenGL with Mesa's software renderer at 8 threads, stepped and presented as
// the window does, and the median frame reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/runtime.h"

namespace mvbench {

/// Runs `warm` frames, then `timed` frames, and reports the median timed frame as the
/// iteration's time (the benchmarks run one manually timed iteration).
template <class Frame>
void time_median_frame(benchmark::State& state, int warm, int timed, Frame&& one_frame) {
  for (auto _ : state) {
    for (int i = 0; i < warm; ++i) one_frame();
    std::vector<double> ms;
    ms.reserve(timed);
    for (int i = 0; i < timed; ++i) {
      auto a = std::chrono::steady_clock::now();
      one_frame();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(ms.begin(), ms.end());
    state.SetIterationTime(ms[ms.size() / 2] / 1000.0);
  }
}

/// Starts OpenGL off screen on Mesa's software renderer at 8 threads; false (and the
/// benchmark skipped, saying why) when it cannot.
bool start_gl(benchmark::State& state);
/// Starts OpenGL in a real window of the canvas's size (so that the frame is drawn
/// straight into it) when a display exists; false, and the benchmark skipped, otherwise.
/// Buffers are swapped without waiting for the display, so the figure is the frame's.
bool start_window_gl(benchmark::State& state);
/// Presents as the game's window does: the canvas shown and the buffers swapped, with no
/// wait for the renderer to finish.
void present_window();
/// Stops whichever start_gl or start_window_gl started.
void stop_gl();

/// A room of the data folder, entered with the random generator fixed, the game's writes
/// going to a temporary save folder. When the data folder has not been built or OpenGL
/// cannot start, `ok()` is false and the benchmark is skipped.
class RoomBench {
 public:
  /// In a real window (`windowed`) or off screen.
  RoomBench(benchmark::State& state, int room, bool windowed = false);
  ~RoomBench();
  RoomBench(const RoomBench&) = delete;
  RoomBench& operator=(const RoomBench&) = delete;

  bool ok() const { return ok_; }
  mv::Engine& engine() { return mv::Engine::get(); }
  /// One frame as the window makes it: a step, presenting, and off screen waiting for the
  /// renderer (in a window, swapping the buffers).
  void frame();
  /// `warm` frames, then the median of `timed` frames as the iteration's time, with the
  /// last frame's draw calls and target switches and the room as counters.
  void time_median(int warm, int timed);

 private:
  benchmark::State& state_;
  bool ok_ = false, windowed_ = false;
  std::filesystem::path save_;
};

}  // namespace mvbench
