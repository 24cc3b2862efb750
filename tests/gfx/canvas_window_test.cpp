// Where the canvas lives: in the window's own framebuffer when the two are the same size
// (rows bottom first, no alpha) or in a texture of its own. Either way a frame must look
// exactly as the same drawing does in a surface.
#include <epoxy/gl.h>

#include <vector>

#include "app/driver_warm_up.h"
#include "baked_font.h"
#include "gl_fixture.h"
#include "io/image.h"
#include "platform/window.h"
#include "text/font.h"

using namespace mv;

namespace {

constexpr int kSize = 384;  // the compared square, from the top left
constexpr int kFont = 91;

class CanvasWindow : public mvtest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    Image img;  // a disc with a gradient, transparent outside, like most sprites
    img.width = img.height = 64;
    img.rgba.assign(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        if ((x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) > 30 * 30) continue;
        uint8_t* p = &img.rgba[(y * 64 + x) * 4];
        p[0] = static_cast<uint8_t>(40 + 3 * x);
        p[1] = static_cast<uint8_t>(120 + y);
        p[2] = 230;
        p[3] = static_cast<uint8_t>(128 + 2 * y);
      }
    std::string err;
    auto file = temp_dir() / "disc.png";
    ASSERT_TRUE(image_save_png(file.string(), img, err)) << err;
    spr_ = sprite_add(file.string(), 1, false, true, 32, 32);
    ASSERT_GE(spr_, 0);
    has_font_ = mvtest::bake_font(28, font_);
    if (has_font_) text::font_register(kFont, font_);
  }
  void TearDown() override {
    gfx::gl_allow_direct_canvas(true);
    if (has_font_) text::fonts_reset();
    GlTest::TearDown();
  }

  // What a room draws, then what its GUI draws on top: whole-pixel, half-pixel and turned
  // tinted translucent sprites, every blend mode, shapes, and text.
  void room_part() const {
    draw_clear(make_colour_rgb(217, 230, 242));
    draw_sprite_ext(spr_, 0, 40, 40, 1, 1, 0, make_colour_rgb(255, 200, 255), 0.9);
    draw_sprite_ext(spr_, 0, 120.5, 40.5, 1, 1, 0, c_white, 0.6);
    draw_sprite_ext(spr_, 0, 200, 40, 1.5, 1.5, 33, make_colour_rgb(255, 230, 200), 0.9);
    draw_set_colour(c_red);
    draw_set_alpha(0.7);
    draw_roundrect_ext(20, 100, 140, 160, 30, 30, false);
    draw_circle(220, 130, 30, false);
    draw_set_alpha(1);
  }
  void gui_part() const {
    gpu_set_blendmode(bm_add);
    draw_sprite_ext(spr_, 0, 60, 220, 1, 1, 0, make_colour_rgb(100, 50, 50), 0.8);
    gpu_set_blendmode(bm_subtract);
    draw_sprite_ext(spr_, 0, 140, 220, 1, 1, 10, c_white, 0.5);
    gpu_set_blendmode(bm_normal);
    draw_rectangle_colour(220, 190, 360, 250, c_red, c_lime, c_blue, c_white, false);
    if (has_font_) {
      draw_set_font(kFont);
      draw_set_colour(make_colour_rgb(26, 26, 26));
      for (int i = 0; i < 3; ++i) draw_text(10, 270 + i * 30.4, "Sea level line " + std::to_string(i));
    }
  }

  // The canvas after one frame of both parts, rows top first.
  std::vector<uint8_t> canvas_frame() {
    gfx_begin_frame();
    surface_set_target(application_surface);
    room_part();
    surface_reset_target();
    gfx_begin_gui();
    gui_part();
    gfx_end_frame();
    return read(0);
  }
  // The same drawing in a surface of its own.
  std::vector<uint8_t> surface_frame() {
    int surf = surface_create(kSize, kSize);
    frame([&] {
      surface_set_target(surf);
      room_part();
      gui_part();
      surface_reset_target();
    });
    auto px = read(gfx::surface_rec(surf)->tex);
    surface_free(surf);
    return px;
  }
  // The texels of a canvas-sized texture of the renderer (0: the canvas) in a texture and
  // framebuffer of the test's own, for the driver's blit to compare with; 0 where that
  // framebuffer is incomplete.
  static GLuint own_copy(int from, GLuint& tex) {
    const int cw = kCanvasWidth, ch = kCanvasHeight;
    std::vector<uint8_t> pixels(static_cast<size_t>(cw) * ch * 4);
    EXPECT_TRUE(gfx::backend().texture_read(from, 0, 0, cw, ch, pixels.data()));
    GLuint fbo = 0;
    glActiveTexture(GL_TEXTURE7);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, cw, ch, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glActiveTexture(GL_TEXTURE0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete ? fbo : 0;
  }
  // The window's framebuffer of w x h pixels, rows bottom first.
  static std::vector<uint8_t> window(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }
  static std::vector<uint8_t> read(int tex) {
    std::vector<uint8_t> px(kSize * kSize * 4);
    gfx::backend().flush();
    EXPECT_TRUE(gfx::backend().texture_read(tex, 0, 0, kSize, kSize, px.data()));
    return px;
  }

  int spr_ = -1;
  bool has_font_ = false;
  text::Font font_;
};

TEST_F(CanvasWindow, BothPlacesDrawWhatASurfaceDraws) {
  const auto want = surface_frame();
  for (bool direct : {true, false}) {
    gfx::gl_allow_direct_canvas(direct);
    const auto got = canvas_frame();
    int worst = 0, wx = 0, wy = 0;
    for (int i = 0; i < kSize * kSize; ++i)
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(got[i * 4 + c] - want[i * 4 + c]);
        if (d > worst) worst = d, wx = i % kSize, wy = i / kSize;
      }
    EXPECT_LE(worst, 1) << (direct ? "in the window" : "in its texture") << ": off by " << worst << " at (" << wx
                        << ", " << wy << ")";
  }
}

// On Mesa's software renderer the room image is stored in the window's order, so that its
// copy onto the window is a memory copy; that renderer draws into such targets and samples
// them into the window through other paths unless the backend steers it. Whatever is drawn
// into the room image, and however it reaches the window (copied whole, or a band of it
// drawn there as the walk and the factory do, which stores it as other targets for a while),
// the room image and the window must hold the very bytes of a room image stored as any
// other target is.
TEST_F(CanvasWindow, TheRoomImageDrawsAndShowsAsAnyOtherTarget) {
  const int plain = surface_create(kCanvasWidth, kCanvasHeight);
  const int room = gfx::surface_rec(application_surface)->tex;
  std::vector<uint8_t> drawn;
  // One frame: the room drawn into `target`, then either copied whole onto the canvas
  // (the engine's copy for the room image, the backend's copy for the other) or a band of
  // it drawn there untinted; then the GUI over it.
  auto whole = [](int tex) {
    std::vector<uint8_t> px(static_cast<size_t>(kCanvasWidth) * kCanvasHeight * 4);
    gfx::backend().flush();
    EXPECT_TRUE(gfx::backend().texture_read(tex, 0, 0, kCanvasWidth, kCanvasHeight, px.data()));
    return px;
  };
  auto shown = [&](int target, bool band) {
    application_surface_draw_enable(target == application_surface && !band);
    gfx_begin_frame();
    surface_set_target(target);
    room_part();
    gui_part();
    // Translucent shapes and pictures across the whole image and beyond its edges.
    draw_set_alpha(0.6);
    draw_rectangle_colour(-40, 700, kCanvasWidth + 40, 760, c_red, c_lime, c_blue, c_white, false);
    draw_rectangle_colour(400, 20, 1900, 90, c_red, c_lime, c_blue, c_white, false);
    draw_set_colour(c_aqua);
    draw_rectangle(500, 300, 1500, 600, false);
    draw_set_alpha(1);
    draw_sprite_ext(spr_, 0, 1024, 900, 30, 3, 0, make_colour_rgb(200, 255, 220), 0.7);
    draw_sprite_ext(spr_, 0, 2040, 1140, 2, 2, 0, c_white, 0.8);
    draw_sprite_ext(spr_, 0, 600.5, 500.5, 4, 4, 0, c_white, 0.5);
    // Filtered at many scales and fading, as a logo fades in.
    for (int i = 0; i < 24; ++i)
      draw_sprite_ext(spr_, 0, 120 + (i % 8) * 240 + i * 0.37, 820 + (i / 8) * 110 + i * 0.21, 1.1 + i * 0.13,
                      1.1 + i * 0.13, 0, make_colour_rgb(255, 255 - i * 5, 255), 0.35 + i * 0.025);
    drawn = whole(target == application_surface ? room : gfx::surface_rec(target)->tex);
    gfx_begin_gui();
    if (band) {
      draw_clear(c_black);
      draw_surface_part(target, 0, 30, kSize, 200, 0, 30);
    } else if (target != application_surface) {
      gfx::backend().texture_copy(0, 0, 0, gfx::surface_rec(target)->tex, 0, 0, kCanvasWidth, kCanvasHeight);
    }
    gui_part();
    gfx_end_frame();
    return whole(0);
  };
  const auto copied = shown(plain, false);
  const auto want_drawn = drawn;
  const auto banded = shown(plain, true);
  struct Step { bool band; const char* what; };
  const Step steps[] = {{false, "copied whole"}, {false, "copied whole again"}, {true, "a band drawn"},
                        {true, "a band drawn again"}, {false, "copied whole after the bands"},
                        {false, "copied whole, second frame"}, {false, "copied whole, third frame"}};
  for (const Step& s : steps) {
    const auto got = shown(application_surface, s.band);
    EXPECT_TRUE(drawn == want_drawn) << "the room image, " << s.what;
    EXPECT_TRUE(got == (s.band ? banded : copied)) << "the window, " << s.what;
  }
  application_surface_draw_enable(true);
  surface_free(plain);
}

TEST_F(CanvasWindow, CopiesOutOfTheCanvasCountRowsFromTheTop) {
  // Drawing low on the canvas and copying that part into a surface: both count rows from
  // the top, whichever way the window stores them.
  int surf = surface_create(64, 64);
  for (bool direct : {true, false}) {
    gfx::gl_allow_direct_canvas(direct);
    frame([&] {
      draw_clear(c_black);
      draw_set_colour(c_red);
      draw_rectangle(0, 900, 40, 940, false);
    });
    EXPECT_TRUE(mvtest::near(canvas(20, 920), {255, 0, 0, 255})) << direct;
    EXPECT_TRUE(mvtest::near(canvas(20, 880), {0, 0, 0, 255})) << direct;
    gfx::backend().texture_copy(gfx::surface_rec(surf)->tex, 0, 0, 0, 0, 890, 64, 64);
    EXPECT_TRUE(mvtest::near(surface(surf, 20, 30), {255, 0, 0, 255})) << direct;
    EXPECT_TRUE(mvtest::near(surface(surf, 20, 5), {0, 0, 0, 255})) << direct;
  }
  surface_free(surf);
}

// A window of another size than the canvas shows it scaled and letterboxed. The scaled
// canvas is drawn rather than blitted (the blit's code is compiled anew at every launch);
// the window must show the very bytes that the driver's own linear blit gives, bars and all.
TEST_F(CanvasWindow, AScaledWindowShowsWhatTheDriversBlitShows) {
  gfx::gl_allow_direct_canvas(false);
  canvas_frame();
  const int cw = kCanvasWidth, ch = kCanvasHeight;
  // The same canvas in a framebuffer of the test's own, for the blit.
  GLuint tex = 0;
  const GLuint fbo = own_copy(0, tex);
  ASSERT_NE(fbo, 0u);
  struct Case { int w, h; };
  const Case cases[] = {
      {1840, 1035},  // 16:9, smaller: no bars
      {1152, 648},
      {1500, 1000},  // bars above and below
      {2000, 800},   // bars left and right
      {777, 555},    // odd sizes
      {2047, 1151},  // just below the canvas
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(gfx::gl_present(c.w, c.h));
    const auto shown = window(c.w, c.h);
    // The blit as the window's present did it: bars cleared, the canvas scaled and flipped.
    double s = std::min(double(c.w) / cw, double(c.h) / ch);
    int dw = static_cast<int>(cw * s + 0.5), dh = static_cast<int>(ch * s + 0.5);
    int dx = (c.w - dw) / 2, dy = (c.h - dh) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(true, true, true, true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, cw, ch, dx, dy + dh, dx + dw, dy, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    const auto blitted = window(c.w, c.h);
    size_t differing = 0, first = 0, lit = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (i % 4 == 3) continue;  // the window keeps no alpha
      if (shown[i] != blitted[i] && differing++ == 0) first = i / 4;
      lit += blitted[i] != 0;
    }
    EXPECT_GT(lit, shown.size() / 8) << c.w << "x" << c.h << ": the frame should show";
    EXPECT_EQ(differing, 0u) << c.w << "x" << c.h << ": first at (" << first % c.w << ", " << first / c.w << ")";
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &tex);
}

// A canvas drawn straight into the window takes copies (the application surface, surfaces
// copied onto the canvas) in the window's own format; they are drawn rather than blitted
// (the blit's code is compiled anew at every launch) and must give the blit's very bytes,
// whole or in part, at any place.
TEST_F(CanvasWindow, ACopyIntoTheWindowGivesTheBlitsBytes) {
  gfx::gl_allow_direct_canvas(true);
  int surf = surface_create(kCanvasWidth, kCanvasHeight);
  frame([&] {
    surface_set_target(surf);
    room_part();
    gui_part();
    surface_reset_target();
  });
  const int src = gfx::surface_rec(surf)->tex, cw = kCanvasWidth, ch = kCanvasHeight;
  GLuint tex = 0;  // the same texels in a framebuffer of the test's own
  const GLuint fbo = own_copy(src, tex);
  ASSERT_NE(fbo, 0u);
  auto clear_window = [] {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(true, true, true, true);
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  struct Case { int dx, dy, sx, sy, w, h; };
  const Case cases[] = {
      {0, 0, 0, 0, cw, ch},         // the application surface onto the canvas
      {0, 0, 0, 0, 384, 300},       // the drawn corner alone
      {101, 257, 13, 7, 333, 211},  // odd places, from inside the texture
      {cw - 50, ch - 40, 0, 0, 50, 40},
  };
  for (const Case& c : cases) {
    clear_window();
    gfx::backend().texture_copy(0, c.dx, c.dy, src, c.sx, c.sy, c.w, c.h);
    gfx::backend().flush();
    const auto drawn = window(cw, ch);
    clear_window();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBlitFramebuffer(c.sx, c.sy, c.sx + c.w, c.sy + c.h, c.dx, ch - c.dy, c.dx + c.w, ch - c.dy - c.h,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const auto blitted = window(cw, ch);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
      if (i % 4 != 3 && drawn[i] != blitted[i] && differing++ == 0) first = i / 4;
    EXPECT_EQ(differing, 0u) << c.w << "x" << c.h << " at (" << c.dx << ", " << c.dy << "): first at ("
                             << first % cw << ", " << ch - 1 - first / cw << ")";
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &tex);
  surface_free(surf);
}

// Copies into the room image (stored in the window's order on the software renderer) from
// a texture stored as other targets are (a room's backdrop, a surface) are drawn rather
// than blitted, since the driver's blit keeps its source alive; whole or in part, at any
// place, they must give the bytes of the same copy into a surface stored as any other.
TEST_F(CanvasWindow, CopiesIntoTheRoomImageGiveTheBytesOfAnyOtherTarget) {
  const int surf = surface_create(kCanvasWidth, kCanvasHeight), plain = surface_create(kCanvasWidth, kCanvasHeight);
  frame([&] {
    surface_set_target(surf);
    room_part();
    gui_part();
    surface_reset_target();
  });
  const int src = gfx::surface_rec(surf)->tex, room = gfx::surface_rec(application_surface)->tex;
  const int other = gfx::surface_rec(plain)->tex, cw = kCanvasWidth, ch = kCanvasHeight;
  auto read = [&](int tex) {
    std::vector<uint8_t> px(static_cast<size_t>(cw) * ch * 4);
    gfx::backend().flush();
    EXPECT_TRUE(gfx::backend().texture_read(tex, 0, 0, cw, ch, px.data()));
    return px;
  };
  struct Case { int dx, dy, sx, sy, w, h; };
  const Case cases[] = {
      {0, 0, 0, 0, cw, ch},
      {0, 0, 0, 0, 384, 300},
      {101, 257, 13, 7, 333, 211},
      {cw - 50, ch - 40, 0, 0, 50, 40},
  };
  for (const Case& c : cases) {
    for (int tex : {room, other}) {
      gfx::backend().texture_copy(tex, 0, 0, src, cw - 64, ch - 64, 64, 64);  // not the copy's texels
      gfx::backend().texture_copy(tex, c.dx, c.dy, src, c.sx, c.sy, c.w, c.h);
    }
    const auto got = read(room), want = read(other);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i] && differing++ == 0) first = i / 4;
    EXPECT_EQ(differing, 0u) << c.w << "x" << c.h << " at (" << c.dx << ", " << c.dy << "): first at ("
                             << first % cw << ", " << first / cw << ")";
  }
  surface_free(plain);
  surface_free(surf);
}

// The window's start-up warm-up draws the first frame's states on contexts of its own while
// the window's renderer starts and draws; the first draw waits for it. Neither the canvas
// nor the window may show a byte otherwise than without it, in a window of the canvas's
// size (drawn straight into) or scaled.
TEST_F(CanvasWindow, TheStartUpWarmUpLeavesEveryFrameAsItWas) {
  for (bool direct : {true, false}) {
    gfx::gl_allow_direct_canvas(direct);
    const int w = direct ? kCanvasWidth : 1840, h = direct ? kCanvasHeight : 1035;
    const auto canvas_before = canvas_frame();
    ASSERT_TRUE(gfx::gl_present(w, h));
    const auto window_before = window(w, h);

    DriverWarmUp warm_up;
    bool waited = false;
    gfx::gl_before_first_draw([&] {
      warm_up.finish();
      waited = true;
    });
    const auto canvas_beside = canvas_frame();
    EXPECT_TRUE(waited) << "the first draw should wait for the warm-up";
    EXPECT_TRUE(warm_up.drew()) << "the warm-up should draw both parts here";
    ASSERT_TRUE(gfx::gl_present(w, h));
    EXPECT_TRUE(window(w, h) == window_before) << (direct ? "drawn straight into" : "scaled");
    warm_up.stop();
    // And after its display is let go.
    EXPECT_TRUE(canvas_beside == canvas_before && canvas_frame() == canvas_before) << direct;
    ASSERT_TRUE(gfx::gl_present(w, h));
    EXPECT_TRUE(window(w, h) == window_before) << direct;
  }
}

}  // namespace
