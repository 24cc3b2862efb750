// Soft shadows from a cached picture, on real OpenGL: the picture on screen is the one the
// faint copies drawn one by one give, over a background that is not plain; the picture is
// composed again exactly when what it shows changes or it is lost.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/maths.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/widgets/soft_shadow.h"
#include "game/widgets/tasto.h"
#include "gfx/frame.h"
#include "gfx/gl_fixture.h"
#include "engine/datafile.h"

using namespace mv;
using game::ShadowLook;
using game::SoftShadow;

namespace {

// The place of the reference drawing; the cached one is drawn kShift to the right, the
// bare background kShift further down.
constexpr int kLeft = 40, kTop = 100, kW = 600, kH = 400, kShift = 1000, kDown = 500;
const int kTint = make_colour_rgb(10, 30, 60);  // the colour the previous drawer left

std::vector<uint8_t> block(int x, int y) {
  std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
  gfx::backend().flush();
  EXPECT_TRUE(gfx::backend().texture_read(0, x, y, kW, kH, px.data()));
  return px;
}

int max_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

// Faint copies drawn one by one are rounded to whole levels at every blend, and the
// renderer's rounding leans one way: 36 copies drift up to about a dozen levels from the
// exact picture, most where a channel is near the copies' colour. So the cached picture is
// held to the exact arithmetic within a few levels, and to the copies drawn one by one
// within that drift (kDrift); the copies are dark over a light background with colour
// changing along both axes.
constexpr int kExact = 4, kDrift = 14;
// A button's caption outline is some 430 to 580 copies; drawn one by one, each rounded to
// a whole level, they drift further from the exact composite than 36 copies do.
constexpr int kOutlineDrift = 26;

void background(int x, int y) {
  draw_set_alpha(1);
  draw_rectangle_colour(x, y, x + kW, y + kH, make_colour_rgb(250, 240, 210),
                        make_colour_rgb(180, 220, 250), make_colour_rgb(170, 190, 160),
                        make_colour_rgb(240, 180, 200), false);
}

// On white, the background under the copies drawn one by one, the one kShift to its right
// under the cached picture and the bare one below; then the colour the previous drawer left.
void backgrounds() {
  draw_clear(c_white);
  background(kLeft, kTop);
  background(kLeft + kShift, kTop);
  background(kLeft, kTop + kDown);
  draw_set_colour(kTint);
}

class SoftShadowLook : public mvtest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    set_debug_sink([](const std::string&) {});
    const std::string data = MV_BINARY_DIR "/data";
    have_data_ = std::filesystem::exists(data + "/game.json");
    if (have_data_) load_data_folder(data);  // the button's font
    game::register_game();
    game::reset_globals();
    rooms({mvtest::make_room(game::rm_game, "game", {{"Instances", 0}})}, {game::rm_game});
    engine().start(game::rm_game);
  }
  void TearDown() override {
    set_debug_sink(nullptr);
    GlTest::TearDown();
  }
  /// A 120 x 60 picture: an opaque round rectangle in `body` and a disc in `spot` at half
  /// alpha, on transparent white.
  int source_surface(int body = c_red, int spot = c_blue) {
    int s = surface_create(120, 60);
    frame([&] {
      surface_set_target(s);
      draw_clear_alpha(c_white, 0);
      draw_set_colour(body);
      draw_roundrect_ext(0, 0, 120, 60, 20, 20, false);
      draw_set_alpha(0.5);
      draw_set_colour(spot);
      draw_circle(90, 30, 25, false);
      draw_set_alpha(1);
      surface_reset_target();
    });
    return s;
  }
  /// Draws `reference` (the copies one by one) and `cached` kShift to its right, each over
  /// the background, and the bare background below; checks the two agree within the
  /// rounding drift and that something shows at all.
  void expect_same_picture(const std::string& name, const std::function<void(double, double)>& reference,
                           const std::function<void(double, double)>& cached, double x, double y,
                           int drift = kDrift) {
    frame([&] {
      backgrounds();
      reference(x, y);
      draw_set_colour(kTint);
      draw_set_alpha(1);
      cached(x + kShift, y);
      draw_set_alpha(1);
    });
    const auto want = block(kLeft, kTop), got = block(kLeft + kShift, kTop),
               bare = block(kLeft, kTop + kDown);
    EXPECT_LE(max_difference(got, want), drift) << name;
    EXPECT_GE(max_difference(want, bare), 30) << name << ": no shadow to compare";
  }
  bool have_data_ = false;
};

// One copy as the renderer draws it: a picture's quad with its top-left at (x, y), scaled,
// sampled linearly with its edges clamped, tinted and faded.
struct CopyQuad {
  double x, y, xs, ys;
};

// The copies over the background in exact arithmetic: what drawing them one by one gives
// before the renderer rounds every blend to whole levels.
std::vector<uint8_t> exact_copies(const std::vector<uint8_t>& bare, const std::vector<uint8_t>& pic,
                                  int pw, int ph, const std::vector<CopyQuad>& quads, int tint,
                                  double alpha) {
  const double a8 = std::round(alpha * 255) / 255;  // the vertex colour holds 8 bits
  const double tc[3] = {(tint & 255) / 255.0, ((tint >> 8) & 255) / 255.0, ((tint >> 16) & 255) / 255.0};
  auto texel = [&](int tx, int ty, int ch) {
    tx = std::clamp(tx, 0, pw - 1);
    ty = std::clamp(ty, 0, ph - 1);
    return pic[(static_cast<size_t>(ty) * pw + tx) * 4 + ch] / 255.0;
  };
  std::vector<uint8_t> out = bare;
  for (int py = 0; py < kH; ++py)
    for (int px = 0; px < kW; ++px) {
      const double cx = kLeft + px + 0.5, cy = kTop + py + 0.5;
      double d[3];
      uint8_t* o = &out[(static_cast<size_t>(py) * kW + px) * 4];
      for (int ch = 0; ch < 3; ++ch) d[ch] = o[ch] / 255.0;
      for (const CopyQuad& q : quads) {
        if (cx < q.x || cx >= q.x + pw * q.xs || cy < q.y || cy >= q.y + ph * q.ys) continue;
        const double u = (cx - q.x) / q.xs - 0.5, v = (cy - q.y) / q.ys - 0.5;
        const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
        const double fu = u - u0, fv = v - v0;
        auto sample = [&](int ch) {
          return (texel(u0, v0, ch) * (1 - fu) + texel(u0 + 1, v0, ch) * fu) * (1 - fv) +
                 (texel(u0, v0 + 1, ch) * (1 - fu) + texel(u0 + 1, v0 + 1, ch) * fu) * fv;
        };
        const double sa = a8 * sample(3);
        for (int ch = 0; ch < 3; ++ch) d[ch] = tc[ch] * sample(ch) * sa + d[ch] * (1 - sa);
      }
      for (int ch = 0; ch < 3; ++ch) o[ch] = static_cast<uint8_t>(std::lround(d[ch] * 255));
    }
  return out;
}

std::vector<uint8_t> pixels_of(int surf, int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  gfx::backend().flush();
  EXPECT_TRUE(gfx::backend().texture_read(gfx::surface_rec(surf)->tex, 0, 0, w, h, px.data()));
  return px;
}

// The shadow of a surface, a sprite and a white picture taking the colour in force, each
// composed once and drawn once, is the 36 copies: exactly as their arithmetic has it, and
// within the rounding of drawing them one by one as the renderer does.
TEST_F(SoftShadowLook, CachedShadowIsTheCopiesDrawnOneByOne) {
  const int src = source_surface(c_red, c_blue), white = source_surface(c_white, c_white);
  const int spr = sprite_create_from_surface(src, 0, 0, 120, 60, false, true, 60, 30);
  ASSERT_GE(spr, 0);
  enum class Kind { surface, sprite, in_colour };
  struct Case {
    const char* name;
    Kind kind;
    double x, y;
    ShadowLook look;
    double xs, ys;
  };
  const Case cases[] = {
      {"surface, whole pixels", Kind::surface, 100, 150, {4, 0, 2, 0.02}, 1, 1},
      {"surface, fractional place, scaled", Kind::surface, 160.35, 180.8, {3.4, 0, 0, 0.015}, 0.85, 0.85},
      {"surface, strong copies", Kind::surface, 220.5, 200.25, {3, 0, 1, 0.05}, 1, 1},
      {"sprite round its origin, scaled", Kind::sprite, 300.6, 250.3, {8, 0, 1, 0.05}, 2.2, 1.5},
      {"white picture in the colour in force", Kind::in_colour, 150.4, 200.7, {4, 0, 2, 0.015}, 1, 1},
  };
  const auto pic = pixels_of(src, 120, 60), white_pic = pixels_of(white, 120, 60);
  for (const Case& c : cases) {
    SoftShadow cache;
    const bool coloured = c.kind == Kind::in_colour;
    const int shown = coloured ? white : src;
    const double ox = c.kind == Kind::sprite ? -60 * c.xs : 0, oy = c.kind == Kind::sprite ? -30 * c.ys : 0;
    std::vector<CopyQuad> quads;
    for (int a = 0; a < 360; a += 10)
      quads.push_back({c.x + lengthdir_x(c.look.radius, a) + c.look.dx + ox,
                       c.y + lengthdir_y(c.look.radius, a) + c.look.dy + oy, c.xs, c.ys});
    frame([&] {
      backgrounds();
      // One by one, as the shadow was always drawn.
      for (const CopyQuad& q : quads) {
        if (c.kind == Kind::sprite)
          draw_sprite_ext(spr, 0, q.x - ox, q.y - oy, c.xs, c.ys, 0, c_black, c.look.alpha);
        else
          draw_surface_ext(shown, q.x, q.y, c.xs, c.ys, 0, coloured ? kTint : c_black, c.look.alpha);
      }
      const double x = c.x + kShift, y = c.y;
      switch (c.kind) {
        case Kind::surface: game::draw_surface_soft_shadow(cache, src, x, y, c.look, c.xs, c.ys); break;
        case Kind::sprite: game::draw_sprite_soft_shadow(cache, spr, 0, x, y, c.xs, c.ys, c.look); break;
        case Kind::in_colour:
          cache.draw_in_colour(x, y, {0, 0, 120, 60}, c.look, {},
                               [&](double px, double py, int col, double alpha) {
                                 draw_surface_ext(white, px, py, 1, 1, 0, col, alpha);
                               });
          break;
      }
      EXPECT_EQ(draw_get_colour(), kTint) << c.name << ": the colour in force is kept";
    });
    const auto one_by_one = block(kLeft, kTop), got = block(kLeft + kShift, kTop),
               bare = block(kLeft, kTop + kDown);
    const auto exact = exact_copies(bare, coloured ? white_pic : pic, 120, 60, quads,
                                    coloured ? kTint : c_black, c.look.alpha);
    EXPECT_LE(max_difference(got, exact), kExact) << c.name;
    EXPECT_LE(max_difference(got, one_by_one), kDrift) << c.name;
    EXPECT_GE(max_difference(exact, bare), 30) << c.name << ": no shadow to compare";
    EXPECT_EQ(cache.compositions(), 1) << c.name;
    cache.free();
  }
  sprite_delete(spr);
  surface_free(src);
  surface_free(white);
}

// The whole button against its drawing as ever: the halo in the colour the previous drawer
// left, the box, the caption's outline of rings and the caption.
TEST_F(SoftShadowLook, ButtonIsTheCopiesDrawnOneByOne) {
  if (!have_data_) GTEST_SKIP() << "the data folder has not been built";
  struct Case {
    const char* name;
    std::string text;
    double alpha, entered;
  };
  const Case cases[] = {{"resting", "SPIN", 1, 0},
                        {"hovered, fading in", "Select image", 0.8, 1},
                        {"two lines", "Quit\nthe game", 1, 0}};
  for (const Case& c : cases) {
    auto& b = create_on_layer<game::Tasto>(0, 0, "Instances");
    b.text = c.text;
    b.image_xscale = 300;
    auto reference = [&](double x, double y) {
      const double a = c.alpha, x2 = x + 300, y2 = y + 70;
      for (int i = 0; i < 360; i += 10) {
        draw_set_alpha(a * 0.015);
        const double dx = lengthdir_x(4, i), dy = lengthdir_y(4, i);
        draw_roundrect_ext(x + dx, y + 2 + dy, x2 + dx, y2 + 2 + dy, 30, 30, false);
      }
      draw_set_alpha(a);
      const int bg = background_colour();
      draw_roundrect_colour_ext(x, y, x2, y2, 30, 30, bg, bg, false);
      draw_set_colour(c_white);
      draw_roundrect_colour_ext(x, y, x2, y2, 30, 30, merge_colour(c_white, b.marrone, 0.95),
                                b.marrone, false);
      draw_set_font(2);
      draw_set_halign(fa_center);
      draw_set_valign(fa_middle);
      draw_set_alpha(a * 0.02);
      draw_set_colour(merge_colour(c_black, b.marrone, 0.5));
      const double cx = x + 150, cy = y + 35;
      for (double j = 0; j < (c.entered ? 4 : 3); j += 0.25)
        for (int i = 0; i < 360; i += 10) draw_text(cx - lengthdir_x(j, i), cy - lengthdir_y(j, i) + 4, c.text);
      draw_set_alpha(a);
      draw_set_colour(c_white);
      draw_text(cx, cy + 3, c.text);
      draw_set_halign(fa_left);
      draw_set_valign(fa_top);
    };
    auto button = [&](double x, double y) {
      b.x = x;
      b.y = y;
      b.image_alpha = c.alpha;
      b.entered = c.entered;
      b.on_draw();
    };
    expect_same_picture(c.name, reference, button, 150.5, 250.25, kOutlineDrift);
    // Standing still, the caption's outline is not composed again.
    const int composed = b.outline.compositions();
    frame([&] { button(150.5 + kShift, 250.25); });
    EXPECT_EQ(b.outline.compositions(), composed) << c.name;
    instance_destroy(b.id);
  }
}

TEST_F(SoftShadowLook, PictureIsComposedAgainOnlyWhenWhatItShowsChanges) {
  int src = source_surface();
  SoftShadow cache;
  double x = 100, y = 150;
  ShadowLook look;
  auto draw = [&] { frame([&] { game::draw_surface_soft_shadow(cache, src, x, y, look); }); };
  draw();
  ASSERT_EQ(cache.compositions(), 1);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool again;
  };
  int other = -4;
  const Step steps[] = {
      {"nothing changed", [] {}, false},
      {"moved by whole pixels", [&] { x += 7; y -= 3; }, false},
      {"moved by a fraction", [&] { x += 0.5; }, true},
      {"another opacity", [&] { look.alpha = 0.03; }, true},
      {"another radius", [&] { look.radius = 5; }, true},
      {"redrawn in place", [&] { cache.invalidate(); }, true},
      {"the picture was lost", [&] { surface_free(cache.picture()); }, true},
      {"freed", [&] { cache.free(); }, true},
      {"another surface of the same size", [&] { other = source_surface(); std::swap(other, src); }, true},
  };
  for (const Step& s : steps) {
    const int before = cache.compositions();
    s.change();
    draw();
    EXPECT_EQ(cache.compositions(), before + (s.again ? 1 : 0)) << s.what;
    EXPECT_TRUE(surface_exists(cache.picture())) << s.what;
  }
  cache.free();
  EXPECT_FALSE(surface_exists(cache.picture()));
  surface_free(src);
  surface_free(other);
}

// In a view scrolled by fractions of a pixel, a panel that keeps its place on the screen
// (drawn at the camera's position plus a constant) keeps its shadow's picture: composed
// once, the same on the screen at every scroll, and the copies drawn one by one within
// their rounding drift (over plain white, which every scroll shows alike).
TEST_F(SoftShadowLook, ViewScrolledByFractionsKeepsThePicture) {
  const int src = source_surface();
  SoftShadow cache;
  Engine& e = engine();
  e.views_enabled = true;
  if (e.cameras.empty()) e.cameras.resize(1);
  e.views[0].visible = true;
  e.views[0].camera = 0;
  auto in_view = [&](double cam_y, const std::function<void(double)>& draw) {
    e.cameras[0] = {0, cam_y, 2048, 1152};
    gfx_begin_frame();
    gfx_begin_view(0);
    draw_clear(c_white);
    draw(cam_y);
    gfx_end_view(0);
    gfx_begin_gui();
    gfx_end_frame();
  };
  const double x = 100.25, y = 150;
  std::vector<uint8_t> first;
  for (double cam_y : {0.0, 0.3, 0.5, 17.75, 0.3}) {
    in_view(cam_y, [&](double cy) {
      for (const game::ShadowOffset& o : game::shadow_offsets({}))
        draw_surface_ext(src, x + o.dx, cy + y + o.dy, 1, 1, 0, c_black, 0.02);
      game::draw_surface_soft_shadow(cache, src, x + kShift, cy + y);
    });
    const auto want = block(kLeft, kTop), got = block(kLeft + kShift, kTop);
    EXPECT_LE(max_difference(got, want), kDrift) << "view at " << cam_y;
    if (first.empty()) first = got;
    EXPECT_EQ(max_difference(got, first), 0) << "view at " << cam_y;

  }
  EXPECT_EQ(cache.compositions(), 1);
  e.views_enabled = false;
  cache.free();
  surface_free(src);
}

// A shadow too large for a picture of its own is drawn as its copies, one by one.
TEST_F(SoftShadowLook, ShadowTooLargeForAPictureIsDrawnCopyByCopy) {
  const int wide = surface_create(8190, 40);
  ASSERT_TRUE(surface_exists(wide));
  SoftShadow cache;
  frame([&] {
    surface_set_target(wide);
    draw_clear_alpha(c_white, 1);
    surface_reset_target();
    draw_clear(c_white);
    game::draw_surface_soft_shadow(cache, wide, -100, 300);
  });
  EXPECT_EQ(cache.picture(), -4);
  EXPECT_EQ(cache.compositions(), 0);
  // Inside, all 36 copies at 0.02 over white: 255 x 0.98^36, about 124.
  EXPECT_TRUE(mvtest::near(canvas(500, 320), {124, 124, 124, 255}, 4));
  EXPECT_TRUE(mvtest::near(canvas(500, 380), {255, 255, 255, 255}, 1));
  surface_free(wide);
}

}  // namespace
