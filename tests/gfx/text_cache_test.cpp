// Text drawn from cached pictures of its lines gives the picture that a quad per glyph
// gives, whatever the drawing state, and the cache stays bounded and current.
#include <fstream>
#include <functional>

#include "baked_font.h"
#include "base/assets.h"
#include "base/maths.h"
#include "engine/datafile.h"
#include "gl_fixture.h"
#include "text/font.h"

using namespace mv;

namespace {

constexpr int kFont = 7;
const std::string kLine = "Sea level: the coast still exists in 2100 (+1.1 m)";

struct Region {
  int surf = -1;  // -1: the canvas
  int x = 0, y = 0, w = 0, h = 0;
};

class TextCache : public mvtest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    if (!mvtest::bake_font(32, font_)) GTEST_SKIP() << "no " << mvtest::kQuicksand << " (fonts-quicksand)";
    text::font_register(kFont, font_);
    gfx::text_cache_configure(true);
  }
  void TearDown() override {
    gfx::text_cache_configure(true);
    text::fonts_reset();
    GlTest::TearDown();
  }

  std::vector<uint8_t> read(const Region& r) {
    std::vector<uint8_t> px(static_cast<size_t>(r.w) * r.h * 4);
    int tex = 0;
    if (r.surf >= 0) {
      const gfx::SurfaceRec* s = gfx::surface_rec(r.surf);
      EXPECT_NE(s, nullptr);
      if (s) tex = s->tex;
    }
    gfx::backend().flush();
    EXPECT_TRUE(gfx::backend().texture_read(tex, r.x, r.y, r.w, r.h, px.data()));
    return px;
  }

  // The largest difference of a channel between two readings of a region.
  static int max_diff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = a.size() == b.size() ? 0 : 255;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
  }

  // Draws `scene` with glyph quads, then with the cache on (three times: lines seen once,
  // their pictures made, the pictures reused), and gives the largest difference of the
  // region and the triangles each way drew.
  struct Compared {
    int max_diff = 0;
    int glyph_triangles = 0, cached_triangles = 0;
    bool any_ink = false;
  };
  Compared compare(const std::function<void()>& scene, const Region& r) {
    Compared c;
    gfx::text_cache_configure(false);
    frame(scene);
    std::vector<uint8_t> want = read(r);
    c.glyph_triangles = gfx_frame_stats().triangles;
    gfx::text_cache_configure(true);
    for (int pass = 0; pass < 3; ++pass) {
      frame(scene);
      std::vector<uint8_t> got = read(r);
      c.max_diff = std::max(c.max_diff, max_diff(got, want));
      c.cached_triangles = gfx_frame_stats().triangles;
    }
    for (size_t i = 0; i + 3 < want.size(); i += 4)
      c.any_ink = c.any_ink || want[i] != want[0] || want[i + 1] != want[1] || want[i + 2] != want[2] || want[i + 3] != want[3];
    return c;
  }

  text::Font font_;
};

// A scene starting and ending with shapes around the text, so that the picture being made
// in the middle of the drawing must leave the target, view, blend mode and mask as set.
void around(const std::function<void()>& text) {
  draw_clear(make_colour_rgb(217, 230, 242));
  draw_set_colour(make_colour_rgb(200, 60, 40));
  draw_rectangle(0, 0, 40, 40, false);
  draw_set_font(kFont);
  draw_set_colour(make_colour_rgb(26, 26, 26));
  text();
  draw_set_colour(make_colour_rgb(40, 60, 200));
  draw_set_alpha(0.5);
  draw_rectangle(20, 20, 700, 60, false);
  draw_set_alpha(1);
}

TEST_F(TextCache, CachedLinesDrawWhatGlyphQuadsDraw) {
  struct Case {
    const char* name;
    std::function<void()> scene;
    // Four different corners blend bilinearly, which glyph quads and a line's strips of
    // triangles both only approach: a level more apart, and more triangles.
    bool bilinear = false;
  };
  const Region whole{-1, 0, 0, 1100, 560};
  std::vector<Case> cases = {
      {"plain", [] { around([] { draw_text(30, 80, kLine); }); }},
      {"fractional position", [] { around([] { draw_text(30.3, 80.2, kLine); draw_text(40.7, 200.55, kLine); }); }},
      {"scaled", [] { around([] { draw_text_transformed(30, 80, kLine, 0.75, 0.75, 0); }); }},
      {"rotated", [] { around([] { draw_text_transformed(200, 300, kLine, 1, 1, 17); }); }},
      {"scaled and rotated, centred", [] {
         around([] {
           draw_set_halign(fa_center);
           draw_set_valign(fa_middle);
           draw_text_ext_transformed(540, 280, kLine + "\n" + kLine, -1, 400, 0.75, 1.25, -23);
           draw_set_halign(fa_left);
           draw_set_valign(fa_top);
         });
       }},
      {"four-corner gradient", [] {
         around([] {
           draw_text_colour(30, 80, kLine, c_red, c_lime, c_blue, c_white, 1);
           draw_text_ext_colour(30, 200, kLine + " " + kLine, -1, 500, c_yellow, c_fuchsia, c_aqua, c_red, 0.8);
         });
       },
       true},
      {"side gradient", [] { around([] { draw_text_colour(30, 80, kLine, c_red, c_blue, c_blue, c_red, 1); }); }},
      {"added, half alpha", [] {
         around([] {
           gpu_set_blendmode(bm_add);
           draw_set_alpha(0.5);
           draw_text(30, 80, kLine);
           draw_set_alpha(1);
           gpu_set_blendmode(bm_normal);
         });
       }},
      {"colour mask without alpha", [] {
         around([] {
           gpu_set_colorwriteenable(true, false, true, false);
           draw_text(30, 80, kLine);
           gpu_set_colorwriteenable(true, true, true, true);
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compared r = compare(c.scene, whole);
    EXPECT_TRUE(r.any_ink);
    EXPECT_LE(r.max_diff, c.bilinear ? 3 : 2);
    if (!c.bilinear) EXPECT_LT(r.cached_triangles, r.glyph_triangles / 4);
  }
}

TEST_F(TextCache, TextIntoASurfaceAndASubtractCutMatchGlyphQuads) {
  int plain = surface_create(800, 120), cut = surface_create(800, 120);
  ASSERT_GE(plain, 0);
  ASSERT_GE(cut, 0);
  auto scene = [&] {
    surface_set_target(plain);
    draw_clear_alpha(c_black, 0);
    draw_set_font(kFont);
    draw_set_colour(c_white);
    draw_text(10.5, 20, kLine);
    surface_reset_target();
    // A filled band with the level's text cut out of it: transparent where the glyphs are.
    surface_set_target(cut);
    draw_clear_alpha(c_black, 0);
    draw_set_colour(make_colour_rgb(0, 90, 160));
    draw_rectangle(0, 0, 800, 120, false);
    gpu_set_blendmode(bm_subtract);
    draw_set_colour(c_black);
    draw_text_transformed(10, 30, kLine, 0.75, 0.75, 0);
    gpu_set_blendmode(bm_normal);
    surface_reset_target();
    draw_surface(cut, 0, 0);
  };
  for (int surf : {plain, cut}) {
    SCOPED_TRACE(surf == plain ? "plain" : "cut");
    Compared r = compare(scene, {surf, 0, 0, 800, 120});
    EXPECT_TRUE(r.any_ink);
    EXPECT_LE(r.max_diff, 2);
  }
  // The cut really is transparent inside a glyph stroke: "l" of "level" is solid.
  frame(scene);
  bool hole = false;
  std::vector<uint8_t> px = read({cut, 0, 0, 800, 120});
  for (size_t i = 3; i < px.size(); i += 4) hole = hole || px[i] == 0;
  EXPECT_TRUE(hole);
  surface_free(plain);
  surface_free(cut);
}

TEST_F(TextCache, AFullAtlasEvictsAndRedrawsEarlyLinesCorrectly) {
  // Two small pages: a few dozen lines fill them.
  gfx::text_cache_configure(true, 2, 256);
  auto early = [] { around([] { draw_text(30, 80, "Early line"); }); };
  const Region r{-1, 0, 0, 400, 160};
  gfx::text_cache_configure(false);
  frame(early);
  std::vector<uint8_t> want = read(r);
  gfx::text_cache_configure(true, 2, 256);
  int made = gfx::text_cache_stats().pages_made;
  frame(early);
  frame(early);  // drawn again: now from its picture
  gfx::TextCacheStats s = gfx::text_cache_stats();
  EXPECT_EQ(s.lines, 1);
  // A text that changes every frame never gets pictures it would not reuse.
  for (int i = 0; i < 100; ++i)
    frame([i] {
      draw_set_font(kFont);
      draw_text(0, 400, "Year " + std::to_string(2000 + i));
    });
  EXPECT_EQ(gfx::text_cache_stats().lines_rendered, s.lines_rendered);
  // Texts drawn twice in each frame, new every frame: the atlas fills and pages are reused.
  for (int i = 0; i < 300; ++i)
    frame([i] {
      draw_set_font(kFont);
      for (int k = 0; k < 2; ++k) draw_text(k * 500, 450, "Level " + std::to_string(i * 7));
    });
  gfx::TextCacheStats after = gfx::text_cache_stats();
  EXPECT_GT(after.evictions, s.evictions);
  EXPECT_LE(after.pages, 2);
  EXPECT_LE(after.pages_made - made, 2);  // pages are reused, not made anew
  // Frames drawing more lines than two pages hold.
  for (int k = 0; k < 2; ++k)
    frame([] {
      draw_set_font(kFont);
      for (int i = 0; i < 80; ++i) draw_text((i % 8) * 120, 200 + (i / 8) * 40, "L" + std::to_string(i));
    });
  // The early line is gone from the atlas; made again, it draws as before.
  for (int k = 0; k < 3; ++k) {
    frame(early);
    EXPECT_LE(max_diff(read(r), want), 2) << "frame " << k;
  }
  EXPECT_GT(gfx::text_cache_stats().lines_rendered, after.lines_rendered);
}

TEST_F(TextCache, APageGrowsWithItsLinesAndItsPicturesDrawAsBefore) {
  // A line drawn scaled at a fraction of a pixel, so that its picture is sampled between
  // texels: a page's rows counted wrongly anywhere would move or blur it.
  auto early = [] { around([] { draw_text_transformed(30.25, 80.5, kLine, 1.5, 1.25, 0); }); };
  const Region r{-1, 0, 0, 1300, 160};
  gfx::text_cache_configure(false);
  frame(early);
  std::vector<uint8_t> quads = read(r);
  gfx::text_cache_configure(true);
  frame(early);
  frame(early);
  std::vector<uint8_t> want = read(r);
  EXPECT_LE(max_diff(want, quads), 2);
  gfx::TextCacheStats s = gfx::text_cache_stats();
  ASSERT_EQ(s.lines, 1);
  EXPECT_EQ(s.bytes, 2048u * 128);  // a line's rows of the page, not the page
  // Lines enough to take the page past several heights, each drawn twice for its picture.
  for (int k = 0; k < 2; ++k)
    frame([] {
      draw_set_font(kFont);
      for (int i = 0; i < 24; ++i) draw_text(0, 200 + i * 30, kLine + " " + std::to_string(i));
    });
  gfx::TextCacheStats grown = gfx::text_cache_stats();
  EXPECT_EQ(grown.pages, 1);
  EXPECT_GE(grown.bytes, 2048u * 512);
  EXPECT_LT(grown.bytes, 2048u * 2048);
  // The early line's picture came through the page's growing: drawn from it, the same bytes.
  frame(early);
  EXPECT_EQ(read(r), want);
  EXPECT_EQ(gfx::text_cache_stats().lines_rendered, grown.lines_rendered);
}

TEST_F(TextCache, AParagraphLargerThanTheAtlasStillDrawsWhole) {
  // Every line of the paragraph in one draw call, more than the pages hold at once, and a
  // line wider than a page: each drawn as glyph quads would draw it.
  std::string para;
  for (int i = 0; i < 40; ++i) para += "Para " + std::to_string(i) + "\n";
  para += "A line far too wide for a page of the atlas to hold it at all";
  auto scene = [&] { around([&] { draw_text_ext(10, 10, para, 26, -1); }); };
  gfx::text_cache_configure(false);
  frame(scene);
  std::vector<uint8_t> want = read({-1, 0, 0, 1100, 1100});
  // One small page: the paragraph's lines need it several times over.
  gfx::text_cache_configure(true, 1, 256);
  int evictions = gfx::text_cache_stats().evictions;
  frame(scene);
  frame(scene);  // the lines seen before get their pictures
  std::vector<uint8_t> got = read({-1, 0, 0, 1100, 1100});
  EXPECT_LE(max_diff(got, want), 2);
  EXPECT_GT(gfx::text_cache_stats().evictions, evictions);
}

TEST_F(TextCache, PicturesAreForgottenWithTheFontsAndWithTheRenderer) {
  const Region r{-1, 0, 0, 1100, 200};
  auto scene = [] { around([] { draw_text(30, 80, kLine); }); };
  struct Loss {
    const char* name;
    std::function<void(TextCache&)> lose;
  };
  const Loss losses[] = {
      // The same index then names another font: the old pictures must not be drawn.
      {"fonts reset",
       [](TextCache& t) {
         text::fonts_reset();
         text::Font other;
         ASSERT_TRUE(mvtest::bake_font(20, other));
         text::font_register(kFont, other);
       }},
      // Every texture goes with the renderer; new textures reuse the old ids.
      {"renderer restart",
       [](TextCache&) {
         gfx::gl_stop_offscreen();
         std::string err;
         ASSERT_TRUE(gfx::gl_start_offscreen(err)) << err;
         gfx_reset_state();
       }},
  };
  for (const Loss& loss : losses) {
    SCOPED_TRACE(loss.name);
    gfx::text_cache_configure(true);
    frame(scene);
    frame(scene);
    EXPECT_EQ(gfx::text_cache_stats().lines, 1);
    loss.lose(*this);
    frame(scene);
    frame(scene);
    EXPECT_EQ(gfx::text_cache_stats().lines, 1);  // the new picture only
    std::vector<uint8_t> got = read(r);
    gfx::text_cache_configure(false);
    frame(scene);
    EXPECT_LE(max_diff(got, read(r)), 2);
  }
}

TEST_F(TextCache, AGameShaderGetsGlyphQuads) {
  auto dir = temp_dir();
  std::filesystem::create_directories(dir / "shaders");
  std::filesystem::copy_file(std::filesystem::path(MV_SOURCE_DIR) / "assets/shaders/passthrough.vsh",
                             dir / "shaders/passthrough.vsh");
  // Colours by where on its texture a pixel samples: a picture from another texture shows.
  std::ofstream(dir / "shaders/uv.fsh") << R"(#version 330 core
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform sampler2D gm_BaseTexture;
out vec4 o;
void main() { o = vec4(v_vTexcoord.x * 4.0, v_vTexcoord.y * 4.0, 0.5, texture(gm_BaseTexture, v_vTexcoord).a); }
)";
  std::ofstream(dir / "game.json") << R"({"sprites": [], "shaders": [
      {"index": 0, "name": "shd_uv", "vertex": "shaders/passthrough.vsh", "fragment": "shaders/uv.fsh"}],
      "rooms": []})";
  load_data_folder(dir.string());
  text::font_register(kFont, font_);
  int uv = asset_get_index("shd_uv");
  ASSERT_GE(uv, 0);
  auto scene = [uv] {
    around([uv] {
      shader_set(uv);
      draw_text(30, 80, kLine);
      shader_reset();
    });
  };
  int made = gfx::text_cache_stats().lines_rendered;
  Compared c = compare(scene, {-1, 0, 0, 1100, 200});
  EXPECT_TRUE(c.any_ink);
  EXPECT_LE(c.max_diff, 2);
  EXPECT_EQ(gfx::text_cache_stats().lines_rendered, made);
}

}  // namespace
