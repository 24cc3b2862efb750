// The played level with the real figure and the real run: a player who fetches each item,
// answers it as it deserves, keeps above the sea and jumps from row to row reaches 2100.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "game/walk/platform_player.h"
#include "game/walk/item.h"
#include "game/walk/solid_obj.h"
#include "game/walk/water.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "game/widgets/texts.h"
#include "platform/input.h"
#include "support/game_fixture.h"

using namespace game;
namespace t = game::texts;

namespace {

/// The block the figure stands on, or nullptr.
SolidObj* under(const PlatformPlayer& p) {
  SolidObj* found = nullptr;
  mv::each<SolidObj>([&](SolidObj& b) {
    if (b.image_xscale > 1 && p.x >= b.x && p.x < b.x + 64 * b.image_xscale &&
        std::abs(b.y - p.y) < 3)
      found = &b;
  });
  return found;
}

/// A short platform of the middle column: it starts right of the left column's reach and
/// ends before the right column's.
bool in_middle(const SolidObj& b) { return b.x >= 900 && b.x + 64 * b.image_xscale <= 1300; }

/// The nearest block of the row above `from`; with `middle`, the middle column's where
/// the row has one.
SolidObj* next_up(const SolidObj& from, double x, bool middle = false) {
  SolidObj* best = nullptr;
  bool best_middle = false;
  mv::each<SolidObj>([&](SolidObj& b) {
    const double rise = from.y - b.y;
    if (b.image_xscale <= 1 || rise < 150 || rise > 250) return;
    const bool mid_column = middle && in_middle(b);
    const double mid = b.x + 32 * b.image_xscale;
    if (!best || mid_column > best_middle ||
        (mid_column == best_middle &&
         std::abs(mid - x) < std::abs(best->x + 32 * best->image_xscale - x))) {
      best = &b;
      best_middle = mid_column;
    }
  });
  return best;
}

class WalkPlay : public mvtest::GameTest {
 protected:
  /// Holds exactly the keys wanted this step.
  void keys(bool left, bool right, bool up) {
    auto set = [&](int key, bool& held, bool want) {
      if (held != want) (want ? key_down(key) : key_up(key));
      held = want;
    };
    set(mv::vk_left, left_, left);
    set(mv::vk_right, right_, right);
    set(mv::vk_up, up_, up);
  }
  /// Plays with the real figure until the run ends or `done` holds: fetches each item
  /// over a platform it stands on, answers it as it deserves and jumps to the nearest
  /// block of the row above (with `middle`, the middle column's where there is one).
  void play(bool middle, const std::function<bool()>& done = [] { return false; }) {
    PlatformPlayer& p = *first<PlatformPlayer>();
    const double start_top = p.ystart;  // the start ground's top
    SolidObj* target = nullptr;
    int towards = 0;  // -1 left, 1 right
    for (int n = 0; n < 20000 && mv::num_eq(p.run_end, 0) && !done(); ++n) {
      if (first<PopUp>()) {
        keys(false, false, false);
        if (n % 4 == 0) {
          // A question is answered as the item deserves.
          const Item* asked = nullptr;
          mv::each<Item>([&](Item& i) {
            if (mv::instance_exists(i.pop) && mv::num_eq(i.x, -9999)) asked = &i;
          });
          Tasto* answer = active_button(asked && mv::num_eq(asked->positive, 0) ? t::kNo : t::kYes);
          if (answer) click_button(*answer);
          else if (Tasto* ok = active_button(t::kOk)) click_button(*ok);
        }
        step();
        continue;
      }
      SolidObj* on = under(p);
      const double sea = first<Water>()->y;
      if (on && mv::num_eq(p.contact, 1) && p.y < std::min(500.0, sea - 150)) {
        keys(false, false, false);  // high enough: let the level come down
      } else if (on && mv::num_eq(p.contact, 1)) {
        // The rows below have come down with the level: measure against their start.
        climbed = std::max(climbed, std::round((start_top - on->ystart) / 200));
        if (in_middle(*on)) stood_on_middle.insert(on);
        target = next_up(*on, p.x, middle);
        if (!target) break;
        // Take off from the edge that faces the target, or from beside a target overhead,
        // and steer towards it through the jump.
        const double cx0 = on->x + 25, cx1 = on->x + 64 * on->image_xscale - 25;
        const double tx0 = target->x, tx1 = target->x + 64 * target->image_xscale;
        double takeoff;
        if (tx0 >= cx1) {
          takeoff = cx1;
          towards = 1;
        } else if (tx1 <= cx0) {
          takeoff = cx0;
          towards = -1;
        } else if (tx0 - 45 >= cx0) {
          takeoff = tx0 - 45;
          towards = 1;
        } else {
          takeoff = tx1 + 45;
          towards = -1;
        }
        // An item standing over this platform is fetched first.
        mv::each<Item>([&](Item& i) {
          if (i.x >= on->x && i.x < on->x + 64 * on->image_xscale && std::abs(on->y - i.y - 70) < 10)
            takeoff = i.x;
        });
        if (std::abs(p.x - takeoff) > 4)
          keys(p.x > takeoff, p.x < takeoff, false);
        else
          keys(towards < 0, towards > 0, true);
      } else {
        keys(towards < 0, towards > 0, true);  // the whole jump, steering to the target
      }
      step();
    }
  }
  /// Rows from the start ground to the highest platform stood on; the middle column's
  /// platforms stood on.
  double climbed = 0;
  std::set<const SolidObj*> stood_on_middle;
  bool left_ = false, right_ = false, up_ = false;
};

TEST_F(WalkPlay, APlayerWhoClimbsAndAnswersWellReaches2100) {
  start(rm_walk);
  PlatformPlayer& p = *first<PlatformPlayer>();
  play(false);
  // The year 2100 is reached with lives to spare, every item on the way asked and answered
  // right, and the sea kept low.
  EXPECT_DOUBLE_EQ(p.run_end, 1);
  EXPECT_DOUBLE_EQ(p._current_year, 2100);
  EXPECT_GE(g().life, 3);
  EXPECT_GE(climbed, 40);
  int asked = 0;
  for (Item* i : all<Item>()) asked += mv::num_gt(i->time_preso, 0);
  EXPECT_EQ(asked, 14);
  EXPECT_DOUBLE_EQ(g().challenge, 1);
  EXPECT_LE(g().challenge_result, 3);
}

TEST_F(WalkPlay, ThePlatformsOfTheMiddleAreClimbedFromTheRightColumn) {
  // A player who starts under the right column and takes each middle platform on the way
  // stands on every one of the first stretch's and climbs back into the right column
  // above it, with no life lost.
  start(rm_walk);
  PlatformPlayer& p = *first<PlatformPlayer>();
  p.x = 1400;
  const double lives = g().life;
  std::set<const SolidObj*> first_stretch;
  mv::each<SolidObj>([&](SolidObj& b) {
    const double row = std::round((p.ystart - b.ystart) / 200);
    if (in_middle(b) && b.image_xscale > 1 && row <= 4) first_stretch.insert(&b);
  });
  ASSERT_EQ(first_stretch.size(), 2u);
  play(true, [&] { return climbed >= 4; });
  EXPECT_EQ(climbed, 4);
  EXPECT_EQ(stood_on_middle, first_stretch);
  EXPECT_DOUBLE_EQ(g().life, lives);
}

}  // namespace
