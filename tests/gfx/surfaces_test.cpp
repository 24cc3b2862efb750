// Surfaces, views, the application surface, shaders and sprites on real OpenGL, through
// the engine's own draw passes.
#include <cstring>
#include <functional>
#include <fstream>

#include "base/assets.h"
#include "engine/object.h"
#include "gl_fixture.h"
#include "engine/datafile.h"
#include "io/files.h"
#include "io/image.h"

using namespace mv;
using mvtest::near;
using mvtest::Px;

namespace {

constexpr Px kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Draws a red 100 x 100 square at its position in the room (or runs a draw hook in its
// place), and runs a GUI hook.
struct Painter : Instance {
  static constexpr int kObject = 0;
  static inline std::function<void()> gui, step, draw;
  void on_step() override {
    if (step) step();
  }
  void on_draw() override {
    if (draw) {
      draw();
      return;
    }
    draw_set_colour(c_red);
    draw_rectangle(x, y, x + 100, y + 100, false);
  }
  void on_draw_gui() override {
    if (gui) gui();
  }
};

class Surfaces : public mvtest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    register_object(object_def<Painter>("painter"));
    Painter::gui = nullptr;
    Painter::step = nullptr;
    Painter::draw = nullptr;
  }
  void TearDown() override {
    Painter::gui = nullptr;
    Painter::step = nullptr;
    Painter::draw = nullptr;
    GlTest::TearDown();
  }
  // A room of w x h with a white background; view 0 (when given) shows `cam` in `port`.
  void start_room(double w, double h, bool views = false, std::array<double, 4> cam = {}, std::array<double, 4> port = {}) {
    RoomDef r = mvtest::make_room(0, "r");
    r.width = w;
    r.height = h;
    r.background_colour = c_white;
    r.views_enabled = views;
    if (views) {
      ViewDef v;
      v.visible = true;
      v.x = cam[0]; v.y = cam[1]; v.w = cam[2]; v.h = cam[3];
      v.port_x = port[0]; v.port_y = port[1]; v.port_w = port[2]; v.port_h = port[3];
      r.views.push_back(v);
    }
    rooms({r}, {0});
    engine().start(0);
  }
};

TEST_F(Surfaces, ViewMapsItsCameraOntoItsPort) {
  // The camera shows room (1000, 500)-(2024, 1076) magnified twice over the whole canvas.
  start_room(4096, 2304, true, {1000, 500, 1024, 576}, {0, 0, 2048, 1152});
  instance_create_layer(1100, 600, "Instances", Painter::kObject);
  steps(1);
  EXPECT_TRUE(near(canvas(200 + 100, 200 + 100), kRed));  // room (1150, 650)
  EXPECT_TRUE(near(canvas(200 + 210, 200 + 100), kWhite));  // room (1205, 650): beyond it
  EXPECT_TRUE(near(canvas(100, 100), kWhite));
}

TEST_F(Surfaces, ViewDrawnIntoItsOwnSurfaceLeavesTheScreen) {
  start_room(2048, 1152, true, {0, 0, 2048, 1152}, {0, 0, 2048, 1152});
  instance_create_layer(500, 500, "Instances", Painter::kObject);
  int surf = surface_create(1024, 576);
  view_set_surface_id(0, surf);
  Painter::gui = [surf] {
    draw_set_colour(c_white);
    draw_surface(surf, 1000, 0);  // the view, at half size, to the right
  };
  steps(1);
  // The view's picture lands in the surface, scaled to it.
  EXPECT_TRUE(near(surface(surf, 275, 275), kRed));
  EXPECT_TRUE(near(surface(surf, 100, 100), kWhite));
  // The screen shows the room's background and what the GUI drew of the view.
  EXPECT_TRUE(near(canvas(550, 550), kWhite));
  EXPECT_TRUE(near(canvas(1275, 275), kRed));
  surface_free(surf);
}

TEST_F(Surfaces, ApplicationSurfaceCanBeDrawnByTheGameItself) {
  start_room(2048, 1152);
  instance_create_layer(100, 600, "Instances", Painter::kObject);
  application_surface_draw_enable(false);
  // The room picture reaches the screen in two strips, the lower one moved right.
  Painter::gui = [] {
    draw_set_colour(c_white);
    draw_surface_part(application_surface, 0, 0, 2048, 650, 0, 0);
    draw_surface_part(application_surface, 0, 650, 2048, 502, 300, 650);
  };
  steps(1);
  EXPECT_TRUE(near(canvas(150, 620), kRed));   // upper strip in place
  EXPECT_TRUE(near(canvas(150, 680), {0, 0, 0, 255}));   // lower strip moved away
  EXPECT_TRUE(near(canvas(450, 680), kRed));
  application_surface_draw_enable(true);
}

TEST_F(Surfaces, WithoutTheApplicationSurfaceTheRoomDrawsOnTheCanvas) {
  start_room(2048, 1152);
  instance_create_layer(100, 100, "Instances", Painter::kObject);
  application_surface_enable(false);
  Painter::gui = [] {
    // The application surface is not drawn to now: copying it adds nothing.
    draw_set_colour(c_white);
    draw_surface_part(application_surface, 0, 0, 2048, 1152, 1000, 0);
  };
  steps(1);
  EXPECT_TRUE(near(canvas(150, 150), kRed));
  EXPECT_TRUE(near(canvas(500, 500), kWhite));  // the room's background
  application_surface_enable(true);
  steps(1);
  EXPECT_TRUE(near(canvas(1150, 150), kRed));  // the copy shows the room again
}

TEST_F(Surfaces, TargetsWorkInStepHandlersAndFreedIdsDoNothing) {
  start_room(2048, 1152);
  instance_create_layer(0, 0, "Instances", Painter::kObject);
  int surf = surface_create(64, 32);
  EXPECT_EQ(surface_get_width(surf), 64);
  EXPECT_EQ(surface_get_height(surf), 32);
  Painter::step = [surf] {
    ASSERT_TRUE(surface_set_target(surf));
    EXPECT_EQ(surface_get_target(), surf);
    draw_clear(c_blue);
    surface_reset_target();
  };
  Painter::gui = [surf] {
    draw_set_colour(c_white);
    draw_surface_ext(surf, 1000, 1000, 2, 2, 0, c_white, 1);
  };
  steps(1);
  EXPECT_TRUE(near(surface(surf, 10, 10), kBlue));
  EXPECT_TRUE(near(canvas(1120, 1060), kBlue));  // scaled twice
  surface_free(surf);
  EXPECT_FALSE(surface_exists(surf));
  surface_free(surf);
  surface_free(-4);
  EXPECT_FALSE(surface_set_target(surf));
  EXPECT_EQ(surface_create(100000, 10), -1);
  // A lost surface is simply made again.
  int again = surface_create(64, 32);
  EXPECT_TRUE(surface_exists(again));
  surface_free(again);
}

TEST_F(Surfaces, SurfacesAreLostWhenTheRendererRestartsAndCanBeMadeAgain) {
  int surf = surface_create(32, 32);
  gfx::gl_stop_offscreen();
  EXPECT_FALSE(surface_exists(surf));
  EXPECT_TRUE(surface_exists(application_surface));
  std::string err;
  ASSERT_TRUE(gfx::gl_start_offscreen(err)) << err;
  int again = surface_create(32, 32);
  frame([&] {
    surface_set_target(again);
    draw_clear(c_red);
    surface_reset_target();
  });
  EXPECT_TRUE(near(surface(again, 5, 5), kRed));
  surface_free(again);
}

TEST_F(Surfaces, CopyAndBufferUpload) {
  int a = surface_create(8, 8), b = surface_create(8, 8);
  frame([&] {
    surface_set_target(a);
    draw_clear(c_red);
    surface_reset_target();
    surface_set_target(b);
    draw_clear(c_blue);
    surface_reset_target();
  });
  surface_copy(b, 4, 4, a);
  EXPECT_TRUE(near(surface(b, 6, 6), kRed));
  EXPECT_TRUE(near(surface(b, 1, 1), kBlue));
  int buf = buffer_create(8 * 8 * 4, buffer_fixed, 1);
  for (int i = 0; i < 8 * 8; ++i) {
    buffer_poke(buf, i * 4, buffer_u8, 0);
    buffer_poke(buf, i * 4 + 1, buffer_u8, 255);
    buffer_poke(buf, i * 4 + 2, buffer_u8, 0);
    buffer_poke(buf, i * 4 + 3, buffer_u8, 255);
  }
  EXPECT_TRUE(buffer_set_surface(buf, a, 0));
  EXPECT_TRUE(near(surface(a, 3, 3), {0, 255, 0, 255}));
  EXPECT_FALSE(buffer_set_surface(buf, a, 4));  // too few bytes left after the offset
  EXPECT_FALSE(buffer_set_surface(buf, -4, 0));
  buffer_delete(buf);
  surface_free(a);
  surface_free(b);
}

// A surface drawn in one pass and sampled by the next (drawn onto the canvas) is whole when
// it is read back or copied right after, while the renderer's threads may still be on it.
// A torn read shows in only some frames: the test draws many.
TEST_F(Surfaces, ASurfaceTheNextPassSamplesIsWholeWhenReadOrCopied) {
  const int n = 128;
  int a = surface_create(n, n), copy = surface_create(n, n);
  for (bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "copied" : "read back");
    int torn = 0;
    for (int round = 0; round < 60; ++round) {
      frame([&] {
        surface_set_target(a);
        draw_clear_alpha(c_black, 0);
        // Blended layers over all of it: a pass that keeps the renderer busy a while.
        draw_set_alpha(0.5);
        for (int i = 0; i < 10; ++i) {
          draw_set_colour(i % 2 ? c_green : c_blue);
          draw_rectangle(0, 0, n, n, false);
        }
        draw_set_alpha(1);
        draw_set_colour(c_red);
        draw_rectangle(0, 0, n, n, false);
        surface_reset_target();
        draw_surface(a, 0, 0);
      });
      if (copied) surface_copy(copy, 0, 0, a);
      std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
      ASSERT_TRUE(gfx::backend().texture_read(gfx::surface_rec(copied ? copy : a)->tex, 0, 0, n, n, px.data()));
      bool whole = true;
      for (size_t i = 0; i < px.size(); i += 4) whole = whole && px[i] == 255 && px[i + 3] == 255;
      torn += !whole;
    }
    EXPECT_EQ(torn, 0);
  }
  surface_free(a);
  surface_free(copy);
}

// In a view that lies between pixels (a room gliding by fractions of a pixel), a picture
// placed to land on whole pixels of the screen shows its texels as they are, and one on
// whole pixels of the room, between the screen's, stays filtered.
TEST_F(Surfaces, APictureInAViewBetweenPixelsIsFilteredUnlessItLandsOnWholePixels) {
  Image img;
  img.width = 2;
  img.height = 1;
  img.rgba = {0, 0, 0, 255, 255, 255, 255, 255};  // black, white
  std::string err;
  const auto dir = temp_dir();
  ASSERT_TRUE(image_save_png((dir / "bw.png").string(), img, err)) << err;
  const int spr = sprite_add((dir / "bw.png").string(), 1, false, true, 0, 0);
  ASSERT_GE(spr, 0);
  // The camera at x 0.5: room x lands on screen x - 0.5.
  start_room(4096, 1152, true, {0.5, 0, 2048, 1152}, {0, 0, 2048, 1152});
  instance_create_layer(0, 0, "Instances", Painter::kObject);
  Painter::draw = [spr] {
    draw_sprite_ext(spr, 0, 100.5, 100, 1, 1, 0, c_white, 1);  // screen x 100: whole
    draw_sprite_ext(spr, 0, 300, 100, 1, 1, 0, c_white, 1);    // screen x 299.5: between
  };
  steps(1);
  EXPECT_TRUE(near(canvas(100, 100), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(canvas(101, 100), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(near(canvas(300, 100), {128, 128, 128, 255}, 3));  // between the two texels
  sprite_delete(spr);
}

// ---- Sprites ----

class Sprites : public mvtest::GlTest {
 protected:
  /// A sprite of a w x h picture saved as a PNG, each texel set by `texel(x, y, rgba)`
  /// (it starts opaque white); -1 when it cannot be made.
  int picture_sprite(int w, int h, const std::function<void(int, int, uint8_t*)>& texel) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) texel(x, y, &img.rgba[(static_cast<size_t>(y) * w + x) * 4]);
    const std::string file = (temp_dir() / "picture.png").string();
    std::string err;
    if (!image_save_png(file, img, err)) {
      ADD_FAILURE() << err;
      return -1;
    }
    return sprite_add(file, 1, false, true, 0, 0);
  }
};

TEST_F(Sprites, AddDrawSaveAndBadFiles) {
  auto dir = temp_dir();
  Image img;
  img.width = 40;
  img.height = 20;
  img.rgba.assign(40 * 20 * 4, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      uint8_t* p = &img.rgba[(y * 40 + x) * 4];
      p[x < 20 ? 0 : 2] = 255;  // left half red, right half blue
      p[3] = 255;
    }
  std::string err;
  ASSERT_TRUE(image_save_png((dir / "two.png").string(), img, err)) << err;
  int spr = sprite_add((dir / "two.png").string(), 1, false, true, 20, 10);
  ASSERT_GE(spr, 0);
  EXPECT_EQ(sprite_get_width(spr), 40);
  frame([&] {
    draw_sprite(spr, 0, 100, 100);                          // origin at its centre
    draw_sprite_ext(spr, 0, 300, 100, -1, 1, 0, c_white, 1);  // mirrored
    draw_sprite_stretched(spr, 0, 500, 100, 80, 40);        // ignores the origin
    draw_sprite_ext(spr, 0, 700, 100, 1, 1, 90, c_white, 1);  // turned a quarter, counter-clockwise
  });
  EXPECT_TRUE(near(canvas(85, 100), kRed));
  EXPECT_TRUE(near(canvas(115, 100), kBlue));
  EXPECT_TRUE(near(canvas(285, 100), kBlue));
  EXPECT_TRUE(near(canvas(520, 120), kRed));
  EXPECT_TRUE(near(canvas(570, 130), kBlue));
  EXPECT_TRUE(near(canvas(700, 115), kRed));   // the left half now points down
  EXPECT_TRUE(near(canvas(700, 85), kBlue));
  // Two frames from a strip.
  int strip = sprite_add((dir / "two.png").string(), 2, false, true, 0, 0);
  EXPECT_EQ(sprite_get_number(strip), 2);
  EXPECT_EQ(sprite_get_width(strip), 20);
  // Saved into the save folder; names that would leave it are refused.
  const std::string bundle = bundle_dir(), save = save_dir();
  set_file_roots((dir / "bundle").string(), dir.string());
  const bool saved = sprite_save(strip, 1, "frame1.png");
  const auto outside = dir.parent_path() / (dir.filename().string() + "-outside.png");
  EXPECT_FALSE(sprite_save(strip, 1, outside.string()));
  EXPECT_FALSE(sprite_save(strip, 1, "../frame1.png"));
  set_file_roots(bundle, save);
  ASSERT_TRUE(saved);
  EXPECT_FALSE(std::filesystem::exists(outside));
  Image back;
  ASSERT_TRUE(image_load((dir / "frame1.png").string(), back, err)) << err;
  EXPECT_EQ(back.width, 20);
  EXPECT_EQ(back.rgba[2], 255);  // blue
  // Missing, corrupt and oversized files give -1.
  std::ofstream(dir / "bad.png") << "not a picture";
  EXPECT_EQ(sprite_add((dir / "missing.png").string(), 1, false, true, 0, 0), -1);
  EXPECT_EQ(sprite_add((dir / "bad.png").string(), 1, false, true, 0, 0), -1);
  Image huge;
  huge.width = kMaxImageSide + 1;
  huge.height = 1;
  huge.rgba.assign(static_cast<size_t>(huge.width) * 4, 255);
  ASSERT_TRUE(image_save_png((dir / "huge.png").string(), huge, err)) << err;
  EXPECT_EQ(sprite_add((dir / "huge.png").string(), 1, false, true, 0, 0), -1);
  sprite_delete(spr);
  EXPECT_FALSE(sprite_exists(spr));
  frame([&] { draw_sprite(spr, 0, 100, 100); });  // a deleted sprite draws nothing
  EXPECT_TRUE(near(canvas(100, 100), {0, 0, 0, 255}));
  sprite_delete(strip);
}

// Frames of different pages whose places do not overlap share one texture: a room that
// draws a small sprite and a large one holds one sheet, a quarter of a page folded over it,
// and each keeps its pixels. Drawn through a shader, a frame comes from its whole page, as
// laid out.
TEST_F(Sprites, ASpriteFromPartOfASurfaceHoldsEachPixelAtItsPlace) {
  // Every pixel its own colour: its column in red, its row in green.
  const int w = 150, h = 200;
  int pic = picture_sprite(w, h, [](int x, int y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(x);
    p[1] = static_cast<uint8_t>(y);
    p[2] = 128;
  });
  ASSERT_GE(pic, 0);
  int surf = surface_create(w, h);
  frame([&] {
    surface_set_target(surf);
    draw_clear_alpha(c_black, 0);
    draw_sprite(pic, 0, 0, 0);
    surface_reset_target();
  });
  struct Case {
    const char* name;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"whole rows", 0, 30, w, 120},
      {"whole rows past the top and bottom", 0, -10, w, 230},
      {"a narrow part, many rows", 10, 5, 50, 150},
      {"past the left and top", -20, -30, 60, 130},
      {"past the right and bottom", 120, 100, 60, 150},
      {"wholly outside", 300, 0, 20, 20},
  };
  const auto dir = temp_dir();
  const std::string bundle = bundle_dir(), save = save_dir();
  set_file_roots((dir / "bundle").string(), dir.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int spr = sprite_create_from_surface(surf, c.x, c.y, c.w, c.h, false, true, 0, 0);
    ASSERT_GE(spr, 0);
    ASSERT_TRUE(sprite_save(spr, 0, "part.png"));
    Image got;
    std::string err;
    ASSERT_TRUE(image_load((dir / "part.png").string(), got, err)) << err;
    ASSERT_EQ(got.width, c.w);
    ASSERT_EQ(got.height, c.h);
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int sx = c.x + x, sy = c.y + y;
        const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
        const uint8_t want[4] = {static_cast<uint8_t>(inside ? sx : 0), static_cast<uint8_t>(inside ? sy : 0),
                                 static_cast<uint8_t>(inside ? 128 : 0), static_cast<uint8_t>(inside ? 255 : 0)};
        wrong += std::memcmp(&got.rgba[(static_cast<size_t>(y) * c.w + x) * 4], want, 4) != 0;
      }
    EXPECT_EQ(wrong, 0);
    sprite_delete(spr);
  }
  set_file_roots(bundle, save);
  surface_free(surf);
}

TEST_F(Sprites, FramesARoomDrawsShareTexturesWherePlacesAreFree) {
  auto dir = temp_dir();
  auto square = [&](const char* name, int side, uint8_t r, uint8_t b) {
    Image img;
    img.width = img.height = side;
    img.rgba.assign(static_cast<size_t>(side) * side * 4, 255);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      img.rgba[i] = r;
      img.rgba[i + 1] = 0;
      img.rgba[i + 2] = b;
    }
    std::string err;
    ASSERT_TRUE(image_save_png((dir / name).string(), img, err)) << err;
  };
  square("small.png", 10, 255, 0);
  square("large.png", 1000, 0, 255);
  std::filesystem::create_directories(dir / "shaders");
  for (const char* f : {"passthrough.vsh", "wave.fsh"})
    std::filesystem::copy_file(std::filesystem::path(MV_SOURCE_DIR) / "assets/shaders" / f, dir / "shaders" / f);
  std::ofstream(dir / "game.json") << R"({"sprites": [
    {"index": 0, "name": "spr_small", "width": 10, "height": 10, "frames": ["small.png"]},
    {"index": 1, "name": "spr_large", "width": 1000, "height": 1000,
     "frames": ["large.png", "large.png", "large.png", "large.png"]},
    {"index": 2, "name": "spr_other", "width": 10, "height": 10, "frames": ["small.png"]}],
    "shaders": [{"index": 0, "name": "shd_wave", "vertex": "shaders/passthrough.vsh",
                 "fragment": "shaders/wave.fsh"}],
    "rooms": []})";
  load_data_folder(dir.string());
  const size_t page = size_t{2048} * 2048 * 4, sheet = page / 4;
  frame([] { draw_sprite(0, 0, 5, 5); });
  EXPECT_EQ(gfx::sprite_texture_bytes(), sheet);
  frame([] {
    draw_sprite(0, 0, 5, 5);
    draw_sprite_ext(1, 3, 100, 100, 0.1, 0.1, 0, c_white, 1);
  });
  EXPECT_EQ(gfx::sprite_texture_bytes(), sheet);
  EXPECT_TRUE(near(canvas(5, 5), {255, 0, 0, 255}));
  EXPECT_TRUE(near(canvas(150, 150), {0, 0, 255, 255}));
  frame([] {
    shader_set(0);
    draw_sprite(0, 0, 5, 5);
    shader_reset();
    draw_sprite(0, 0, 25, 5);
  });
  EXPECT_EQ(gfx::sprite_texture_bytes(), sheet + page);
  EXPECT_TRUE(near(canvas(30, 10), {255, 0, 0, 255}));
}

// A sheet folded over the page samples what the page would: a frame whose place crosses
// the fold's edge across (the second of two 1000 x 1000 frames side by side) and one whose
// place crosses it down (a small frame on the next shelf), drawn scaled and filtered from
// their sheets, and unscaled, give the very pixels they give drawn from their whole page
// (as a repeating texture takes them).
TEST_F(Sprites, FramesOnAFoldedSheetSampleAsTheirPageDoes) {
  auto dir = temp_dir();
  auto picture = [&](const char* name, int side, int alpha_step) {
    Image img;
    img.width = img.height = side;
    img.rgba.resize(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        uint8_t* p = &img.rgba[(static_cast<size_t>(y) * side + x) * 4];
        p[0] = static_cast<uint8_t>(x * 7), p[1] = static_cast<uint8_t>(y * 13);
        p[2] = static_cast<uint8_t>(x + y), p[3] = static_cast<uint8_t>(255 - (x * alpha_step) % 200);
      }
    std::string err;
    ASSERT_TRUE(image_save_png((dir / name).string(), img, err)) << err;
  };
  picture("large.png", 1000, 0);
  picture("small.png", 40, 5);
  std::ofstream(dir / "game.json") << R"({"sprites": [
    {"index": 0, "name": "spr_first", "width": 1000, "height": 1000, "frames": ["large.png"]},
    {"index": 1, "name": "spr_across", "width": 1000, "height": 1000, "frames": ["large.png"]},
    {"index": 2, "name": "spr_down", "width": 40, "height": 40, "frames": ["small.png"]}],
    "rooms": []})";
  load_data_folder(dir.string());
  constexpr int kW = 420, kH = 400;
  auto draw = [] {
    draw_clear(c_black);
    draw_sprite_ext(1, 0, 10.25, 10.5, 0.375, 0.3125, 0, c_white, 1);
    draw_sprite_ext(2, 0, 10.75, 330.25, 1.625, 1.375, 0, c_white, 1);
    draw_sprite(2, 0, 380, 10);  // texel for texel, sampled nearest
  };
  auto shown = [&] {
    std::vector<uint8_t> px(size_t{kW} * kH * 4);
    gfx::backend().flush();
    EXPECT_TRUE(gfx::backend().texture_read(0, 0, 0, kW, kH, px.data()));
    return px;
  };
  frame(draw);
  EXPECT_EQ(gfx::sprite_texture_bytes(), 2 * (size_t{1024} * 1024 * 4));  // the two do not fit one sheet
  const std::vector<uint8_t> folded = shown();
  frame([&] {
    gpu_set_texrepeat(true);
    draw();
    gpu_set_texrepeat(false);
  });
  const std::vector<uint8_t> whole = shown();
  EXPECT_FALSE(near(canvas(200, 150), {0, 0, 0, 255})) << "the frame is drawn";
  size_t differ = 0;
  for (size_t i = 0; i < folded.size(); ++i) differ += folded[i] != whole[i];
  EXPECT_EQ(differ, 0u);
}

// A room's start draws into its surfaces before its first frame begins: those uploads let
// go of what the room before drew first, so the textures stay within their budget (48 MB,
// three frames of 2048 x 2048, each a texture of its own) rather than the new room's
// coming on top of the last room's.
TEST_F(Sprites, ANewRoomsFirstUploadsLetTheLastRoomsTexturesGo) {
  auto dir = temp_dir();
  Image img;
  img.width = img.height = 2048;
  img.rgba.assign(size_t{2048} * 2048 * 4, 255);
  std::string err;
  ASSERT_TRUE(image_save_png((dir / "big.png").string(), img, err)) << err;
  std::ofstream(dir / "game.json") << R"({"sprites": [
    {"index": 0, "name": "spr_a", "width": 2048, "height": 2048,
     "frames": ["big.png", "big.png", "big.png"]},
    {"index": 1, "name": "spr_b", "width": 2048, "height": 2048, "frames": ["big.png"]}],
    "rooms": []})";
  load_data_folder(dir.string());
  static std::array<RoomDef, 2> room{mvtest::make_room(0, "a"), mvtest::make_room(1, "b")};
  static int in_play = 0;
  gfx_set_scene([] {
    static std::array<View, 8> views;
    static const std::array<Camera, 8> cameras{};
    return GfxScene{&room[in_play], 2048, 1152, false, views.data(), cameras.data(), 8};
  });
  const size_t frame_bytes = size_t{2048} * 2048 * 4;
  frame([] {
    for (int f = 0; f < 3; ++f) draw_sprite_ext(0, f, 0, 0, 0.01, 0.01, 0, c_white, 1);
  });
  EXPECT_EQ(gfx::sprite_texture_bytes(), 3 * frame_bytes);
  in_play = 1;
  const int surf = surface_create(16, 16);  // the new room's start, before its first frame
  surface_set_target(surf);
  draw_sprite_ext(1, 0, 0, 0, 0.01, 0.01, 0, c_white, 1);
  surface_reset_target();
  EXPECT_EQ(gfx::sprite_texture_bytes(), 3 * frame_bytes);
  EXPECT_TRUE(near(surface(surf, 5, 5), {255, 255, 255, 255}));
  surface_free(surf);
  gfx_set_scene(nullptr);
}

// Past the budget (48 MB, three sheets), a frame whose place is taken on every sheet takes
// it over on one where the frame there has not been drawn for half a second, rather than
// a fourth sheet; the frame that made way is decoded again when next drawn, and each
// shows its own picture. Frames of 1024 x 1024 lie one to a page, each at the same place,
// and take sheets of a page's size.
TEST_F(Sprites, PastTheBudgetAFrameTakesThePlaceOfOneNotDrawnForAWhile) {
  auto dir = temp_dir();
  const std::array<std::array<uint8_t, 3>, 4> colours{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}}};
  std::string sprites;
  for (int i = 0; i < 4; ++i) {
    Image img;
    img.width = img.height = 1024;
    img.rgba.assign(size_t{1024} * 1024 * 4, 255);
    for (size_t p = 0; p < img.rgba.size(); p += 4) std::copy(colours[i].begin(), colours[i].end(), &img.rgba[p]);
    std::string err;
    ASSERT_TRUE(image_save_png((dir / ("c" + std::to_string(i) + ".png")).string(), img, err)) << err;
  }
  for (int s = 0; s < 16; ++s)  // sprite 4k + j: picture k
    sprites += std::string(s ? "," : "") + R"({"index": )" + std::to_string(s) + R"(, "name": "spr_)" +
               std::to_string(s) + R"(", "width": 1024, "height": 1024, "frames": ["c)" + std::to_string(s / 4) +
               R"(.png"]})";
  std::ofstream(dir / "game.json") << R"({"sprites": [)" << sprites << R"(], "rooms": []})";
  load_data_folder(dir.string());
  const size_t sheet = size_t{2048} * 2048 * 4;
  auto show = [](int spr, int x) { draw_sprite_ext(spr, 0, x, 0, 0.1, 0.1, 0, c_white, 1); };
  frame([&] {
    show(0, 0);
    show(4, 200);
    show(8, 400);
  });
  EXPECT_EQ(gfx::sprite_texture_bytes(), 3 * sheet);
  for (int i = 0; i < 40; ++i) frame([&] { show(8, 400); });
  frame([&] { show(12, 600); });  // sprite 0's place, not drawn for 40 frames
  EXPECT_EQ(gfx::sprite_texture_bytes(), 3 * sheet);
  for (int i = 0; i < 40; ++i) frame([&] { show(8, 400); show(12, 600); });
  frame([&] {
    show(0, 0);  // decoded again, in sprite 4's place
    show(8, 400);
    show(12, 600);
  });
  EXPECT_EQ(gfx::sprite_texture_bytes(), 3 * sheet);
  const std::array<std::pair<int, int>, 3> shown{{{0, 0}, {400, 2}, {600, 3}}};
  for (auto [x, c] : shown)
    EXPECT_TRUE(near(canvas(x + 50, 50), {colours[c][0], colours[c][1], colours[c][2], 255})) << "at x " << x;
}

// A large frame let go of once drawn into a surface that keeps it (a card keeping its
// place's picture) is decoded and uploaded again when next drawn, whole: drawn filtered
// into a surface and copied texel for texel onto the canvas, it looks as it did.
TEST_F(Sprites, ALargeFrameLetGoComesBackWhole) {
  auto dir = temp_dir();
  Image img;
  img.width = 1100;
  img.height = 500;
  img.rgba.assign(size_t{1100} * 500 * 4, 255);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 5);
      p[2] = static_cast<uint8_t>((x ^ y) * 3);
    }
  std::string err;
  ASSERT_TRUE(image_save_png((dir / "place.png").string(), img, err)) << err;
  std::ofstream(dir / "game.json") << R"({"sprites": [
    {"index": 0, "name": "spr_place", "width": 1100, "height": 500, "frames": ["place.png"]}],
    "rooms": []})";
  load_data_folder(dir.string());
  const int surf = surface_create(301, 101);
  struct Shown { std::vector<uint8_t> card, canvas; };
  auto draw = [&] {
    frame([&] {
      surface_set_target(surf);
      draw_clear_alpha(c_black, 1);
      draw_sprite_ext(0, 0, -15, -50, 0.2, 0.2, 0, c_white, 1);
      surface_reset_target();
      draw_clear(c_black);
      draw_sprite(0, 0, 100, 50);
      draw_rectangle(2040, 1140, 2041, 1141, false);  // ends the picture's batch
    });
    Shown s{std::vector<uint8_t>(size_t{301} * 101 * 4), std::vector<uint8_t>(size_t{1100} * 500 * 4)};
    gfx::backend().flush();
    EXPECT_TRUE(gfx::backend().texture_read(gfx::surface_rec(surf)->tex, 0, 0, 301, 101, s.card.data()));
    EXPECT_TRUE(gfx::backend().texture_read(0, 100, 50, 1100, 500, s.canvas.data()));
    return s;
  };
  const size_t bytes = size_t{1100} * 500 * 4;
  const Shown before = draw();
  EXPECT_EQ(gfx::sprite_texture_bytes(), bytes);
  EXPECT_EQ(before.canvas, img.rgba);
  sprite_flush(0);
  EXPECT_EQ(gfx::sprite_texture_bytes(), 0u);
  const Shown after = draw();
  EXPECT_EQ(gfx::sprite_texture_bytes(), bytes);
  EXPECT_EQ(after.card, before.card);
  EXPECT_EQ(after.canvas, img.rgba);
  surface_free(surf);
}

// ---- Shaders ----

class Shaders : public mvtest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    dir_ = temp_dir();
    std::filesystem::create_directories(dir_ / "shaders");
    const std::filesystem::path src = std::filesystem::path(MV_SOURCE_DIR) / "assets/shaders";
    for (const char* f : {"passthrough.vsh", "wave.fsh", "thermal.fsh", "refraction.fsh"})
      std::filesystem::copy_file(src / f, dir_ / "shaders" / f);
    std::ofstream(dir_ / "shaders/tint.fsh") << R"(#version 330 core
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform float u_red;
out vec4 o;
void main() { o = vec4(u_red, 0.0, 1.0 - u_red, 1.0); }
)";
    std::ofstream(dir_ / "shaders/broken.fsh") << "#version 330 core\nvoid main() { nonsense }\n";
    std::ofstream(dir_ / "game.json") << R"({"sprites": [], "shaders": [
      {"index": 0, "name": "shd_thermal", "vertex": "shaders/passthrough.vsh", "fragment": "shaders/thermal.fsh"},
      {"index": 1, "name": "shd_wave", "vertex": "shaders/passthrough.vsh", "fragment": "shaders/wave.fsh"},
      {"index": 2, "name": "shd_refraction", "vertex": "shaders/passthrough.vsh", "fragment": "shaders/refraction.fsh"},
      {"index": 3, "name": "shd_tint", "vertex": "shaders/passthrough.vsh", "fragment": "shaders/tint.fsh"},
      {"index": 4, "name": "shd_broken", "vertex": "shaders/passthrough.vsh", "fragment": "shaders/broken.fsh"}],
      "rooms": []})";
    load_data_folder(dir_.string());
  }
  std::filesystem::path dir_;
};

TEST_F(Shaders, AShaderChangesWhatIsDrawnAndKeepsItsUniforms) {
  int tint = asset_get_index("shd_tint");
  int u = shader_get_uniform(tint, "u_red");
  ASSERT_GE(u, 0);
  frame([&] {
    shader_set(tint);
    shader_set_uniform_f(u, 1.0);
    draw_set_colour(c_white);
    draw_rectangle(0, 0, 100, 100, false);
    shader_reset();
    shader_set_uniform_f(u, 0.0);  // no shader set: ignored
    draw_rectangle(200, 0, 300, 100, false);
    shader_set(tint);  // keeps the value it had
    draw_rectangle(400, 0, 500, 100, false);
    shader_set_uniform_f(u, 0.0);
    draw_rectangle(600, 0, 700, 100, false);
    shader_reset();
  });
  EXPECT_TRUE(near(canvas(50, 50), kRed));
  EXPECT_TRUE(near(canvas(250, 50), kWhite));
  EXPECT_TRUE(near(canvas(450, 50), kRed));
  EXPECT_TRUE(near(canvas(650, 50), kBlue));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(shader_is_compiled(4));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "marivelle: shader 4 (shd_broken) does not compile; drawing without it:\nfragment: "),
            std::string::npos);
  frame([] {
    shader_set(4);  // a shader that does not compile draws as without one
    draw_set_colour(c_white);
    draw_rectangle(0, 0, 100, 100, false);
    shader_reset();
  });
  EXPECT_TRUE(near(canvas(50, 50), kWhite));
}

TEST_F(Shaders, GameShadersCompileAndTheWaveMovesThePicture) {
  for (int s : {0, 1, 2}) EXPECT_TRUE(shader_is_compiled(s)) << "shader " << s;
  // Vertical stripes, 8 pixels wide, drawn through the wave shader with a strong shift.
  int surf = surface_create(256, 256);
  frame([&] {
    surface_set_target(surf);
    draw_clear(c_black);
    draw_set_colour(c_white);
    for (int x = 0; x < 256; x += 16) draw_rectangle(x, 0, x + 8, 256, false);
    surface_reset_target();
  });
  auto draw_through = [&](double distortion) {
    frame([&] {
      shader_set(1);
      shader_set_uniform_f(shader_get_uniform(1, "time"), 0.0);
      shader_set_uniform_f(shader_get_uniform(1, "wave_amount"), 20.0);
      shader_set_uniform_f(shader_get_uniform(1, "wave_distortion"), distortion);
      shader_set_uniform_f(shader_get_uniform(1, "wave_speed"), 2.0);
      draw_set_colour(c_white);
      draw_surface(surf, 0, 0);
      shader_reset();
    });
    std::vector<uint8_t> px(256 * 256 * 4);
    gfx::backend().texture_read(0, 0, 0, 256, 256, px.data());
    return px;
  };
  auto plain = draw_through(0);  // 0: no shift at all
  auto waved = draw_through(40);
  int differ = 0;
  for (size_t i = 0; i < plain.size(); i += 4) differ += std::abs(plain[i] - waved[i]) > 100;
  EXPECT_GT(differ, 256 * 256 / 10);
  EXPECT_TRUE(near(canvas(4, 1), kWhite));  // plain stripes where the shift is nil
  surface_free(surf);
}

TEST_F(Shaders, SamplersTakeSpriteTextures) {
  int refr = asset_get_index("shd_refraction");
  EXPECT_GE(shader_get_sampler_index(refr, "s_normalMap"), 0);
  EXPECT_GE(shader_get_sampler_index(refr, "s_diffuseTex"), 0);
  EXPECT_EQ(sprite_get_texture(-1, 0), -1);
}

// ---- Batching ----

TEST_F(Sprites, OneBatchUntilTheTextureOrBlendChanges) {
  frame([] {});
  int empty = gfx_frame_stats().draw_calls;  // the application surface onto the canvas
  frame([] {
    draw_set_colour(c_white);
    for (int i = 0; i < 50; ++i) draw_rectangle(i * 10, 0, i * 10 + 5, 5, false);
    draw_circle(500, 500, 20, false);
    draw_roundrect(600, 600, 700, 700, false);
  });
  int shapes_only = gfx_frame_stats().draw_calls;
  frame([] {
    draw_set_colour(c_white);
    draw_rectangle(0, 0, 5, 5, false);
    gpu_set_blendmode(bm_add);
    draw_rectangle(0, 0, 5, 5, false);
    gpu_set_blendmode(bm_normal);
    draw_rectangle(0, 0, 5, 5, false);
  });
  int with_blends = gfx_frame_stats().draw_calls;
  EXPECT_EQ(shapes_only - empty, 1);
  EXPECT_EQ(with_blends - empty, 3);
}

// A batch whose every vertex is at zero alpha leaves the picture as it is under normal,
// additive and subtractive blending, so it is not drawn at all; under max blending zero
// alpha still darkens by the colour, so it is drawn.
TEST_F(Sprites, InvisibleBatchesAreSkippedUnlessTheyStillChangeThePicture) {
  frame([] {});
  int empty = gfx_frame_stats().draw_calls;
  struct Case {
    int mode;
    int extra_calls;
  };
  for (Case c : {Case{bm_normal, 0}, Case{bm_add, 0}, Case{bm_subtract, 0}, Case{bm_max, 1}}) {
    frame([&] {
      draw_set_colour(make_colour_rgb(40, 80, 120));
      draw_rectangle(0, 0, 100, 100, false);
      gpu_set_blendmode(c.mode);
      draw_set_colour(c_white);
      draw_set_alpha(0);
      draw_rectangle(0, 0, 100, 100, false);
      draw_set_alpha(1);
      gpu_set_blendmode(bm_normal);
    });
    EXPECT_EQ(gfx_frame_stats().draw_calls - empty, 1 + c.extra_calls) << "blend mode " << c.mode;
    if (c.mode == bm_max) EXPECT_TRUE(near(canvas(50, 50), {0, 0, 0, 255}, 3));  // one minus white
    else EXPECT_TRUE(near(canvas(50, 50), {40, 80, 120, 255})) << "blend mode " << c.mode;
  }
}

// A room's asset layer draws only the pictures that can show: those far out of the view
// cost no triangle, while one that reaches into it (across an edge, or turned into it)
// still shows its part.
TEST_F(Sprites, AssetLayerPicturesOutOfSightCostNothingAndThoseReachingInShow) {
  const int spr = picture_sprite(100, 100, [](int, int, uint8_t*) {});
  ASSERT_GE(spr, 0);
  auto show = [&](std::vector<LayerDef::AssetSprite> pictures) {
    LayerDef layer;
    layer.name = "Assets";
    layer.kind = LayerDef::Kind::assets;
    for (auto& a : pictures) a.sprite = spr;
    layer.sprites = std::move(pictures);
    RoomDef r = mvtest::make_room(0, "r");
    r.background_colour = c_black;
    r.layers.push_back(layer);
    rooms({r}, {0});
    engine().start(0);
    steps(1);
    return gfx_frame_stats().triangles;
  };
  LayerDef::AssetSprite in_view;
  in_view.x = in_view.y = 500;
  const int alone = show({in_view});
  LayerDef::AssetSprite far_right = in_view, far_above = in_view, across = in_view, turned = in_view;
  far_right.x = 5000;
  far_above.y = -3000;
  across.x = -50;  // its right half in the view
  across.y = 300;
  turned.x = -120;  // out of the view unturned; turned by 45 degrees its corner reaches x 21
  turned.y = 800;
  turned.angle = 45;
  EXPECT_EQ(show({in_view, far_right, far_above}), alone);
  EXPECT_EQ(show({in_view, across, turned}), alone + 4);
  EXPECT_TRUE(near(canvas(550, 550), {255, 255, 255, 255}));
  EXPECT_TRUE(near(canvas(20, 350), {255, 255, 255, 255})) << "across the left edge";
  EXPECT_TRUE(near(canvas(8, 800), {255, 255, 255, 255})) << "turned into the view";
  EXPECT_TRUE(near(canvas(8, 700), {0, 0, 0, 255}));
}

// Where a batch of one picture samples only its opaque parts at full alpha, those triangles
// are drawn unblended and the rest blended, in their order: the same picture either way.
// A picture written in strips keeps its opaque strips as one part.
TEST_F(Sprites, OpaquePartsOfAPictureAreDrawnUnblendedAndTheRestBlended) {
  gfx::Backend& b = gfx::backend();
  std::vector<uint8_t> blue(32 * 32 * 4), green(32 * 32 * 4);
  for (size_t i = 0; i < blue.size(); i += 4) {
    blue[i + 2] = blue[i + 3] = 255;
    green[i + 1] = 255;
    green[i + 3] = 128;
  }
  struct Quad {
    float x, u0, u1, v0, v1;
    uint8_t alpha;
  };
  // The draw calls that quads of the texture take.
  auto calls = [&](int tex, const std::vector<Quad>& quads) {
    frame([] {});
    const int empty = gfx_frame_stats().draw_calls;
    frame([&] {
      gfx::Vertex* v = b.triangles(tex, 6 * quads.size());
      for (const Quad& q : quads) {
        const uint32_t c = 0x00ffffffu | (uint32_t{q.alpha} << 24);
        const gfx::Vertex a{q.x, 0, q.u0, q.v0, c}, r{q.x + 32, 0, q.u1, q.v0, c}, d{q.x, 32, q.u0, q.v1, c},
            e{q.x + 32, 32, q.u1, q.v1, c};
        for (const gfx::Vertex& w : {a, r, e, a, e, d}) *v++ = w;
      }
    });
    return gfx_frame_stats().draw_calls - empty;
  };
  const int sheet = b.texture_create_blank(64, 32);
  ASSERT_GT(sheet, 0);
  b.texture_update(sheet, 0, 0, 32, 32, blue.data());
  b.texture_update(sheet, 32, 0, 32, 32, green.data());
  // Quads at x: the blue half, the green half, the blue half at half alpha, the whole, the
  // blue half again (each blue quad keeps half a texel clear of the green). Runs: blue |
  // green, half-alpha blue, the whole | the blue half again.
  EXPECT_EQ(calls(sheet, {{0, 0, 0.4f, 0, 1, 255}, {100, 0.5f, 1, 0, 1, 255}, {200, 0, 0.4f, 0, 1, 128},
                          {300, 0, 1, 0, 1, 255}, {400, 0.1f, 0.4f, 0, 1, 255}}),
            3);
  EXPECT_TRUE(near(canvas(8, 16), {0, 0, 255, 255}));
  EXPECT_TRUE(near(canvas(116, 16), {0, 128, 0, 255}));
  EXPECT_TRUE(near(canvas(216, 16), {0, 0, 128, 255}));
  EXPECT_TRUE(near(canvas(324, 16), {0, 128, 0, 255}));
  EXPECT_TRUE(near(canvas(416, 16), {0, 0, 255, 255}));
  b.texture_delete(sheet);
  // Strips from the top: blue, blue, green. Quads across the two blue strips, the green
  // one, the blue strips again. Runs: blue | green | blue.
  const int strips = b.texture_create_in_strips(32, 96);
  ASSERT_GT(strips, 0);
  b.texture_update(strips, 0, 0, 32, 32, blue.data());
  b.texture_update(strips, 0, 32, 32, 32, blue.data());
  b.texture_update(strips, 0, 64, 32, 32, green.data());
  EXPECT_EQ(calls(strips, {{0, 0, 1, 0, 0.6f, 255}, {100, 0, 1, 0.7f, 1, 255}, {200, 0, 1, 0.05f, 0.6f, 255}}), 3);
  EXPECT_TRUE(near(canvas(16, 16), {0, 0, 255, 255}));
  EXPECT_TRUE(near(canvas(116, 16), {0, 128, 0, 255}));
  EXPECT_TRUE(near(canvas(216, 16), {0, 0, 255, 255}));
  b.texture_delete(strips);
}

// A white picture kept as its alpha alone (a font's page) draws what the same picture in
// four channels draws: tinted, translucent, filtered between texels and scaled.
TEST_F(Sprites, AWhitePictureKeptAsItsAlphaDrawsAsTheWholePicture) {
  gfx::Backend& b = gfx::backend();
  constexpr int kSide = 37;  // rows of an odd length
  std::vector<uint8_t> alpha(kSide * kSide), rgba(kSide * kSide * 4, 255);
  for (int i = 0; i < kSide * kSide; ++i) {
    alpha[i] = static_cast<uint8_t>((i * 53 + i / kSide * 31) % 256);
    rgba[i * 4 + 3] = alpha[i];
  }
  const int whole = b.texture_create(kSide, kSide, rgba.data(), false);
  const int kept = b.coverage_create_from(kSide, kSide, alpha.data());
  ASSERT_GT(whole, 0);
  ASSERT_GT(kept, 0);
  auto shown = [&](int tex) {
    frame([&] {
      draw_clear(make_colour_rgb(20, 90, 160));
      gfx::Vertex* v = b.triangles(tex, 12);
      // Texel for texel at whole pixels, then scaled between pixels and tinted translucent.
      const struct {
        float x, y, w;
        uint32_t c;
      } quads[] = {{4, 4, kSide, 0xffffffffu}, {60.25f, 3.5f, 101.7f, 0xa04080f0u}};
      for (const auto& q : quads) {
        const gfx::Vertex a{q.x, q.y, 0, 0, q.c}, r{q.x + q.w, q.y, 1, 0, q.c}, d{q.x, q.y + q.w, 0, 1, q.c},
            e{q.x + q.w, q.y + q.w, 1, 1, q.c};
        for (const gfx::Vertex& w : {a, r, e, a, e, d}) *v++ = w;
      }
    });
    std::vector<uint8_t> px(size_t{180} * 120 * 4);
    b.flush();
    EXPECT_TRUE(b.texture_read(0, 0, 0, 180, 120, px.data()));
    return px;
  };
  const std::vector<uint8_t> from_whole = shown(whole), from_kept = shown(kept);
  EXPECT_FALSE(near(canvas(100, 50), {20, 90, 160, 255})) << "the picture is drawn";
  size_t differ = 0;
  for (size_t i = 0; i < from_whole.size(); ++i) differ += from_whole[i] != from_kept[i];
  EXPECT_EQ(differ, 0u);
  b.texture_delete(whole);
  b.texture_delete(kept);
}

// A one-colour opaque fill of all of a target writes what a clear of it writes, and hides
// what its batch drew before it: neither costs a pass over the pixels. A fill that leaves a
// pixel, a channel or the old colour showing is drawn as it is.
TEST_F(Sprites, AWholeTargetFillIsAClearOnlyWhereItHidesEverything) {
  const int s = surface_create(100, 60);
  frame([] {});
  const int empty = gfx_frame_stats().draw_calls;
  const Px red{200, 0, 0, 255};
  struct Case {
    const char* what;
    std::function<void()> fill;
    int calls;                         // draw calls for the square and the fill
    Px in_square, in_last_column;      // at (15, 15) and (99, 30)
  };
  const Case cases[] = {
      {"opaque over all", [] { draw_rectangle(0, 0, 100, 60, false); }, 0, {0, 0, 200, 255}, {0, 0, 200, 255}},
      {"a column short", [] { draw_rectangle(0, 0, 98, 60, false); }, 1, {0, 0, 200, 255}, red},
      {"half transparent", [] {
         draw_set_alpha(0.5);
         draw_rectangle(0, 0, 100, 60, false);
         draw_set_alpha(1);
       }, 1, {0, 100, 100, 255}, {100, 0, 100, 255}},
      {"blue channel only", [] {
         gpu_set_colorwriteenable(false, false, true, false);
         draw_rectangle(0, 0, 100, 60, false);
         gpu_set_colorwriteenable(true, true, true, true);
       }, 2, {0, 200, 200, 255}, {200, 0, 200, 255}},
      {"added", [] {
         gpu_set_blendmode(bm_add);
         draw_rectangle(0, 0, 100, 60, false);
         gpu_set_blendmode(bm_normal);
       }, 2, {0, 200, 200, 255}, {200, 0, 200, 255}},
  };
  for (const Case& c : cases) {
    frame([&] {
      surface_set_target(s);
      draw_clear(make_colour_rgb(200, 0, 0));
      draw_set_colour(make_colour_rgb(0, 200, 0));
      draw_rectangle(10, 10, 20, 20, false);
      draw_set_colour(make_colour_rgb(0, 0, 200));
      c.fill();
      surface_reset_target();
    });
    EXPECT_EQ(gfx_frame_stats().draw_calls - empty, c.calls) << c.what;
    EXPECT_TRUE(near(surface(s, 15, 15), c.in_square, 2)) << c.what;
    EXPECT_TRUE(near(surface(s, 99, 30), c.in_last_column, 2)) << c.what;
  }
  surface_free(s);
}

// Nearest sampling stands in for linear filtering only where each pixel centre lands on a
// texel centre; anywhere else (half a pixel off, scaled, turned) the picture stays filtered.
TEST_F(Sprites, FilteringIsKeptWhereverPixelsFallBetweenTexels) {
  auto dir = temp_dir();
  Image img;
  img.width = 2;
  img.height = 1;
  img.rgba = {0, 0, 0, 255, 255, 255, 255, 255};  // black, white
  std::string err;
  ASSERT_TRUE(image_save_png((dir / "bw.png").string(), img, err)) << err;
  int spr = sprite_add((dir / "bw.png").string(), 1, false, true, 0, 0);
  ASSERT_GE(spr, 0);
  frame([&] {
    draw_set_colour(c_white);
    draw_sprite_ext(spr, 0, 100, 100, 1, 1, 0, c_white, 1);    // whole texels
    draw_sprite_ext(spr, 0, 202, 100, -1, 1, 0, c_white, 1);   // mirrored, whole texels
    draw_sprite_ext(spr, 0, 300.5, 100, 1, 1, 0, c_white, 1);  // half a pixel off
    draw_sprite_ext(spr, 0, 400, 100, 4, 1, 0, c_white, 1);    // stretched
  });
  EXPECT_TRUE(near(canvas(100, 100), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(canvas(101, 100), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(near(canvas(200, 100), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(near(canvas(201, 100), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(canvas(301, 100), {128, 128, 128, 255}, 3));  // between the two texels
  EXPECT_TRUE(near(canvas(403, 100), {96, 96, 96, 255}, 8));     // a ramp, not a step
  EXPECT_TRUE(near(canvas(404, 100), {159, 159, 159, 255}, 8));
  sprite_delete(spr);
}

// A copy of a surface that was only cleared is done as a clear; whatever changed the
// surface since (a drawing, pixels from a buffer) must still be copied as it is.
TEST_F(Sprites, CopiesOfClearedSurfacesFollowWhatWasDrawnSince) {
  int a = surface_create(64, 64), b = surface_create(64, 64);
  auto clear_to_red = [&] {
    surface_set_target(a);
    draw_clear(c_red);
    surface_reset_target();
  };
  frame([&] {
    clear_to_red();
    gpu_set_colorwriteenable(false, true, true, true);  // copies ignore the write mask
    surface_copy(b, 0, 0, a);
    gpu_set_colorwriteenable(true, true, true, true);
  });
  EXPECT_TRUE(near(surface(b, 5, 5), kRed));
  frame([&] {
    clear_to_red();
    surface_set_target(a);
    draw_set_colour(c_blue);
    draw_rectangle(0, 0, 10, 10, false);
    surface_reset_target();
    surface_copy(b, 0, 0, a);
  });
  EXPECT_TRUE(near(surface(b, 5, 5), kBlue));
  EXPECT_TRUE(near(surface(b, 40, 40), kRed));
  frame([&] {
    clear_to_red();
    int buf = buffer_create(64 * 64 * 4, buffer_fixed, 1);
    for (int i = 0; i < 64 * 64; ++i) {  // green
      buffer_poke(buf, i * 4, buffer_u8, 0);
      buffer_poke(buf, i * 4 + 1, buffer_u8, 255);
      buffer_poke(buf, i * 4 + 2, buffer_u8, 0);
      buffer_poke(buf, i * 4 + 3, buffer_u8, 255);
    }
    buffer_set_surface(buf, a, 0);
    buffer_delete(buf);
    surface_copy(b, 0, 0, a);
  });
  EXPECT_TRUE(near(surface(b, 40, 40), {0, 255, 0, 255}));
  surface_free(a);
  surface_free(b);
}


// A clear is carried out only when something needs it; whatever comes after it must find
// the surface cleared, and a copy over all of it must win.
// Batches share one vertex buffer until it is full; one larger than the buffer, and the
// batches after it that no longer fit, must still draw their own vertices.
TEST_F(Sprites, BatchesPastTheEndOfTheVertexBufferDrawTheirOwnShapes) {
  for (int f = 0; f < 2; ++f) {
    frame([] {
      draw_clear(c_black);
      draw_set_colour(c_red);
      for (int i = 0; i < 60000; ++i) draw_rectangle(0, 0, 1, 1, false);  // 7 MB of vertices
      gpu_set_blendmode(bm_add);  // a new batch
      draw_set_colour(c_lime);
      draw_rectangle(10, 10, 20, 20, false);
      gpu_set_blendmode(bm_normal);
      draw_set_colour(c_blue);
      draw_rectangle(30, 10, 40, 20, false);
    });
    EXPECT_TRUE(near(canvas(0, 0), kRed)) << "frame " << f;
    EXPECT_TRUE(near(canvas(15, 15), {0, 255, 0, 255})) << "frame " << f;
    EXPECT_TRUE(near(canvas(35, 15), kBlue)) << "frame " << f;
    EXPECT_TRUE(near(canvas(25, 15), {0, 0, 0, 255})) << "frame " << f;
  }
}

TEST_F(Sprites, ClearsWaitForWhatComesAfterThem) {
  const Px kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255};
  int a = surface_create(64, 64), b = surface_create(64, 64), small = surface_create(16, 16);
  auto fill = [](int surf, int colour) {
    surface_set_target(surf);
    draw_clear(colour);
    surface_reset_target();
  };
  frame([&] {
    fill(b, c_yellow);
    fill(small, c_blue);
    fill(a, c_red);
    surface_copy(a, 0, 0, b);  // all of a
    fill(b, c_red);
    surface_copy(b, 8, 8, small);  // part of b
  });
  EXPECT_TRUE(near(surface(a, 5, 5), kYellow));
  EXPECT_TRUE(near(surface(b, 12, 12), kBlue));
  EXPECT_TRUE(near(surface(b, 40, 40), kRed));
  frame([&] {
    fill(a, c_red);
    surface_set_target(a);
    gpu_set_colorwriteenable(false, false, true, false);  // a masked clear adds to it
    draw_clear(c_white);
    gpu_set_colorwriteenable(true, true, true, true);
    surface_reset_target();
    fill(b, c_blue);
    surface_set_target(b);
    draw_surface(a, 0, 0);  // drawn from while its clear is pending
    surface_reset_target();
  });
  EXPECT_TRUE(near(surface(b, 30, 30), kMagenta));
  frame([&] { fill(a, c_lime); });
  EXPECT_TRUE(near(surface(a, 63, 63), {0, 255, 0, 255}));  // read back at once
  surface_free(a);
  surface_free(b);
  surface_free(small);
}
// A large frame of the data folder is read into its texture in strips of rows, never
// whole: drawn, it shows what the same file added whole shows, as does the same frame
// when the start-up worker decoded it whole ahead; a file cut short draws nothing.
TEST_F(Sprites, LargeFramesReadInStripsShowWhatTheWholePictureShows) {
  auto dir = temp_dir();
  Image img;
  img.width = 1100;
  img.height = 300;  // strips of 128 rows: the last one short
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t px[4] = {static_cast<uint8_t>(x * 3 + y), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y),
                             static_cast<uint8_t>(y < 200 ? 255 : x % 256)};  // translucent below
      img.rgba.insert(img.rgba.end(), px, px + 4);
    }
  std::string err;
  ASSERT_TRUE(image_save_png((dir / "pic.png").string(), img, err)) << err;
  std::filesystem::copy_file(dir / "pic.png", dir / "ahead.png");
  std::ifstream in(dir / "pic.png", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
  std::ofstream(dir / "game.json") << R"({"sprites": [
    {"index": 0, "name": "spr_pic", "width": 1100, "height": 300, "frames": ["pic.png"]},
    {"index": 1, "name": "spr_ahead", "width": 1100, "height": 300, "frames": ["ahead.png"]},
    {"index": 2, "name": "spr_cut", "width": 1100, "height": 300, "frames": ["cut.png"]}],
    "rooms": []})";
  load_data_folder(dir.string());
  image_prefetch({(dir / "ahead.png").string()}, {});
  const int whole = sprite_add((dir / "pic.png").string(), 1, false, true, 0, 0);
  ASSERT_GE(whole, 0);
  auto shown = [&](int spr) {
    frame([&] {
      draw_clear(c_black);
      draw_sprite(spr, 0, 0, 0);
      draw_sprite_ext(spr, 0, 0, 400, 1, 1, 0, c_white, 0.5);
    });
    std::vector<uint8_t> px(size_t{1100} * 700 * 4);
    EXPECT_TRUE(gfx::backend().texture_read(0, 0, 0, 1100, 700, px.data()));
    return px;
  };
  const std::vector<uint8_t> expected = shown(whole);
  const size_t at = (size_t{10} * 1100 + 10) * 4;  // texel (10, 10), opaque
  EXPECT_TRUE(near(canvas(10, 10), {img.rgba[at], img.rgba[at + 1], img.rgba[at + 2], 255}));
  EXPECT_TRUE(shown(0) == expected);
  EXPECT_TRUE(shown(1) == expected);
  const std::vector<uint8_t> black = shown(-1);
  EXPECT_TRUE(shown(2) == black);
  sprite_delete(whole);
}

// A large opaque picture drawn untinted at whole pixels is copied texel for texel (the
// renderer's shortcut); anything else about it (a tint, translucency, a place between
// pixels, the view's port) must show as it does when drawn. Frames this large have a
// texture of their own.
TEST_F(Sprites, LargeOpaquePicturesLandTexelForTexelAndStillTakeTintAndAlpha) {
  const int spr = picture_sprite(1100, 500, [](int x, int y, uint8_t* p) {
    p[0] = x < 550 ? 255 : 0;  // left half red, right half blue, the bottom row green
    p[1] = y == 499 ? 255 : 0;
    p[2] = x < 550 || y == 499 ? 0 : 255;
  });
  ASSERT_GE(spr, 0);
  // Each picture alone in its batch, as a backdrop is: a dot between them ends the batch.
  auto dot = [] { draw_rectangle(2040, 1140, 2041, 1141, false); };
  frame([&] {
    draw_clear(c_black);
    draw_sprite(spr, 0, 100, 50);
    dot();
    draw_sprite(spr, 0, -200, 600);  // partly off the canvas
    dot();
  });
  EXPECT_TRUE(near(canvas(100, 50), kRed));
  EXPECT_TRUE(near(canvas(649, 300), kRed));
  EXPECT_TRUE(near(canvas(650, 300), kBlue));
  EXPECT_TRUE(near(canvas(1199, 548), kBlue));
  EXPECT_TRUE(near(canvas(1199, 549), {0, 255, 0, 255}));
  EXPECT_TRUE(near(canvas(1200, 300), {0, 0, 0, 255}));
  EXPECT_TRUE(near(canvas(99, 300), {0, 0, 0, 255}));
  EXPECT_TRUE(near(canvas(349, 700), kRed));   // texel 549 of the row
  EXPECT_TRUE(near(canvas(350, 700), kBlue));  // texel 550
  frame([&] {
    draw_clear(c_black);
    draw_sprite_ext(spr, 0, 0, 0, 1, 1, 0, c_lime, 1);  // tinted: red becomes black
    dot();
    draw_sprite_ext(spr, 0, 948, 0, 1, 1, 0, c_white, 0.5);  // half over black
    dot();
    draw_sprite_ext(spr, 0, 0.5, 600, 1, 1, 0, c_white, 1);  // between pixels: filtered
    dot();
  });
  EXPECT_TRUE(near(canvas(100, 100), {0, 0, 0, 255}));
  EXPECT_TRUE(near(canvas(1000, 100), {128, 0, 0, 255}));
  EXPECT_TRUE(near(canvas(550, 700), {128, 0, 128, 255}));  // the seam, half red, half blue
  sprite_delete(spr);
}

// A clip rectangle, rounded out to whole pixels, holds drawn shapes and the copies that
// stand in for large opaque pictures alike, until it is reset.
TEST_F(Sprites, TheClipRectangleHoldsShapesAndCopies) {
  const int spr = picture_sprite(1100, 500, [](int, int, uint8_t* p) { p[1] = p[2] = 0; });  // red
  ASSERT_GE(spr, 0);
  frame([&] {
    draw_clear(c_black);
    draw_set_clip(300.5, 100, 400, 200);  // pixels 300 to 700, rows 100 to 299
    draw_sprite(spr, 0, 100, 50);
    draw_set_clip(1500, 700, 100, 100);
    draw_rectangle(0, 0, 2048, 1152, false);
    draw_reset_clip();
    draw_rectangle(0, 1100, 10, 1110, false);
  });
  struct Case {
    int x, y;
    Px want;
  } cases[] = {{300, 150, kRed},           {700, 150, kRed},           {500, 100, kRed},
               {500, 299, kRed},           {299, 150, {0, 0, 0, 255}}, {701, 150, {0, 0, 0, 255}},
               {500, 99, {0, 0, 0, 255}},  {500, 300, {0, 0, 0, 255}}, {1550, 750, {255, 255, 255, 255}},
               {1499, 750, {0, 0, 0, 255}}, {1600, 750, {0, 0, 0, 255}}, {5, 1105, {255, 255, 255, 255}}};
  for (const Case& c : cases) EXPECT_TRUE(near(canvas(c.x, c.y), c.want)) << c.x << ", " << c.y;
  sprite_delete(spr);
}

}  // namespace

