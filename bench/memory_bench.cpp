// The game's memory after each room of the data folder has been entered once, in order,
// on off-screen OpenGL or in a real window (whose textures, on Mesa's software renderer,
// are the process's memory): resident megabytes and the peak while in the room, and what sprites' textures,
// the game's surfaces (the application surface included) and the text atlas hold of it.
// The coast is then also played as a mayor looks along it: its tutorial over, the view
// at the plots' height scrolled to one end and back at full speed, then at half speed
// (the "_6_played" counters, its peak over the whole stay in the room).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <malloc.h>

#include "engine/runtime.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/frame.h"
#include "gfx/internal.h"
#include "platform/input.h"
#include "room_bench.h"

namespace {

// A line of a /proc/self file ("VmRSS", "VmHWM" of status; "Rss", "Anonymous" of
// smaps_rollup) in megabytes.
double proc_mb(const char* file, const std::string& key) {
  std::ifstream in(std::string("/proc/self/") + file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
  return 0;
}
double status_mb(const std::string& key) { return proc_mb("status", key); }
double rollup_mb(const std::string& key) { return proc_mb("smaps_rollup", key); }

// With MV_MEMORY_TRACE=FILE, every frame's peak (the high-water mark reset after each
// frame), resident memory split into anonymous and mapped from files, the C library's heap
// in use, free within it and in blocks of their own, and what the game holds in textures.
struct Trace {
  std::ofstream out;
  double room_peak = 0;
};
Trace& trace() {
  static Trace t;
  static bool opened = false;
  if (!opened) {
    opened = true;
    if (const char* f = std::getenv("MV_MEMORY_TRACE")) {
      t.out.open(f);
      t.out << "room frame peak rss anon file heap_used heap_free mmapped sprites surfaces text\n";
    }
  }
  return t;
}
void trace_frame(const std::string& room, int i) {
  Trace& t = trace();
  if (!t.out.is_open()) return;
  const double peak = status_mb("VmHWM");
  t.room_peak = std::max(t.room_peak, peak);
  const struct mallinfo2 m = mallinfo2();
  double surfaces = 0;
  for (auto& [id, s] : mv::gfx::st().surfaces) surfaces += 4.0 * s.w * s.h;
  const double mb = 1048576.0;
  t.out << room << ' ' << i << ' ' << peak << ' ' << status_mb("VmRSS") << ' ' << rollup_mb("Anonymous") << ' '
        << rollup_mb("Rss") - rollup_mb("Anonymous") << ' ' << m.uordblks / mb << ' ' << m.fordblks / mb << ' '
        << m.hblkhd / mb << ' ' << mv::gfx::sprite_texture_bytes() / mb << ' ' << surfaces / mb << ' '
        << mv::gfx::text_cache_stats().bytes / mb << '\n';
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak since the last report (the first room's includes starting up).
double room_peak_mb() {
  Trace& t = trace();
  if (!t.out.is_open()) return status_mb("VmHWM");
  const double p = t.room_peak;
  t.room_peak = 0;
  return p;
}

void report(benchmark::State& state, const std::string& n) {
  state.counters["rss_mb_" + n] = status_mb("VmRSS");
  state.counters["peak_rss_mb_" + n] = room_peak_mb();
  state.counters["sprites_mb_" + n] = mv::gfx::sprite_texture_bytes() / 1048576.0;
  double surfaces = 0;
  for (auto& [id, s] : mv::gfx::st().surfaces) surfaces += 4.0 * s.w * s.h;
  state.counters["surfaces_mb_" + n] = surfaces / 1048576.0;
  state.counters["text_atlas_mb_" + n] = mv::gfx::text_cache_stats().bytes / 1048576.0;
}

// With MV_MEMORY_SHOTS=DIR, the canvas of a few frames of every room is written there as
// numbered PNG files: memory work must leave each of them byte for byte as it was.
void shot() {
  static int n = 0;
  if (const char* dir = std::getenv("MV_MEMORY_SHOTS")) {
    std::string err;
    mv::gfx::save_canvas_png(std::string(dir) + "/" + std::to_string(1000 + n++) + ".png", err);
  }
}

// The mouse near the bottom of the screen (over the plots' columns, so that the view follows
// the plot under it down to its height), at canvas x `x`, for `frames` frames.
void mouse_at(mvbench::RoomBench& b, double x, int frames) {
  mv::input().set_mouse_canvas(x, 1100);
  for (int i = 0; i < frames; ++i) {
    b.frame();
    trace_frame("coast_played", i);
    if (i % 15 == 7) shot();
  }
}

void play_coast(mvbench::RoomBench& b) {
  if (auto* c = mv::first<game::CtrlCostruzioni>()) c->alarm[1] = -1;  // the tutorial over
  game::globals().pausa = 0;
  // The view scrolls by a quarter of the mouse's depth into the last 400 px at an edge.
  mouse_at(b, 1024, 60);
  mouse_at(b, 2047, 90);  // about 100 px a frame: to the far end
  mouse_at(b, 1024, 60);
  mouse_at(b, 0, 90);     // and back
  mouse_at(b, 1024, 60);
  mouse_at(b, 1848, 150);  // 50 px a frame
  mouse_at(b, 1024, 60);
  mouse_at(b, 200, 150);
  mouse_at(b, 1024, 60);
}

void memory_after_each_room(benchmark::State& state, bool windowed) {
  mvbench::RoomBench b(state, 0, windowed);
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
      for (int i = 0; i < 150; ++i) {  // two and a half seconds in the room
        b.frame();
        trace_frame(std::to_string(r), i);
        if (i == 1 || i == 40 || i == 100 || i == 149) shot();
      }
      report(state, std::to_string(r));
      peak = std::max(peak, state.counters["peak_rss_mb_" + std::to_string(r)].value);
      if (r == game::rm_coast) {
        play_coast(b);
        report(state, std::to_string(r) + "_played");
        peak = std::max(peak, state.counters["peak_rss_mb_" + std::to_string(r) + "_played"].value);
      }
    }
  }
  state.counters["peak_rss_mb"] = peak;
}
void BM_MemoryAfterEachRoom(benchmark::State& state) { memory_after_each_room(state, false); }
BENCHMARK(BM_MemoryAfterEachRoom)->Iterations(1)->Unit(benchmark::kSecond);
// The same in a real window of the canvas's size, presenting by swapping buffers, when a
// display exists: the canvas is then the window's own framebuffer.
void BM_MemoryAfterEachRoomWindowed(benchmark::State& state) { memory_after_each_room(state, true); }
BENCHMARK(BM_MemoryAfterEachRoomWindowed)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
