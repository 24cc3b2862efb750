// The built sprites against what the code of the board, the onboarding, the credits, the
// widgets and the wheel expects: every index it draws, with the frames and origins that
// its drawing relies on.
#include <gtest/gtest.h>

#include "base/assets.h"
#include "engine/runtime.h"
#include "engine/datafile.h"
#include "support/game_fixture.h"
#include "io/image.h"

namespace {

const std::string kData = std::string(MV_BINARY_DIR) + "/data/";

class Sprites : public mvtest::DataFolderTest {};

constexpr int kAny = -1;

}  // namespace

TEST_F(Sprites, EveryDrawnIndexHasTheShapeItsDrawingNeeds) {
  struct Expect {
    int index;
    const char* role;
    int width, height;  // kAny: any size
    int frames;         // kAny: at least one
    bool centred;       // origin at the centre
  } sprites[] = {
      {34, "round mask", 200, 200, 1, true},
      {8, "default avatar", 200, 200, kAny, true},
      {102, "Javelin", kAny, kAny, kAny, false},
      {59, "Leon", kAny, kAny, kAny, false},
      {138, "Blade", kAny, kAny, kAny, false},
      {31, "column block and level cap", kAny, kAny, 2, false},
      {37, "column base", kAny, kAny, kAny, false},
      {56, "water overlay", kAny, kAny, kAny, false},
      {79, "corner icon", kAny, kAny, kAny, true},
      {81, "wheel icons: bonus, video, question, mini-game", kAny, kAny, 4, true},
      {36, "light rays", kAny, kAny, kAny, true},
      {60, "Venice", kAny, kAny, kAny, false},
      {101, "Chalastra plain", kAny, kAny, kAny, false},
      {77, "Basento plain", kAny, kAny, kAny, false},
      {75, "Ebro delta", kAny, kAny, kAny, false},
      {123, "second logo", kAny, kAny, kAny, false},
      {140, "third logo", kAny, kAny, kAny, false},
      {0, "credits logo", kAny, kAny, kAny, false},
      {104, "credits logo", kAny, kAny, kAny, false},
      {22, "credits logo", kAny, kAny, kAny, false},
      {19, "credits logo", kAny, kAny, kAny, false},
      {106, "tree", kAny, kAny, kAny, false},
      {1, "factory", kAny, kAny, 1, false},
      {5, "round tree", kAny, kAny, 1, false},
      {20, "tab icons: staff, energy, product", kAny, kAny, 3, true},
      {80, "skill star", kAny, kAny, 1, true},
      {124, "vehicles: bike, petrol car, train", kAny, kAny, 3, true},
  };
  for (const auto& e : sprites) {
    SCOPED_TRACE(std::to_string(e.index) + " " + e.role);
    const mv::SpriteAsset* s = mv::sprite_asset(e.index);
    ASSERT_TRUE(s && s->present);
    if (e.width != kAny) {
      EXPECT_EQ(s->width, e.width);
    }
    if (e.height != kAny) {
      EXPECT_EQ(s->height, e.height);
    }
    if (e.frames != kAny) {
      EXPECT_EQ(static_cast<int>(s->frames.size()), e.frames);
    }
    EXPECT_GE(s->frames.size(), 1u);
    if (e.centred) {
      EXPECT_EQ(s->xorigin, s->width / 2);
      EXPECT_EQ(s->yorigin, s->height / 2);
    }
  }
  // The item pictures of the walk's questions and the pop-up's item layout.
  for (int i : {41, 43, 44, 49, 53, 63, 76, 83, 103, 115, 120, 121, 126, 129, 131}) {
    const mv::SpriteAsset* s = mv::sprite_asset(i);
    EXPECT_TRUE(s && s->present) << "item picture " << i;
  }
  // The column pieces are stacked on the same spot, so they share one size and origin.
  for (int i : {37, 56}) {
    EXPECT_EQ(mv::sprite_asset(i)->width, mv::sprite_asset(31)->width) << i;
    EXPECT_EQ(mv::sprite_asset(i)->height, mv::sprite_asset(31)->height) << i;
    EXPECT_EQ(mv::sprite_asset(i)->xorigin, mv::sprite_asset(31)->xorigin) << i;
    EXPECT_EQ(mv::sprite_asset(i)->yorigin, mv::sprite_asset(31)->yorigin) << i;
  }
}

TEST_F(Sprites, RoundMaskCutsACircle) {
  // Drawn in subtractive blending over a picture: opaque where the picture goes.
  mv::Image img;
  std::string err;
  ASSERT_TRUE(mv::image_load(kData + mv::sprite_asset(34)->frames[0], img, err)) << err;
  auto alpha = [&](int x, int y) { return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(100, 100), 0);
  EXPECT_EQ(alpha(100, 5), 0);
  EXPECT_EQ(alpha(5, 100), 0);
  EXPECT_EQ(alpha(0, 0), 255);
  EXPECT_EQ(alpha(199, 199), 255);
  EXPECT_EQ(alpha(15, 15), 255);
}

TEST_F(Sprites, PlacePicturesCoverTheCardsPicture) {
  // A card draws its place at (-15, -50), scale 0.2, onto a 301 x 101 surface; a smaller
  // picture would leave part of the card black.
  for (int i : {60, 101, 77, 75}) {
    const mv::SpriteAsset* s = mv::sprite_asset(i);
    ASSERT_TRUE(s && s->present) << i;
    EXPECT_GE((s->width - s->xorigin) * 0.2 - 15, 301) << i;
    EXPECT_GE((s->height - s->yorigin) * 0.2 - 50, 101) << i;
    EXPECT_LE(s->xorigin, 0) << i;
    EXPECT_LE(s->yorigin, 0) << i;
  }
}

// The factory is drawn mirrored at 0.85 from (1050, 250): its foot stands on the ground line
// at y 850 and its two chimneys are opaque where the smoke comes out, (935, 250) and
// (700, 275).
TEST_F(Sprites, TheFactoryStandsOnTheGroundUnderItsSmoke) {
  const mv::SpriteAsset* s = mv::sprite_asset(1);
  ASSERT_TRUE(s && s->present);
  EXPECT_EQ(s->xorigin, 0);
  EXPECT_EQ(s->yorigin, 0);
  EXPECT_NEAR(250 + 0.85 * s->height, 850, 3);
  mv::Image img;
  std::string err;
  ASSERT_TRUE(mv::image_load(kData + s->frames[0], img, err)) << err;
  auto alpha = [&](double room_x, double room_y) {
    const int x = static_cast<int>((1050 - room_x) / 0.85), y = static_cast<int>((room_y - 250) / 0.85);
    return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3];
  };
  EXPECT_EQ(alpha(935, 252), 255);
  EXPECT_EQ(alpha(700, 277), 255);
  EXPECT_EQ(alpha(800, 849), 255);  // the foot
}

TEST_F(Sprites, TheWalksSpritesFitWhereItsCodeDrawsAndCollides) {
  struct Expect {
    int index;
    const char* role;
    int width, height, xorigin, yorigin;  // kAny: any
    int frames;                           // kAny: at least one
  } sprites[] = {
      // Laid at 64-pixel steps along a block's top and 32-pixel steps down a column.
      {68, "grass tile set", 64, kAny, 0, 0, 9},
      {71, "falling platform's box: one tile", 64, kAny, 0, 0, 1},
      {54, "life icon", kAny, kAny, kAny, kAny, 1},
      {127, "on-screen arrow, turned about its centre", kAny, kAny, kAny, kAny, 1},
      // The figure's collision box stands on its feet; the poses are drawn at 0.15 x 0.12
      // over it, so they share its drawn size and their origin is at the feet too.
      {150, "walk figure's box", 60, 120, 30, 120, 1},
      {64, "figure standing", 400, 1000, 200, 1000, kAny},
      {92, "figure running", 400, 1000, 200, 1000, kAny},
      // The jump's frames 0 to 13 are set and compared by the movement.
      {111, "figure jumping", 400, 1000, 200, 1000, 14},
      {151, "terrain block's tile", 64, 64, 0, 0, 1},
      {152, "checkpoint flag", kAny, kAny, kAny, kAny, 1},
      {153, "extra life", kAny, kAny, kAny, kAny, 1},
      {154, "item's box", kAny, kAny, kAny, kAny, 1},
      {155, "sea, stretched from its top-left corner", kAny, kAny, 0, 0, 1},
  };
  for (const auto& e : sprites) {
    SCOPED_TRACE(std::to_string(e.index) + " " + e.role);
    const mv::SpriteAsset* s = mv::sprite_asset(e.index);
    ASSERT_TRUE(s && s->present);
    for (auto [want, got] : {std::pair{e.width, s->width}, {e.height, s->height},
                             {e.xorigin, s->xorigin}, {e.yorigin, s->yorigin}})
      if (want != kAny) EXPECT_EQ(got, want);
    if (e.frames != kAny) EXPECT_EQ(static_cast<int>(s->frames.size()), e.frames);
    EXPECT_GE(s->frames.size(), 1u);
  }
  // Centred: the icons, the arrow, the extra life and the item's box are turned, scaled
  // or drawn about their position.
  for (int i : {54, 127, 153, 154}) {
    EXPECT_EQ(mv::sprite_asset(i)->xorigin * 2, mv::sprite_asset(i)->width) << i;
    EXPECT_EQ(mv::sprite_asset(i)->yorigin * 2, mv::sprite_asset(i)->height) << i;
  }
  // The boxes the walk collides with cover their whole frame: a block is exactly its
  // tiles, the sea its whole band.
  for (int i : {150, 151, 155, 71}) {
    const mv::SpriteAsset* s = mv::sprite_asset(i);
    EXPECT_EQ(s->bbox_left, 0) << i;
    EXPECT_EQ(s->bbox_top, 0) << i;
    EXPECT_EQ(s->bbox_right, s->width - 1) << i;
    EXPECT_EQ(s->bbox_bottom, s->height - 1) << i;
  }
  // A flag stands on the ground: its origin is on its bottom edge.
  EXPECT_EQ(mv::sprite_asset(152)->yorigin, mv::sprite_asset(152)->height);
}

TEST_F(Sprites, GrassPiecesShowTheStripWhereTheBlockTopLies) {
  // The strip is drawn 16 pixels above a block's top edge: the grass must reach across
  // that line in every top piece, and the column body must be opaque where pieces 32
  // pixels apart meet.
  for (int frame : {0, 1, 2, 6, 7, 8}) {
    mv::Image img;
    std::string err;
    ASSERT_TRUE(mv::image_load(kData + mv::sprite_asset(68)->frames[frame], img, err)) << err;
    auto alpha = [&](int x, int y) { return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3]; };
    EXPECT_EQ(alpha(32, 16), 255) << frame;
    EXPECT_EQ(alpha(32, 24), 255) << frame;
  }
  mv::Image body;
  std::string err;
  ASSERT_TRUE(mv::image_load(kData + mv::sprite_asset(68)->frames[3], body, err)) << err;
  for (int y : {0, 31, 32, 95}) EXPECT_EQ(body.rgba[(static_cast<size_t>(y) * body.width + 32) * 4 + 3], 255) << y;
}
