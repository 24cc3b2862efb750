// Text: real metrics headless, wrapping, alignment and colours on real OpenGL.
#include <fstream>
#include <unistd.h>

#include "baked_font.h"
#include "base/assets.h"
#include "base/maths.h"
#include "engine/datafile.h"
#include "gl_fixture.h"
#include "text/font.h"

using namespace mv;

namespace {

// Index under which both fixtures register a freshly baked font in SetUp; TearDown drops it again
// with fonts_reset.
constexpr int kFont = 5;

// Measures text through the string functions without drawing any. Expected values are mostly
// worked out from font_ itself, so they hold whatever metrics the baked font has.
class TextMetrics : public mvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // GTEST_SKIP returns from SetUp, so nothing is registered and the test body does not run.
    // TearDown still does, so it has to cope with a font that was never registered.
    if (!mvtest::bake_font(32, font_)) GTEST_SKIP() << "no " << mvtest::kQuicksand << " (fonts-quicksand)";
    text::font_register(kFont, font_);
    draw_set_font(kFont);
  }
  void TearDown() override {
    text::fonts_reset();
    draw_set_font(-1);
    EngineTest::TearDown();
  }
  // The cast keeps a byte above 127 from turning into a negative glyph key where char is signed.
  double adv(char c) { return font_.glyphs.at(static_cast<unsigned char>(c)).advance; }
  text::Font font_;
};

TEST_F(TextMetrics, WidthsAndHeightsComeFromTheFont) {
  // Exact equality also means that this pair gets no kerning; the data folder test below covers a
  // pair that does.
  EXPECT_EQ(string_width("AB"), adv('A') + adv('B'));
  EXPECT_EQ(string_width("Wide\nA"), string_width("Wide"));
  EXPECT_EQ(string_height("one"), font_.line_height);
  // "\r\n" and "\n" each break a line once.
  EXPECT_EQ(string_height("a\r\nb\nc"), 3 * font_.line_height);
  // A separation of 50 replaces the font's line height for each line, the last included: 2 * 50 =
  // 100. The width of -1 means no wrapping.
  EXPECT_EQ(string_height_ext("a\nb", 50, -1), 100);
}

TEST_F(TextMetrics, WrapsAtSpacesWithinTheWidth) {
  std::string s = "sea level rises";
  double full = string_width(s);
  double first = string_width("sea level"), last = string_width("rises");
  // Room for "sea level" but not the whole text: two lines.
  EXPECT_EQ(string_width_ext(s, -1, first + 1), std::max(first, last));
  EXPECT_EQ(string_height_ext(s, 60, first + 1), 120);
  // The limit is inclusive: a text exactly as wide as the limit stays on one line of 60.
  EXPECT_EQ(string_height_ext(s, 60, full), 60);
  // A word longer than the width stays whole on its own line.
  EXPECT_EQ(string_width_ext("unbreakable", -1, 10), string_width("unbreakable"));
  EXPECT_EQ(string_height_ext("a unbreakable b", -1, 10), 3 * font_.line_height);
  // Explicit breaks still break inside a wrapped paragraph.
  EXPECT_EQ(string_height_ext("a\nb", 60, 1000), 120);
}

// Compares addresses, not contents, since a layout computed afresh would have equal contents. A
// new width must give another object, because the line breaks depend on it.
TEST_F(TextMetrics, LayoutOfAnUnchangedParagraphIsReused) {
  const text::Font* f = text::font_get(kFont);
  const std::string para = "In the real world the sea level has risen by 20%, and the coast has changed.";
  const text::Layout& a = text::layout(f, para, 60, 1200);
  const text::Layout& b = text::layout(f, para, 60, 1200);
  EXPECT_EQ(&a, &b);
  EXPECT_NE(&a, &text::layout(f, para, 60, 1000));
}

TEST_F(TextMetrics, FontDescriptionLoadsFromTheDataFolderWithoutItsPage) {
  // The process id keeps test processes running at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("mv_text_font_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "fonts");
  std::ofstream(dir / "game.json") << R"({"sprites": [], "fonts": [{"index": 1, "name": "f", "file": "fonts/1.json"}], "rooms": []})";
  std::ofstream(dir / "fonts/1.json") << R"({"name": "f", "size": 10, "line_height": 12, "ascent": 9,
      "page": "fonts/missing.png", "glyphs": [[65, 0, 0, 5, 8, 0, 1, 7], [66, 5, 0, 5, 8, 0, 1, 6]],
      "kerning": [[65, 66, -2]]})";
  std::filesystem::remove(dir / "fonts/missing.png");
  text::fonts_reset();
  load_data_folder(dir.string());
  draw_set_font(1);
  // The last number of each glyph entry is its advance, and the kerning entry pulls the pair 2
  // closer: 7 - 2 + 6 = 11.
  EXPECT_EQ(string_width("AB"), 7 - 2 + 6);
  EXPECT_EQ(string_height("A\nB"), 24);
  // A corrupt description: no crash, the fallback metrics.
  std::ofstream(dir / "fonts/1.json") << "{not json";
  // Without this reset the good description loaded above could still answer, and the corrupt one
  // would go untested.
  text::fonts_reset();
  load_data_folder(dir.string());
  EXPECT_EQ(string_width("AB"), 20);
  std::filesystem::remove_all(dir);
}

// ---- Drawn ----

struct Box {
  // Starts inside out, so that the first lit pixel sets all four edges. The edges are inclusive,
  // and x1 stays -1 if no pixel is lit, which is what empty() looks for.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};

class TextDrawn : public mvtest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it must be checked here before
    // going on.
    if (IsSkipped()) return;
    if (!mvtest::bake_font(32, font_)) GTEST_SKIP() << "no " << mvtest::kQuicksand;
    text::font_register(kFont, font_);
  }
  void TearDown() override {
    text::fonts_reset();
    GlTest::TearDown();
  }
  // The box of lit pixels of the canvas within a region.
  Box ink(int x, int y, int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    gfx::backend().texture_read(0, x, y, w, h, px.data());
    Box b;
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx) {
        const uint8_t* p = &px[(static_cast<size_t>(yy) * w + xx) * 4];
        // Red, green and blue are summed, so pure red or blue (255) counts as lit, while a faint
        // edge such as grey 66 (198) does not. This needs a dark canvas behind the text.
        if (p[0] + p[1] + p[2] < 200) continue;
        b.x0 = std::min(b.x0, x + xx);
        b.y0 = std::min(b.y0, y + yy);
        b.x1 = std::max(b.x1, x + xx);
        b.y1 = std::max(b.y1, y + yy);
      }
    return b;
  }
  text::Font font_;
};

TEST_F(TextDrawn, AlignmentPlacesTheBlock) {
  frame([] {
    draw_set_font(kFont);
    draw_set_colour(c_white);
    draw_text(100, 100, "Venice");
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_text(1000, 500, "Venice");
    draw_set_halign(fa_right);
    draw_set_valign(fa_bottom);
    draw_text(1800, 900, "Venice");
  });
  double w = 0;
  draw_set_font(kFont);
  w = string_width("Venice");
  Box l = ink(0, 0, 600, 300);
  ASSERT_FALSE(l.empty());
  EXPECT_GE(l.x0, 100);
  EXPECT_LE(l.x1, 100 + w + 2);
  EXPECT_GE(l.y0, 100);
  EXPECT_LE(l.y1, 100 + font_.line_height);
  Box c = ink(700, 400, 600, 200);
  ASSERT_FALSE(c.empty());
  // The ink does not fill the advance width evenly on both sides, so its middle may lie a few
  // pixels off the anchor.
  EXPECT_NEAR((c.x0 + c.x1) / 2.0, 1000, 4);
  EXPECT_LT(c.y0, 500);
  EXPECT_GT(c.y1, 500 - font_.line_height / 4);
  Box r = ink(1400, 700, 600, 300);
  ASSERT_FALSE(r.empty());
  EXPECT_LE(r.x1, 1801);
  EXPECT_GT(r.x1, 1790);
  EXPECT_LE(r.y1, 900);
}

TEST_F(TextDrawn, TransformedWrapUsesTheFontsUnitsThenScales) {
  draw_set_font(kFont);
  const std::string s = "coast coast";
  double one = string_width("coast");
  frame([&] {
    draw_set_font(kFont);
    draw_set_colour(c_white);
    // Wrapped at just over one word in font units, then drawn at half size.
    draw_text_ext_transformed(200, 200, s, 100, one + 5, 0.5, 0.5, 0);
  });
  Box b = ink(150, 150, 800, 300);
  ASSERT_FALSE(b.empty());
  EXPECT_LE(b.x1 - b.x0, one / 2 + 3);   // one word wide, at half size
  EXPECT_GT(b.y1 - b.y0, 50);            // two lines, 50 pixels apart
  EXPECT_LT(b.y1 - b.y0, 50 + font_.line_height / 2 + 2);
}

TEST_F(TextDrawn, CornerColoursShadeTheBlockAndDegreeSignDraws) {
  frame([] {
    draw_set_font(kFont);
    // The colours go clockwise from the top left, so the top edge is red and the bottom edge blue.
    draw_text_colour(100, 100, "HHHH", c_red, c_red, c_blue, c_blue, 1);
    draw_set_colour(c_white);
    // Two UTF-8 bytes that must be decoded into the single character U+00B0 to find its glyph.
    draw_text(600, 100, "\xC2\xB0");
  });
  Box b = ink(50, 50, 400, 150);
  ASSERT_FALSE(b.empty());
  // The left stem of an H runs its full height, so one pixel in from the box's left edge both
  // samples land on ink.
  auto top = canvas(b.x0 + 1, b.y0 + 1), bottom = canvas(b.x0 + 1, b.y1 - 1);
  EXPECT_GT(top[0], top[2]);
  EXPECT_GT(bottom[2], bottom[0]);
  EXPECT_FALSE(ink(550, 50, 200, 150).empty());
}

}  // namespace

namespace {

// A scene of everything at once, written to the build folder for a person to look at
// (gfx_scene.png); its probes check that the parts landed where they belong.
TEST_F(TextDrawn, TestSceneForLooking) {
  int surf = surface_create(300, 200);
  frame([&] {
    draw_clear(make_colour_rgb(217, 230, 242));
    draw_rectangle_colour(50, 50, 650, 350, c_red, c_yellow, c_blue, c_white, false);
    draw_roundrect_colour_ext(700, 50, 1300, 350, 120, 120, c_white, make_colour_rgb(170, 170, 170), false);
    draw_set_colour(c_navy);
    draw_roundrect_ext(1350, 50, 1950, 350, 60, 60, true);
    draw_set_circle_precision(64);
    draw_circle_colour(200, 550, 120, c_white, c_teal, false);
    draw_set_colour(c_black);
    draw_line_width(400, 450, 700, 650, 8);
    draw_triangle_colour(750, 650, 900, 420, 1050, 650, c_red, c_lime, c_blue, false);
    // A card cut out of a surface with a subtractive circle, over a striped backdrop.
    for (int x = 1100; x < 1500; x += 40) {
      // Stripes are 20 wide with gaps of 20, and the colours alternate: x = 1100 gives 0 and
      // purple, x = 1140 gives 40 and orange.
      draw_set_colour((x - 1100) % 80 ? c_orange : c_purple);
      draw_rectangle(x, 400, x + 20, 700, false);
    }
    surface_set_target(surf);
    draw_clear_alpha(c_white, 1);
    // Subtracting an opaque black circle takes away the card's alpha there, leaving a hole that
    // shows the stripes. Normal blending must be back before the card itself is drawn.
    gpu_set_blendmode(bm_subtract);
    draw_set_colour(c_black);
    draw_circle(150, 100, 60, false);
    gpu_set_blendmode(bm_normal);
    surface_reset_target();
    draw_set_colour(c_white);
    draw_surface(surf, 1150, 450);
    draw_set_font(kFont);
    draw_set_colour(c_black);
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_text_ext_transformed(1024, 900, "The sea level rises by 3.5 mm a year, and by 2100 the coast of Venice will have changed. 18\xC2\xB0",
                              40, 1200, 1, 1, 0);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_text_transformed(100, 1000, "Rotated", 1, 1, 15);
    draw_text_colour(1500, 1000, "Gradient text", c_red, c_red, c_blue, c_blue, 1);
  });
  std::string err;
  ASSERT_TRUE(gfx::save_canvas_png(std::string(MV_BINARY_DIR) + "/gfx_scene.png", err)) << err;
  // The card sits at (1150, 450), so the hole is centred on (1300, 550) with radius 60. x = 1330
  // is inside it, between the stripe ending at 1320 and the one starting at 1340, so the clear
  // colour shows.
  EXPECT_TRUE(mvtest::near(canvas(1330, 550), {217, 230, 242, 255}, 2));  // through the cut, between stripes
  EXPECT_TRUE(mvtest::near(canvas(1160, 460), {255, 255, 255, 255}, 2));  // the card's corner
  surface_free(surf);
}

}  // namespace
