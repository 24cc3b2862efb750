// The shader demos on real OpenGL off screen with the real data folder: each demo's
// screen against its own view surface, pixel by pixel, with the shader on and off; the
// thermal figure alone in sprite-only mode; the refraction lens under the mouse.
// MV_DEMO_SHOT=file.png writes the last screen a test drew.
#include <array>
#include <cstdlib>
#include <functional>

#include "game/devtools/shader_demos.h"
#include "game/devtools/tools.h"
#include "gfx/backend.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/internal.h"
#include "io/image.h"
#include "support/game_fixture.h"
#include "support/gl_probe.h"

namespace {

using game::ObjControllerRefraction;
using game::ObjControllerThermal;
using game::ObjControllerWave;
using Px = std::array<int, 4>;

class DemoGlTest : public mvtest::WithOffscreenGl<mvtest::GameTest> {
 protected:
  void TearDown() override {
    if (gl_.on()) shot_to("MV_DEMO_SHOT");
    WithOffscreenGl::TearDown();
  }
  Px read(int tex, int x, int y) { return mvtest::texture_pixel(tex, x, y); }
  Px canvas(int x, int y) { return read(0, x, y); }
  Px view_surface(int surf, int x, int y) { return read(mv::gfx::surface_rec(surf)->tex, x, y); }
  static bool same(const Px& a, const Px& b) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > 2) return false;
    return true;
  }
  /// Of a grid of points in the rectangle, how many the screen shows otherwise than the
  /// view surface holds them.
  int differing(int surf, int x0, int y0, int x1, int y1, int stride = 37) {
    int n = 0;
    for (int y = y0; y < y1; y += stride)
      for (int x = x0; x < x1; x += stride)
        if (!same(canvas(x, y), view_surface(surf, x, y))) ++n;
    return n;
  }
  /// How many points of the grid look different between two screens.
  static int changed(const std::vector<Px>& a, const std::vector<Px>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += !same(a[i], b[i]);
    return n;
  }
  std::vector<Px> grid(int x0, int y0, int x1, int y1, int stride = 13) {
    std::vector<Px> out;
    for (int y = y0; y < y1; y += stride)
      for (int x = x0; x < x1; x += stride) out.push_back(canvas(x, y));
    return out;
  }
  void toggle(int key) {
    key_tap(key);
    step(2);
  }
};

// The help texts lie in the top-left corner; the probes keep below them.
constexpr int kTop = 120;

TEST_F(DemoGlTest, FullScreenDemosDrawTheirViewThroughTheShaderOnlyWhileItIsOn) {
  struct Case {
    const char* name;
    int room;
    std::function<int()> surf;
    int min_differing;  // of the 55 x 28 probes
  };
  const Case cases[] = {
      {"thermal", 8, [] { return mv::first<ObjControllerThermal>()->surf; }, 1000},
      // The backdrop is mostly smooth sky: the ripple shows on its marks, the shore and
      // the figure.
      {"wave", 9, [] { return mv::first<ObjControllerWave>()->surf; }, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_game();
    mv::gfx_reset_state();
    start(c.room);
    mouse_gui(1500, 900);
    step(3);
    const int surf = c.surf();
    ASSERT_EQ(mv::view_get_surface_id(0), surf);
    EXPECT_GE(differing(surf, 0, kTop, 2048, 1152), c.min_differing);
    toggle(mv::vk_space);
    EXPECT_EQ(differing(surf, 0, kTop, 2048, 1152), 0);
  }
}

TEST_F(DemoGlTest, ThermalSpriteOnlyModeShowsTheFigureAloneThroughTheShader) {
  start(8);
  step(2);
  toggle(mv::vk_shift);  // sprite only: the screen is view 1, the figure through the shader
  const int fx0 = 1024 - 100, fy0 = 544 - 250, fx1 = 1024 + 100, fy1 = 544 + 250;
  auto figure_on = grid(fx0, fy0, fx1, fy1);
  auto backdrop_on = grid(0, kTop, 800, 1152, 29);
  toggle(mv::vk_space);
  auto figure_off = grid(fx0, fy0, fx1, fy1);
  auto backdrop_off = grid(0, kTop, 800, 1152, 29);
  EXPECT_GT(changed(figure_on, figure_off), 20);
  EXPECT_EQ(changed(backdrop_on, backdrop_off), 0);
  // With the shader off the screen is the plain room, as the view surface holds it.
  EXPECT_EQ(differing(first<ObjControllerThermal>()->surf, 0, kTop, 2048, 1152), 0);
}

TEST_F(DemoGlTest, RefractionLensBendsTheViewUnderTheMouseOnly) {
  start(10);
  const int surf = first<ObjControllerRefraction>()->surf;
  const int half = static_cast<int>(mv::sprite_get_width(game::spr_lens_normal_map) / 2);
  struct Spot { int x, y; };
  for (Spot m : {Spot{600, 500}, Spot{1500, 800}}) {
    SCOPED_TRACE(m.x);
    mouse_gui(m.x, m.y);
    step(2);
    EXPECT_GT(differing(surf, m.x - half + 8, m.y - half + 8, m.x + half - 8, m.y + half - 8, 9), 40);
    // Outside the lens's rectangle the view is drawn plainly.
    EXPECT_EQ(differing(surf, 0, kTop, 2048, m.y - half - 2), 0);
    EXPECT_EQ(differing(surf, m.x + half + 2, kTop, 2048, 1152), 0);
    EXPECT_EQ(differing(surf, 0, m.y + half + 2, 2048, 1152), 0);
  }
  toggle(mv::vk_space);
  EXPECT_EQ(differing(surf, 1500 - half, 800 - half, 1500 + half, 800 + half, 9), 0);
}

TEST_F(DemoGlTest, ExporterSavesTheFrameDrawnBeforeIt) {
  start(11);
  // The marker's grid and picture move every frame; without them the room is its plain
  // background, the same in every frame.
  mv::instance_destroy(game::test_map);
  step(10);
  mv::Image img;
  std::string err;
  ASSERT_TRUE(mv::image_load(save_dir() + "/texture.png", img, err)) << err;
  ASSERT_EQ(img.width, 2048);
  ASSERT_EQ(img.height, 1152);
  for (auto [x, y] : {std::pair{5, 5}, std::pair{1024, 576}, std::pair{2040, 1140}}) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    EXPECT_TRUE(same({p[0], p[1], p[2], p[3]}, canvas(x, y))) << x << ", " << y;
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(p[0], mv::background_colour() & 255);
  }
}

}  // namespace
