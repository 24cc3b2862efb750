// The graphics benchmark: the synthetic scene of the design notes (2,000 sprites, 200
// shapes, 300 text lines on the 2048 x 1152 canvas), drawn and presented through OpenGL
// on Mesa's software renderer with 8 threads. Reported: the median frame time over 300
// frames after 30 warm-up frames (as the benchmark's time), and the frame's draw calls,
// batches and switches (as counters).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/maths.h"
#include "gfx/draw.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/backend.h"
#include "io/image.h"
#include "text/font.h"
#include "../tests/gfx/baked_font.h"
#include "room_bench.h"

namespace {

using namespace mv;

constexpr int kBenchFont = 90;

// One 64 x 64 picture: a disc of radius 30 with a colour gradient, transparent outside.
int make_disc_sprite() {
  Image img;
  img.width = img.height = 64;
  img.rgba.assign(64 * 64 * 4, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
      if (dx * dx + dy * dy > 30 * 30) continue;
      uint8_t* p = &img.rgba[(y * 64 + x) * 4];
      p[0] = static_cast<uint8_t>(40 + 200 * x / 63);
      p[1] = static_cast<uint8_t>(120 + 100 * y / 63);
      p[2] = 230;
      p[3] = 255;
    }
  auto path = std::filesystem::temp_directory_path() / ("mv_bench_disc_" + std::to_string(getpid()) + ".png");
  std::string err;
  if (!image_save_png(path.string(), img, err)) return -1;
  int spr = sprite_add(path.string(), 1, false, true, 32, 32);
  std::filesystem::remove(path);
  return spr;
}

void draw_scene(int frame_no, int spr, const std::vector<std::string>& lines) {
  const double t = frame_no * 0.01;
  draw_clear(make_colour_rgb(217, 230, 242));
  for (int i = 0; i < 2000; ++i) {
    double rot = (t + i) * 180.0 / 3.14159265358979323846;
    int tint = make_colour_rgb(255, 255 * (1 - (i % 7) / 10.0), 255);
    draw_sprite_ext(spr, 0, (i * 97) % 2048, (i * 61) % 1152, 1, 1, rot, tint, 0.9);
  }
  draw_set_alpha(0.7);
  draw_set_circle_precision(64);
  for (int i = 0; i < 200; ++i) {
    draw_set_colour(make_colour_rgb(255.0 * (i % 5) / 5, 102, 153));
    if (i % 2 == 0) {
      double x = (i * 37) % 1900, y = (i * 53) % 1100;
      draw_roundrect_ext(x, y, x + 120, y + 60, 30, 30, false);  // corners of radius 15
    } else {
      draw_circle((i * 41) % 2000, (i * 29) % 1120, 30, false);
    }
  }
  draw_set_alpha(1);
  draw_set_font(kBenchFont);
  draw_set_colour(make_colour_rgb(26, 26, 26));
  for (int i = 0; i < 300; ++i) draw_text((i % 4) * 512, std::fmod(i * 3.8, 1152), lines[i]);
}

// The scene off screen, each frame waited for (`windowed` false), or in a real window,
// presented by swapping buffers as the game does.
void bench_scene(benchmark::State& state, bool windowed) {
  if (!(windowed ? mvbench::start_window_gl(state) : mvbench::start_gl(state))) return;
  text::Font font;
  if (!mvtest::bake_font(28, font)) {
    state.SkipWithError("no Quicksand font (fonts-quicksand)");
    return;
  }
  text::font_register(kBenchFont, font);
  int spr = make_disc_sprite();
  if (spr < 0) {
    state.SkipWithError("cannot make the sprite");
    return;
  }
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back("Sea level line " + std::to_string(i) + ": the coast still exists in 2100");
  int frame_no = 0;
  auto one_frame = [&] {
    gfx_begin_frame();
    gfx_begin_gui();
    draw_scene(frame_no++, spr, lines);
    gfx_end_frame();
    if (windowed) {
      mvbench::present_window();
      return;
    }
    gfx::gl_present(2048, 1152);
    gfx::gl_finish();
  };
  // The median frame (drawing and presenting) over 300 frames after 30 warm-up frames.
  mvbench::time_median_frame(state, 30, 300, one_frame);
  GfxFrameStats s = gfx_frame_stats();
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["batches"] = s.batches;
  state.counters["target_switches"] = s.target_switches;
  state.counters["shader_switches"] = s.shader_switches;
  state.counters["triangles"] = s.triangles;
  sprite_delete(spr);
  text::fonts_reset();
  mvbench::stop_gl();  // the benchmarks after this one measure without drawing
}

void BM_BenchScene(benchmark::State& state) { bench_scene(state, false); }
BENCHMARK(BM_BenchScene)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_BenchSceneWindowed(benchmark::State& state) { bench_scene(state, true); }
BENCHMARK(BM_BenchSceneWindowed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Text layout: a wrapped pop-up paragraph measured and drawn every frame is laid out once.
void BM_WrappedParagraphLayout(benchmark::State& state) {
  text::Font font;
  if (!mvtest::bake_font(56, font)) {
    state.SkipWithError("no Quicksand font (fonts-quicksand)");
    return;
  }
  text::font_register(kBenchFont, font);
  const text::Font* f = text::font_get(kBenchFont);
  const std::string para =
      "This world has changed.\r\nYou did not survive.\r\n\r\nIn the real world, because of your fault, the sea "
      "level in Venice, IT has risen by 20%";
  for (auto _ : state) benchmark::DoNotOptimize(&text::layout(f, para, 60, 1200));
  text::fonts_reset();
}
BENCHMARK(BM_WrappedParagraphLayout);

// The board screen of the real data folder (room 7), stepped and drawn as the window does.
void BM_BoardFrame(benchmark::State& state) {
  mvbench::RoomBench b(state, 7);
  if (!b.ok()) return;
  b.time_median(30, 300);
}
BENCHMARK(BM_BoardFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same in a real window, presented by swapping buffers as the game does.
void BM_BoardFrameWindowed(benchmark::State& state) {
  mvbench::RoomBench b(state, 7, true);
  if (!b.ok()) return;
  b.time_median(30, 300);
}
BENCHMARK(BM_BoardFrameWindowed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
