// Terrain blocks: the grass strip each draws, chosen by the blocks that touch it.
#include <gtest/gtest.h>

#include <functional>

#include "level_fixture.h"

using namespace game;
using ltest::Piece;

namespace {

class Terrain : public ltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    player(1900, -500);
    g().pausa = 1;  // the blocks keep their places while their drawing is read
  }
  /// The pieces drawn for `b` alone: the others' pieces lie elsewhere or are not drawn.
  std::vector<Piece> pieces_of(const SolidObj& b) {
    std::vector<Piece> out;
    for (const Piece& p : grass_drawn())
      if (p.x >= b.x && p.x < b.x + 64 * b.image_xscale && p.y >= b.y - 16 &&
          p.y < b.y + 64 * b.image_yscale)
        out.push_back(p);
    return out;
  }
};

struct Neighbour {
  double x, y, xs, ys;  // a block placed beside the tested one; its grass is off
};

struct TilingCase {
  const char* what;
  double xs, ys;
  std::vector<Neighbour> around;
  std::vector<ltest::Piece> expected;  // relative to the block at (1000, 500)
};

TEST_F(Terrain, PiecesFollowTheBlockShapeAndItsNeighbours) {
  const TilingCase cases[] = {
      {"single tile", 1, 1, {}, {}},
      {"two tiles wide: plain ends", 2, 1, {}, {{1, 0, -16}, {2, 64, -16}}},
      {"one and a half wide: the right end overlaps the left", 1.5, 1, {}, {{1, 0, -16}, {2, 32, -16}}},
      {"four wide: two middle tiles", 4, 1, {}, {{1, 0, -16}, {0, 64, -16}, {0, 128, -16}, {2, 192, -16}}},
      {"wide and tall: top strip only", 3, 4, {}, {{1, 0, -16}, {0, 64, -16}, {2, 128, -16}}},
      {"column of three", 1, 3, {}, {{4, 0, -16}, {3, 0, 32}, {3, 0, 64}, {3, 0, 96}, {5, 0, 112}}},
      {"column of one and a half: no body", 1, 1.5, {}, {{4, 0, -16}, {5, 0, 16}}},
      {"block above the left corner", 3, 1, {{-32, -64, 1, 1}},
       {{7, 0, -16}, {0, 64, -16}, {2, 128, -16}}},
      {"block above the right corner", 3, 1, {{128, -64, 1, 1}},
       {{1, 0, -16}, {0, 64, -16}, {8, 128, -16}}},
      {"block holding (x + 1, y - 1) only: no cover", 3, 1, {{1, -64, 0.5, 1}},
       {{1, 0, -16}, {0, 64, -16}, {2, 128, -16}}},
      {"block standing on a middle tile", 4, 1, {{64, -64, 1, 1}},
       {{1, 0, -16}, {0, 64, -16}, {6, 64, -16}, {0, 128, -16}, {2, 192, -16}}},
      {"block inside the top row of a middle tile", 4, 1, {{128, 0, 1, 1}},
       {{1, 0, -16}, {0, 64, -16}, {0, 128, -16}, {6, 128, -16}, {2, 192, -16}}},
      {"block just below the top edge at a middle tile", 4, 1, {{64, 1, 1, 1}},
       {{1, 0, -16}, {0, 64, -16}, {6, 64, -16}, {0, 128, -16}, {2, 192, -16}}},
      {"block between two tile columns changes nothing", 4, 1, {{80, -64, 0.5, 1}},
       {{1, 0, -16}, {0, 64, -16}, {0, 128, -16}, {2, 192, -16}}},
  };
  for (const TilingCase& c : cases) {
    SCOPED_TRACE(c.what);
    SolidObj& b = block(1000, 500, c.xs, c.ys);
    std::vector<SolidObj*> others;
    for (const Neighbour& n : c.around) {
      SolidObj& o = block(1000 + n.x, 500 + n.y, n.xs, n.ys);
      o.grass = 0;  // as the level's creation code sets it: only b draws
      others.push_back(&o);
    }
    steps(1);
    std::vector<Piece> expected;
    for (const Piece& p : c.expected) expected.push_back({p.frame, 1000 + p.x, 500 + p.y});
    EXPECT_EQ(pieces_of(b), expected);
    mv::instance_destroy(b.id);
    for (SolidObj* o : others) mv::instance_destroy(o->id);
    steps(1);
  }
}

TEST_F(Terrain, ABlockWithoutGrassDrawsNothingYetCountsAsANeighbour) {
  SolidObj& hidden = block(1000, 436, 1, 1);  // just above the left corner below
  SolidObj& b = block(1000, 500, 3, 1);
  hidden.grass = 0;
  steps(1);
  std::vector<Piece> expected = {{7, 1000, 484}, {0, 1064, 484}, {2, 1128, 484}};
  EXPECT_EQ(grass_drawn(), expected);
  // Any value but 1 hides the strip.
  b.grass = 2;
  steps(1);
  EXPECT_TRUE(grass_drawn().empty());
}

TEST_F(Terrain, FallingPlatformsAreNoNeighboursOfTheTerrain) {
  // A falling platform has no parent: a block's strip does not see it.
  make<CadeObj>(1000, 460);  // its box holds the block's corner point (1000, 499)
  block(1000, 500, 2, 1);
  steps(1);
  std::vector<Piece> expected = {{0, 1000, 444}, {1, 1000, 484}, {2, 1064, 484}};
  EXPECT_EQ(grass_drawn(), expected);
}

TEST_F(Terrain, TheStripFollowsTheNeighboursAsTheyMove) {
  SolidObj& b = block(1000, 500, 3, 1);
  SolidObj& above = block(968, 300, 1, 1);
  above.grass = 0;
  g().pausa = 0;
  steps(1);
  EXPECT_EQ(grass_drawn()[0].frame, 1);
  // The block above comes down on the corner: tested afresh every frame.
  above.y = b.y - 64;
  steps(1);
  EXPECT_EQ(grass_drawn()[0].frame, 7);
}

}  // namespace

namespace {

TEST_F(Terrain, ABlockFarOutOfTheViewDrawsNothing) {
  // The level is many screens tall: only blocks whose pieces can reach the view draw.
  block(1000, -700, 3, 1);
  SolidObj& edge = block(1000, -60, 3, 1);  // its strip hangs into the view's top
  steps(1);
  auto drawn = grass_drawn();
  ASSERT_EQ(drawn.size(), 3u);
  for (const Piece& p : drawn) EXPECT_DOUBLE_EQ(p.y, edge.y - 16);
}

}  // namespace

namespace {

// Pieces out of sight draw nothing, their halos and blend changes included; a piece that
// reaches into the view draws as before.
TEST_F(Terrain, PiecesOutOfSightDrawNothingAndThoseReachingIntoTheViewDraw) {
  struct Case {
    const char* what;
    std::function<void()> place;
    int sprite;
    size_t drawn;
  };
  const Case cases[] = {
      {"a falling tile above the view", [this] { make<CadeObj>(500, -200); }, spr_grass, 0},
      {"a falling tile at the view's top", [this] { make<CadeObj>(500, 10); }, spr_grass, 1},
      {"an item above the view", [this] { make<Item>(500, -400); }, spr_halo, 0},
      {"an item whose halo reaches in", [this] { make<Item>(500, -100); }, spr_halo, 2},
      {"a life above the view", [this] { make<Vita>(500, -400); }, spr_halo, 0},
      {"a life whose halo reaches in", [this] { make<Vita>(500, -100); }, spr_halo, 2},
      // From -3000 to 840: the head and the body pieces above y -96 lie out of sight; the
      // body pieces from -88 down and the foot reach into it.
      {"a column reaching far above", [this] { block(1000, -3000, 1, 60); }, spr_grass, 28},
  };
  for (const Case& c : cases) {
    for (int obj : {cade_obj, item, vita, solid_obj}) mv::instance_destroy(obj);
    steps(1);
    c.place();
    steps(1);
    const auto drawn = sprites_drawn(c.sprite);
    EXPECT_EQ(drawn.size(), c.drawn) << c.what;
    for (const mv::DrawRecord& r : drawn) EXPECT_GT(r.y + 300, 0) << c.what;
  }
}

}  // namespace
