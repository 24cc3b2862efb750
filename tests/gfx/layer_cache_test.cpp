// The layer cache over a fake backend: which layers it keeps as a picture, what it hands
// on in their place, and when it draws them again.
#include <gtest/gtest.h>

#include <algorithm>

#include "backend_log.h"
#include "gfx/layer_cache.h"

using namespace mv;
using gfx::LayerCache;
using namespace backendlog;

namespace {

constexpr int kPicture = 9;  // what the fake backend gives every texture made
constexpr int kSprite = 7;

using Draw = std::function<void(Backend&)>;

// The still layer of most cases: the surface cleared whole, a sprite and a rectangle of
// `colour` on it.
Draw still(uint32_t colour) {
  return [colour](Backend& b) {
    b.set_view(view_of(kSurface, 64, 64));
    b.clear(0xff000000);
    rect(b, kSprite, 2, 2, 0xffffffff);
    rect(b, 0, 10, 10, colour);
  };
}

struct Cached {
  Log* log;
  LayerCache c;
  int moving = 0;
  Cached() : Cached(std::make_unique<Log>()) {}
  explicit Cached(std::unique_ptr<Log> l) : log(l.get()), c(std::move(l)) {}

  // A frame: the layer, a mark, a rectangle that moves each frame, `after`, and the
  // surface copied onto the canvas. Returns the calls the fake backend got.
  std::vector<std::string> frame(const Draw& layer, const Draw& after = nullptr, bool mark = true) {
    const size_t from = log->calls.size();
    c.begin_frame();
    c.set_blend(bm_normal);
    layer(c);
    if (mark) c.layer_mark();
    rect(c, 0, static_cast<float>(moving++), 20, 0xffffffff);
    if (after) after(c);
    c.set_view(view_of(0, 2048, 1152));
    c.texture_copy(0, 0, 0, kSurface, 0, 0, 64, 64);
    c.flush();
    c.end_frame();
    return {log->calls.begin() + static_cast<long>(from), log->calls.end()};
  }
};

bool has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}
long count(const std::vector<std::string>& calls, const std::string& call) {
  return std::count(calls.begin(), calls.end(), call);
}

const std::string kCopyPicture = "copy 5 0 0 9 0 0 64 64";
const std::string kLayerSprite = "triangles 7 6";

// The calls from the picture's copy (whole or in part) over the surface on, or none.
std::vector<std::string> from_copy(const std::vector<std::string>& calls) {
  auto at = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("copy 5 ", 0) == 0; });
  return {at, calls.end()};
}

TEST(LayerCache, StillLayerIsCopiedFromItsPictureOnceTwoFramesDrewIt) {
  Cached u;
  // The first frame marks; the second holds its layer back and hands it on; the third
  // draws the same layer and keeps its picture.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(has(u.frame(still(0xff0000ff)), kLayerSprite)) << "frame " << i;
  auto third = u.frame(still(0xff0000ff));
  EXPECT_TRUE(has(third, kLayerSprite));
  EXPECT_TRUE(has(third, "create 64 64 1"));
  EXPECT_TRUE(has(third, "copy 9 0 0 5 0 0 64 64"));
  EXPECT_EQ(u.c.counts().composed, 1);
  // Now the layer is the picture: no clear, no sprite, one rectangle (the moving one).
  // The surface held the picture but for the last frame's moving rectangle (at x 2 to
  // 12, y 20 to 30): only that part is copied back, a pixel wider on every side.
  auto fourth = u.frame(still(0xff0000ff));
  EXPECT_TRUE(has(fourth, "copy 5 1 19 9 1 19 12 12"));
  EXPECT_FALSE(has(fourth, kLayerSprite));
  EXPECT_FALSE(has(fourth, "clear 4278190080"));
  EXPECT_EQ(count(fourth, "triangles 0 6"), 1);
  EXPECT_EQ(u.c.counts().reused, 1);
  // A changed layer is drawn, then kept again once it repeats.
  EXPECT_TRUE(has(u.frame(still(0xff00ff00)), kLayerSprite));
  EXPECT_TRUE(has(u.frame(still(0xff00ff00)), kLayerSprite));
  EXPECT_FALSE(from_copy(u.frame(still(0xff00ff00))).empty());
  EXPECT_EQ(u.c.counts().composed, 2);
  EXPECT_EQ(u.c.counts().reused, 2);
  // A frame that marks nothing lets the picture go; marking again starts over.
  auto unmarked = u.frame(still(0xff00ff00), nullptr, false);
  EXPECT_TRUE(has(unmarked, kLayerSprite));
  EXPECT_TRUE(has(unmarked, "delete 9"));
  EXPECT_TRUE(has(u.frame(still(0xff00ff00)), kLayerSprite));
  EXPECT_TRUE(has(u.frame(still(0xff00ff00)), kLayerSprite));
  EXPECT_TRUE(has(u.frame(still(0xff00ff00)), kLayerSprite));
  EXPECT_FALSE(from_copy(u.frame(still(0xff00ff00))).empty());
  // Whatever covers more of the surface after the mark is copied back in the next frame:
  // a clear of it all, a copy over part of it.
  u.frame(still(0xff00ff00), [](Backend& b) { b.clear(0xff123456); });
  EXPECT_TRUE(has(u.frame(still(0xff00ff00)), kCopyPicture));
  // Parts drawn over apart are copied back each on its own, parts that meet as one.
  const int m = u.moving;  // that frame's moving rectangle: x m to m + 10, y 20 to 30
  ASSERT_LT(m + 11, 40);
  u.frame(still(0xff00ff00), [](Backend& b) { b.texture_copy(kSurface, 40, 8, kSprite, 0, 0, 16, 4); });
  auto apart = u.frame(still(0xff00ff00));
  const std::string rect_part = "copy 5 " + std::to_string(m - 1) + " 19 9 " + std::to_string(m - 1) + " 19 12 12";
  EXPECT_TRUE(has(apart, rect_part)) << rect_part;
  EXPECT_TRUE(has(apart, "copy 5 40 8 9 40 8 16 4"));
  const int n = u.moving;  // the next frame's rectangle, met by a copy reaching y 22
  u.frame(still(0xff00ff00), [n](Backend& b) { b.texture_copy(kSurface, n + 5, 8, kSprite, 0, 0, 16, 14); });
  const std::string joined = "copy 5 " + std::to_string(n - 1) + " 8 9 " + std::to_string(n - 1) + " 8 22 23";
  EXPECT_TRUE(has(u.frame(still(0xff00ff00)), joined)) << joined;
}

// Triangles drawn over the picture at zero alpha, under a blend mode that then leaves
// the target as it is and through a built-in program, change no pixel (the OpenGL
// backend does not draw them): the next copy restores only the moving rectangle. Under
// max blending, through a game shader or with any vertex seen, they are restored.
TEST(LayerCache, TrianglesThatShowNothingNeedNoRestoring) {
  struct Case {
    const char* what;
    int blend, shader;
    uint32_t first_vertex;  // the others at zero alpha
    bool restored;
  };
  const Case cases[] = {
      {"normal", bm_normal, 0, 0x00ffffff, false},
      {"additive", bm_add, 0, 0x00ffffff, false},
      {"subtractive", bm_subtract, 0, 0x00000000, false},
      {"max", bm_max, 0, 0x00ffffff, true},
      {"a game shader", bm_normal, 3, 0x00ffffff, true},
      {"one vertex seen", bm_normal, 0, 0x01ffffff, true},
  };
  for (const Case& c : cases) {
    Cached u;
    for (int i = 0; i < 4; ++i) u.frame(still(0xff0000ff));
    ASSERT_EQ(u.c.counts().reused, 1) << c.what;
    const int m = u.moving;  // this frame's moving rectangle: x m to m + 10, y 20 to 30
    u.frame(still(0xff0000ff), [&](Backend& b) {
      b.set_view(view_of(kSurface, 64, 64));
      b.set_blend(c.blend);
      b.set_shader(c.shader);
      Vertex* v = b.triangles(0, 3);
      v[0] = {40, 40, -1, -1, c.first_vertex};
      v[1] = {50, 40, -1, -1, 0x00ffffff};
      v[2] = {50, 50, -1, -1, 0x00ffffff};
      b.set_shader(0);
      b.set_blend(bm_normal);
    });
    const std::string moving = "copy 5 " + std::to_string(m - 1) + " 19 9 " + std::to_string(m - 1) + " 19 12 12";
    const auto next = u.frame(still(0xff0000ff));
    EXPECT_TRUE(has(next, moving)) << c.what;
    EXPECT_EQ(has(next, "copy 5 39 39 9 39 39 12 12"), c.restored) << c.what;
  }
}

TEST(LayerCache, ReusedLayerHandsOnTheStateItLeaves) {
  Cached u;
  auto layer = [](Backend& b) {
    b.set_colour_mask(true, true, true, true);  // as a frame begins, before its clear
    still(0xff0000ff)(b);
    b.set_shader(3);
    float v[2] = {0.5f, 2};
    b.uniform_f(4, 2, v);
    b.sampler_texture(1, kSprite);
    b.set_blend(bm_add);
    b.set_colour_mask(true, true, true, false);
  };
  for (int i = 0; i < 3; ++i) u.frame(layer);
  EXPECT_FALSE(from_copy(u.frame(layer)).empty());
  u.frame(still(0xff0000ff));  // a different layer, and a frame that starts in its state
  for (int i = 0; i < 3; ++i) u.frame(layer);
  auto reused = from_copy(u.frame(layer));
  ASSERT_FALSE(reused.empty());
  // After the picture, the calls that set the state, in order, then the moving rectangle.
  auto at = reused.begin();
  const std::vector<std::string> want = {
      "blend 0",     "mask 1 1 1 1", "view 5 0 0 64 64 0 0 64 64", "shader 3",     "uniform 4 2 0.5 2",
      "sampler 1 7", "blend 1",      "mask 1 1 1 0",               "triangles 0 6"};
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 1 + static_cast<long>(want.size())), want);
}

TEST(LayerCache, LayerIsDrawnAgainOnceATextureItReadsChanges) {
  struct Case {
    const char* what;
    Draw change;  // after the mark
  };
  const uint8_t px[4] = {1, 2, 3, 4};
  const Case cases[] = {
      {"the sprite's page updated", [&](Backend& b) { b.texture_update(kSprite, 0, 0, 1, 1, px); }},
      {"drawn on", [](Backend& b) {
         b.set_view(view_of(kSprite, 16, 16));
         rect(b, 0, 0, 0, 0xff00ff00);
       }},
      {"cleared", [](Backend& b) {
         b.set_view(view_of(kSprite, 16, 16));
         b.clear(0);
       }},
      {"copied over", [](Backend& b) { b.texture_copy(kSprite, 0, 0, kSurface, 0, 0, 16, 16); }},
      {"deleted", [](Backend& b) { b.texture_delete(kSprite); }},
  };
  for (const Case& c : cases) {
    Cached u;
    for (int i = 0; i < 4; ++i) u.frame(still(0xff0000ff));
    ASSERT_EQ(u.c.counts().reused, 1) << c.what;
    u.frame(still(0xff0000ff), c.change);  // the change comes after this frame's layer
    EXPECT_TRUE(has(u.frame(still(0xff0000ff)), kLayerSprite)) << c.what;
    EXPECT_EQ(u.c.counts().reused, 2) << c.what;
  }
}

TEST(LayerCache, LayerThatOwesSomethingToWhatItsTargetHeldIsAlwaysDrawn) {
  struct Case {
    const char* what;
    Draw layer;
  };
  const Case cases[] = {
      {"not cleared first",
       [](Backend& b) {
         b.set_view(view_of(kSurface, 64, 64));
         rect(b, 0, 10, 10, 0xff0000ff);
       }},
      {"cleared through a colour mask",
       [](Backend& b) {
         b.set_view(view_of(kSurface, 64, 64));
         b.set_colour_mask(true, true, true, false);
         b.clear(0);
         b.set_colour_mask(true, true, true, true);
         rect(b, 0, 10, 10, 0xff0000ff);
       }},
      {"reading its own target",
       [](Backend& b) {
         still(0xff0000ff)(b);
         rect(b, kSurface, 20, 20, 0xffffffff);
       }},
      {"drawing on a second target",
       [](Backend& b) {
         b.set_view(view_of(kSprite, 16, 16));
         b.clear(0);
         still(0xff0000ff)(b);
       }},
      {"on the canvas",
       [](Backend& b) {
         b.set_view(view_of(0, 2048, 1152));
         b.clear(0xff000000);
         rect(b, 0, 10, 10, 0xff0000ff);
       }},
  };
  for (const Case& c : cases) {
    Cached u;
    for (int i = 0; i < 6; ++i) u.frame(c.layer);
    EXPECT_EQ(u.c.counts().composed, 0) << c.what;
    EXPECT_EQ(u.c.counts().reused, 0) << c.what;
  }
}

TEST(LayerCache, CallThatCannotWaitHandsOnTheHeldLayerFirst) {
  Cached u;
  u.frame(still(0xff0000ff));
  auto calls = u.frame([](Backend& b) {
    still(0xff0000ff)(b);
    b.texture_create(8, 8, nullptr, false);  // a sprite's page made in the middle of the layer
    rect(b, 0, 30, 30, 0xff00ff00);
  });
  auto made = std::find(calls.begin(), calls.end(), "create 8 8 0");
  ASSERT_NE(made, calls.end());
  EXPECT_NE(std::find(calls.begin(), made, kLayerSprite), made) << "the layer before the page";
  EXPECT_NE(std::find(made, calls.end(), "triangles 0 6"), calls.end());
  // Turned off, it hands every layer on as drawn.
  Cached off;
  off.c.set_enabled(false);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(has(off.frame(still(0xff0000ff)), kLayerSprite));
  EXPECT_EQ(off.c.counts().reused, 0);
}

}  // namespace

namespace {

constexpr int kGlyphs = 8;  // the page a piece draws from

// A piece drawn after the moving rectangle: a rectangle of `colour` at (x, y) from the
// glyph page.
Draw piece(uint32_t colour, float x = 40, float y = 40) {
  return [=](Backend& b) {
    b.piece_begin();
    rect(b, kGlyphs, x, y, colour);
    b.piece_end();
  };
}

const std::string kPieceDrawn = "triangles 8 6";

// Over the picture, a piece is drawn and kept the first time (its box, a pixel wider, 39
// to 51, copied into a texture of its own), copied back while drawn the same, and drawn
// and kept anew once it changes; each kept piece comes back when drawn again.
TEST(LayerCache, PieceOverThePictureIsCopiedWhileItIsDrawnTheSame) {
  auto log = std::make_unique<Log>();
  log->number_each = true;
  Cached u(std::move(log));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(has(u.frame(still(0xff0000ff), piece(0xffffffff)), kPieceDrawn)) << i;
  ASSERT_EQ(u.c.counts().composed, 1);
  auto kept = u.frame(still(0xff0000ff), piece(0xffffffff));
  EXPECT_TRUE(has(kept, kPieceDrawn));
  EXPECT_TRUE(has(kept, "create 12 12 1"));
  EXPECT_TRUE(has(kept, "copy 10 0 0 5 39 39 12 12"));
  struct Step {
    const char* what;
    Draw after;
    std::string copy;  // of the piece's pixels onto the surface ("": it is drawn)
  };
  const Step steps[] = {
      {"the same", piece(0xffffffff), "copy 5 39 39 10 0 0 12 12"},
      {"the same again", piece(0xffffffff), "copy 5 39 39 10 0 0 12 12"},
      {"another colour", piece(0xff00ff00), ""},
      {"that colour again", piece(0xff00ff00), "copy 5 39 39 11 0 0 12 12"},
      {"the first colour", piece(0xffffffff), "copy 5 39 39 10 0 0 12 12"},
      {"the first colour after its page changed",
       [](Backend& b) {
         const uint8_t px[4] = {1, 2, 3, 4};
         b.texture_update(kGlyphs, 0, 0, 1, 1, px);
         piece(0xffffffff)(b);
       },
       ""},
  };
  for (const Step& s : steps) {
    auto calls = u.frame(still(0xff0000ff), s.after);
    EXPECT_EQ(has(calls, kPieceDrawn), s.copy.empty()) << s.what;
    if (!s.copy.empty()) {
      EXPECT_TRUE(has(calls, s.copy)) << s.what;
    }
    // What the last frame's piece left is restored from the picture first.
    EXPECT_TRUE(has(calls, "copy 5 39 39 9 39 39 12 12")) << s.what;
  }
  EXPECT_EQ(u.c.counts().pieces_copied, 4);
}

// A piece is drawn as made, and never kept, where its pixels could owe something to what
// else the frame drew: over something drawn since the mark, before the layer is copied
// from its picture, on a second target, or reading its own target.
TEST(LayerCache, PieceIsDrawnAsMadeWhereItsPixelsMayDiffer) {
  struct Case {
    const char* what;
    Draw after;
    bool copy_picture;  // frames copy the layer's picture
  };
  const Case cases[] = {
      {"over the moving rectangle", piece(0xffffffff, 5, 25), true},
      {"with no mark", piece(0xffffffff), false},
      {"on a second target",
       [](Backend& b) {
         b.piece_begin();
         rect(b, kGlyphs, 40, 40, 0xffffffff);
         b.set_view(view_of(6, 16, 16));  // a target nothing reads
         rect(b, 0, 0, 0, 0xffffffff);
         b.set_view(view_of(kSurface, 64, 64));
         b.piece_end();
       },
       true},
      {"reading its own target",
       [](Backend& b) {
         b.piece_begin();
         rect(b, kSurface, 40, 40, 0xffffffff);
         b.piece_end();
       },
       true},
  };
  for (const Case& c : cases) {
    Cached u;
    const bool mark = c.copy_picture;
    for (int i = 0; i < 8; ++i) {
      auto calls = u.frame(still(0xff0000ff), c.after, mark);
      EXPECT_FALSE(has(calls, "copy 5 39 39 9 0 0 12 12")) << c.what << ", frame " << i;
    }
    EXPECT_EQ(u.c.counts().reused > 0, c.copy_picture) << c.what;
    EXPECT_EQ(u.c.counts().pieces_kept, 0) << c.what;
    EXPECT_EQ(u.c.counts().pieces_copied, 0) << c.what;
  }
}

}  // namespace
