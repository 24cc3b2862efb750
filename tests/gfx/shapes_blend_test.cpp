// Shapes and blend modes on real OpenGL, probed pixel by pixel.
#include "gl_fixture.h"
#include "io/image.h"

using namespace mv;
using mvtest::near;
using mvtest::Px;

namespace {

class Shapes : public mvtest::GlTest {};

constexpr Px kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kWhite{255, 255, 255, 255};

TEST_F(Shapes, RectangleCornersInAnyOrderAndOutlines) {
  frame([] {
    draw_set_colour(c_red);
    draw_rectangle(300, 200, 100, 100, false);  // corners swapped
    draw_set_colour(c_white);
    draw_rectangle(400, 100, 500, 200, true);
  });
  EXPECT_TRUE(near(canvas(200, 150), kRed));
  EXPECT_TRUE(near(canvas(99, 150), kBlack));
  EXPECT_TRUE(near(canvas(400, 150), kWhite));  // left edge of the outline
  EXPECT_TRUE(near(canvas(450, 100), kWhite));  // top edge
  EXPECT_TRUE(near(canvas(450, 150), kBlack));  // inside stays empty
}

TEST_F(Shapes, RectangleColourInterpolatesItsFourCornersUnderTheDrawAlpha) {
  frame([] {
    draw_rectangle_colour(0, 0, 200, 200, c_red, c_lime, c_blue, c_white, false);
    draw_set_alpha(0.5);
    draw_rectangle_colour(300, 0, 400, 100, c_white, c_white, c_white, c_white, false);
    draw_set_alpha(1);
  });
  EXPECT_TRUE(near(canvas(1, 1), kRed, 8));            // top-left
  EXPECT_TRUE(near(canvas(198, 1), {0, 255, 0, 255}, 8));   // top-right
  EXPECT_TRUE(near(canvas(198, 198), {0, 0, 255, 255}, 8)); // bottom-right
  EXPECT_TRUE(near(canvas(1, 198), kWhite, 8));         // bottom-left
  EXPECT_TRUE(near(canvas(100, 100), {128, 128, 128, 255}, 8));  // the mean of the four
  EXPECT_TRUE(near(canvas(350, 50), {128, 128, 128, 255}, 3));  // white at half alpha on black
}

TEST_F(Shapes, RoundRectCornersAreQuarterEllipsesOfHalfTheParameters) {
  frame([] {
    draw_set_colour(c_white);
    // 60 by 60 corner parameters: corners of radius 30.
    draw_roundrect_ext(100, 100, 400, 300, 60, 60, false);
    // Parameters beyond the size: capped at half of it, an ellipse.
    draw_roundrect_ext(500, 100, 700, 200, 1000, 1000, false);
  });
  EXPECT_TRUE(near(canvas(250, 200), kWhite));
  EXPECT_TRUE(near(canvas(103, 103), kBlack));  // cut off by the corner
  EXPECT_TRUE(near(canvas(112, 112), kWhite));  // inside the corner's quarter circle
  EXPECT_TRUE(near(canvas(101, 200), kWhite));  // straight edge between the corners
  EXPECT_TRUE(near(canvas(135, 101), kWhite));  // the corner ends 30 pixels in
  EXPECT_TRUE(near(canvas(118, 101), kBlack));
  EXPECT_TRUE(near(canvas(600, 150), kWhite));  // the ellipse's centre
  EXPECT_TRUE(near(canvas(505, 105), kBlack));
  EXPECT_TRUE(near(canvas(600, 102), kWhite));  // its top
}

TEST_F(Shapes, RoundRectColourShadesFromCentreToEdge) {
  frame([] { draw_roundrect_colour_ext(100, 100, 500, 300, 60, 60, c_white, c_black, false); });
  Px centre = canvas(300, 200), near_edge = canvas(300, 103);
  EXPECT_TRUE(near(centre, kWhite, 6));
  EXPECT_LT(near_edge[0], 40);
}

TEST_F(Shapes, CirclesTrianglesLinesAndFans) {
  frame([] {
    draw_set_colour(c_white);
    draw_set_circle_precision(64);
    draw_circle(200, 200, 50, false);
    draw_circle_colour(400, 200, 50, c_red, c_red, true);
    draw_triangle_colour(600, 100, 700, 300, 500, 300, c_lime, c_lime, c_lime, false);
    draw_line_width(800, 100, 800, 300, 6);
    draw_primitive_begin(pr_trianglefan);
    draw_vertex_colour(1000, 200, c_red, 1);
    draw_vertex_colour(1100, 100, c_red, 1);
    draw_vertex_colour(1100, 300, c_red, 1);
    draw_vertex_colour(900, 300, c_red, 1);
    draw_primitive_end();
  });
  EXPECT_TRUE(near(canvas(200, 200), kWhite));
  EXPECT_TRUE(near(canvas(200, 151), kWhite));
  EXPECT_TRUE(near(canvas(160, 160), kBlack));  // outside the circle's edge
  EXPECT_TRUE(near(canvas(400, 150), kRed, 90));  // the outline
  EXPECT_TRUE(near(canvas(400, 200), kBlack));    // an outline is hollow
  EXPECT_TRUE(near(canvas(600, 250), {0, 255, 0, 255}));
  EXPECT_TRUE(near(canvas(520, 120), kBlack));
  EXPECT_TRUE(near(canvas(802, 200), kWhite));
  EXPECT_TRUE(near(canvas(1050, 250), kRed));
  EXPECT_TRUE(near(canvas(950, 150), kBlack));
}

// A filled shape of one colour is not cut into the fan a centre-to-edge blend needs. Under
// half alpha, a pixel covered twice or missed shows: the one-colour shape must cover just
// the pixels of the fan (drawn beside it, with an edge colour one step away), each once.
TEST_F(Shapes, OneColourShapesCoverTheFansPixelsOnce) {
  struct Case {
    const char* name;
    int precision;
    std::function<void(double dx, int c1, int c2)> draw;
  };
  const std::vector<Case> cases = {
      {"circle", 64, [](double dx, int c1, int c2) { draw_circle_colour(60.3 + dx, 60.7, 30, c1, c2, false); }},
      {"small circle", 8, [](double dx, int c1, int c2) { draw_circle_colour(60.5 + dx, 60.5, 4.2, c1, c2, false); }},
      {"coarse circle", 4, [](double dx, int c1, int c2) { draw_circle_colour(60 + dx, 60, 25, c1, c2, false); }},
      {"round rectangle", 64,
       [](double dx, int c1, int c2) { draw_roundrect_colour_ext(5.5 + dx, 20.25, 125.5 + dx, 80.25, 30, 30, c1, c2, false); }},
      {"square corners", 16,
       [](double dx, int c1, int c2) { draw_roundrect_colour_ext(10 + dx, 10, 110 + dx, 70, 0, 0, c1, c2, false); }},
      {"thin", 32, [](double dx, int c1, int c2) { draw_roundrect_colour_ext(10 + dx, 50, 110 + dx, 52, 8, 8, c1, c2, false); }},
  };
  const int one = make_colour_rgb(0, 0, 200), fan_edge = make_colour_rgb(0, 0, 201);
  for (const Case& c : cases) {
    frame([&] {
      draw_clear(c_white);
      draw_set_alpha(0.5);
      draw_set_circle_precision(c.precision);
      c.draw(0, one, one);
      c.draw(200, one, fan_edge);
    });
    std::vector<uint8_t> a(140 * 120 * 4), b(a.size());
    gfx::backend().flush();
    ASSERT_TRUE(gfx::backend().texture_read(0, 0, 0, 140, 120, a.data()));
    ASSERT_TRUE(gfx::backend().texture_read(0, 200, 0, 140, 120, b.data()));
    int drawn = 0, differ = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
      drawn += a[i] != 255;
      for (int k = 0; k < 4; ++k) differ += std::abs(a[i + k] - b[i + k]) > 1;
    }
    EXPECT_GT(drawn, 0) << c.name;
    EXPECT_EQ(differ, 0) << c.name;
  }
}

TEST_F(Shapes, AlphaIsClampedAndAppliesToShapes) {
  draw_set_alpha(3);
  EXPECT_EQ(draw_get_alpha(), 1);
  draw_set_alpha(-1);
  EXPECT_EQ(draw_get_alpha(), 0);
  frame([] {
    draw_set_alpha(0);
    draw_rectangle(0, 0, 100, 100, false);
    draw_set_alpha(1);
  });
  EXPECT_TRUE(near(canvas(50, 50), kBlack));
}

class Blend : public mvtest::GlTest {};

TEST_F(Blend, SubtractCutLeavesTransparentPixels) {
  int surf = surface_create(200, 200);
  frame([&] {
    surface_set_target(surf);
    draw_clear_alpha(c_white, 0);
    draw_set_colour(c_red);
    draw_rectangle(0, 0, 200, 200, false);
    gpu_set_blendmode(bm_subtract);
    draw_set_colour(c_black);  // a black shape: colour kept, alpha cut
    draw_circle(60, 60, 30, false);
    draw_set_colour(c_white);  // a white shape: colour and alpha cut
    draw_rectangle(120, 120, 180, 180, false);
    gpu_set_blendmode(bm_normal);
    surface_reset_target();
  });
  EXPECT_EQ(surface(surf, 60, 60)[3], 0);
  EXPECT_TRUE(near(surface(surf, 150, 150), {0, 0, 0, 0}));
  EXPECT_TRUE(near(surface(surf, 10, 190), kRed));
  // Drawn onto the screen, the cut shows what lies below.
  frame([&] {
    draw_set_colour(c_lime);
    draw_rectangle(0, 0, 300, 300, false);
    draw_set_colour(c_white);  // draw_surface takes the draw colour as its tint
    draw_surface(surf, 0, 0);
  });
  EXPECT_TRUE(near(canvas(60, 60), {0, 255, 0, 255}));
  EXPECT_TRUE(near(canvas(150, 150), {0, 255, 0, 255}));
  EXPECT_TRUE(near(canvas(10, 190), kRed));
  surface_free(surf);
}

TEST_F(Blend, SubtractWithASpriteMaskKeepsWhatItsTransparentPartCovers) {
  // A mask like the avatar's: opaque white outside a circle, transparent inside.
  auto dir = temp_dir();
  Image m;
  m.width = m.height = 100;
  m.rgba.assign(100 * 100 * 4, 255);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if ((x - 49.5) * (x - 49.5) + (y - 49.5) * (y - 49.5) < 45 * 45) m.rgba[(y * 100 + x) * 4 + 3] = 0;
  std::string err;
  ASSERT_TRUE(image_save_png((dir / "mask.png").string(), m, err)) << err;
  int mask = sprite_add((dir / "mask.png").string(), 1, false, true, 50, 50);
  ASSERT_GE(mask, 0);
  int surf = surface_create(100, 100);
  frame([&] {
    surface_set_target(surf);
    draw_clear_alpha(c_blue, 1);
    gpu_set_blendmode(bm_subtract);
    draw_sprite(mask, 0, 50, 50);
    gpu_set_blendmode(bm_normal);
    surface_reset_target();
  });
  EXPECT_TRUE(near(surface(surf, 50, 50), {0, 0, 255, 255}));
  EXPECT_EQ(surface(surf, 2, 2)[3], 0);
  int avatar = sprite_create_from_surface(surf, 0, 0, 100, 100, false, true, 50, 50);
  ASSERT_GE(avatar, 0);
  frame([&] {
    draw_clear(c_red);
    draw_sprite(avatar, 0, 500, 500);
  });
  EXPECT_TRUE(near(canvas(500, 500), {0, 0, 255, 255}));
  EXPECT_TRUE(near(canvas(452, 452), kRed));
  surface_free(surf);
  sprite_delete(avatar);
  sprite_delete(mask);
}

TEST_F(Blend, AddSumsColoursAndNormalMixes) {
  frame([] {
    draw_set_colour(c_red);
    draw_rectangle(0, 0, 100, 100, false);
    gpu_set_blendmode(bm_add);
    draw_set_colour(c_lime);
    draw_rectangle(0, 0, 100, 100, false);
    gpu_set_blendmode(bm_normal);
    draw_set_colour(c_white);
    draw_rectangle(200, 0, 300, 100, false);
    draw_set_alpha(0.25);
    draw_set_colour(c_black);
    draw_rectangle(200, 0, 300, 100, false);
    draw_set_alpha(1);
  });
  EXPECT_TRUE(near(canvas(50, 50), {255, 255, 0, 255}));
  EXPECT_TRUE(near(canvas(250, 50), {191, 191, 191, 255}));
}

TEST_F(Blend, ColourWriteMaskKeepsAlpha) {
  int surf = surface_create(10, 10);
  frame([&] {
    surface_set_target(surf);
    draw_clear_alpha(c_black, 0.5);
    gpu_set_colorwriteenable(true, true, true, false);
    draw_set_colour(c_white);
    draw_rectangle(0, 0, 10, 10, false);
    gpu_set_colorwriteenable(true, true, true, true);
    surface_reset_target();
  });
  Px p = surface(surf, 5, 5);
  EXPECT_NEAR(p[3], 128, 2);
  EXPECT_NEAR(p[0], 255, 2);
  surface_free(surf);
}

}  // namespace

TEST_F(Blend, OpaquePicturesReplaceAndStillMixUnderAlpha) {
  // Wide enough for a texture of its own, every texel opaque: drawn unblended.
  auto dir = temp_dir();
  Image m;
  m.width = 1100;
  m.height = 4;
  m.rgba.assign(1100 * 4 * 4, 255);
  for (size_t i = 0; i < m.rgba.size(); i += 4) m.rgba[i] = m.rgba[i + 1] = 0;  // blue
  std::string err;
  ASSERT_TRUE(image_save_png((dir / "bar.png").string(), m, err)) << err;
  int bar = sprite_add((dir / "bar.png").string(), 1, false, true, 0, 0);
  ASSERT_GE(bar, 0);
  frame([&] {
    draw_clear(c_red);
    draw_sprite(bar, 0, 0, 0);
    draw_sprite_ext(bar, 0, 0, 10, 1, 1, 0, c_white, 0.5);
    gpu_set_blendmode(bm_add);
    draw_sprite(bar, 0, 0, 20);
    gpu_set_blendmode(bm_normal);
  });
  EXPECT_TRUE(near(canvas(500, 2), {0, 0, 255, 255}));
  EXPECT_TRUE(near(canvas(500, 12), {128, 0, 128, 255}));
  EXPECT_TRUE(near(canvas(500, 22), {255, 0, 255, 255}));
  // Onto a transparent surface the opaque picture leaves it opaque, a translucent one not.
  int surf = surface_create(1100, 20);
  frame([&] {
    surface_set_target(surf);
    draw_clear_alpha(c_black, 0);
    draw_sprite(bar, 0, 0, 0);
    draw_sprite_ext(bar, 0, 0, 10, 1, 1, 0, c_white, 0.5);
    surface_reset_target();
  });
  EXPECT_TRUE(near(surface(surf, 500, 2), {0, 0, 255, 255}));
  EXPECT_EQ(surface(surf, 500, 12)[3], 128);
  surface_free(surf);
  sprite_delete(bar);
}
