// Every scrolling piece of the level moves down by the walk's scroll speed on each
// unpaused step, all by the same amount, and stands still while the walk is frozen.
#include <gtest/gtest.h>

#include "level_fixture.h"

using namespace game;

namespace {

class LevelScroll : public ltest::LevelTest {};

TEST_F(LevelScroll, EveryPieceMovesWithTheScrollAndStopsWhilePaused) {
  player(1000, -2000);  // far from every piece
  sea(1088);
  std::vector<mv::Instance*> pieces = {
      &block(100, 200, 3, 1),       &make<CadeObj>(400, 300), &make<Item>(600, 400),
      &make<Checkpoint>(800, 500), &make<Vita>(1200, 600),
  };
  std::vector<double> start;
  for (auto* p : pieces) start.push_back(p->y);

  g().s = 0.75;
  steps(4);
  for (size_t k = 0; k < pieces.size(); ++k)
    EXPECT_DOUBLE_EQ(pieces[k]->y, start[k] + 3) << mv::object_get_name(pieces[k]->object_index);

  g().pausa = 1;
  steps(5);
  for (size_t k = 0; k < pieces.size(); ++k)
    EXPECT_DOUBLE_EQ(pieces[k]->y, start[k] + 3) << mv::object_get_name(pieces[k]->object_index);

  // A speed changed between steps is the one every piece adds.
  g().pausa = 0;
  g().s = 2;
  steps(1);
  for (size_t k = 0; k < pieces.size(); ++k) {
    EXPECT_DOUBLE_EQ(pieces[k]->y, start[k] + 5) << mv::object_get_name(pieces[k]->object_index);
    EXPECT_DOUBLE_EQ(pieces[k]->x, pieces[k]->xstart);  // only y ever scrolls
  }
}

TEST_F(LevelScroll, TheRestorePlacesEveryPieceFromItsStart) {
  player(1000, -2000);
  sea(1088);
  SolidObj& b = block(100, 200, 3, 1);
  CadeObj& c = make<CadeObj>(400, 300);
  Item& i = make<Item>(600, 400);
  Checkpoint& f = make<Checkpoint>(800, 500);
  Vita& v = make<Vita>(1200, 600);
  steps(20);
  level_restore(7, 0);
  EXPECT_DOUBLE_EQ(b.y, 207);
  EXPECT_DOUBLE_EQ(c.y, 307);  // falling platforms go back with the terrain
  EXPECT_DOUBLE_EQ(i.y, 407);
  EXPECT_DOUBLE_EQ(f.y, 507);
  EXPECT_DOUBLE_EQ(v.y, 607);
}

}  // namespace
