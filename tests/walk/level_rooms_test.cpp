// The walk's rooms on the real data folder: every creation-code key they name is the
// game's, the played level sets up what its code says, and its layout can be climbed
// to the year 2100 past every item, flag and extra life.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/object.h"
#include "game/walk/cade_obj.h"
#include "game/walk/item.h"
#include "game/walk/solid_obj.h"
#include "game/walk/vita.h"
#include "support/game_fixture.h"

using namespace game;

namespace {

constexpr int rm_walk5 = 2, rm_walk4 = 3;  // the levels nothing enters

class WalkRooms : public mvtest::GameTest {
 protected:
  const mv::RoomDef& def(int index) {
    const mv::RoomDef* r = engine().room_def(index);
    if (!r) ADD_FAILURE() << "no room " << index;
    return *r;
  }
  /// The placed instances of a room that carry creation code, in the level's order.
  std::vector<std::pair<int, std::string>> coded(int index) {
    std::vector<std::pair<int, std::string>> out;
    for (const mv::LayerDef& l : def(index).layers)
      for (const mv::PlacedInstance& p : l.instances)
        if (!p.creation_code.empty()) out.emplace_back(p.object, p.creation_code);
    return out;
  }
};

TEST_F(WalkRooms, EveryKeyAndObjectTheWalkRoomsNameIsRegistered) {
  for (int index : {rm_walk, rm_walk5, rm_walk4}) {
    const mv::RoomDef& r = def(index);
    SCOPED_TRACE(r.name);
    if (!r.creation_code.empty()) EXPECT_NE(mv::creation_code(r.creation_code), nullptr);
    int players = 0, seas = 0;
    for (const mv::LayerDef& l : r.layers)
      for (const mv::PlacedInstance& p : l.instances) {
        EXPECT_NE(mv::object_get(p.object), nullptr) << p.object;
        if (!p.creation_code.empty())
          EXPECT_NE(mv::creation_code(p.creation_code), nullptr) << p.creation_code;
        players += p.object == platform_player;
        seas += p.object == water;
      }
    EXPECT_EQ(players, 1);
    EXPECT_EQ(seas, 1);
    for (const char* layer : {"oltre_sopra", "tasti_quiz", "Assets", "roads"})
      EXPECT_TRUE(std::any_of(r.layers.begin(), r.layers.end(),
                              [&](const mv::LayerDef& l) { return l.name == layer; }))
          << layer;
  }
  EXPECT_EQ(def(rm_walk).name, "platform_room");
  EXPECT_EQ(def(rm_walk5).name, "platform_room5");
  EXPECT_EQ(def(rm_walk4).name, "platform_room4");
  EXPECT_EQ(def(rm_walk4).creation_code, "");
  // Only room 4 is in the room order.
  const auto& order = engine().room_order();
  EXPECT_NE(std::find(order.begin(), order.end(), rm_walk), order.end());
  EXPECT_EQ(std::find(order.begin(), order.end(), rm_walk5), order.end());
  EXPECT_EQ(std::find(order.begin(), order.end(), rm_walk4), order.end());
}

TEST_F(WalkRooms, ThePlayedLevelsCodeRowsComeInTheirOrder) {
  std::vector<std::pair<int, std::string>> want = {{vita, "walk_hidden"},
                                                   {solid_obj, "walk_no_grass"}};
  for (const char* key : {"item_electric_motor", "item_cow", "item_airplane",
                          "item_cartoon_packaging", "item_leaf", "item_bike", "item_megaphone",
                          "item_coal", "item_led", "item_city_map", "item_water_canteen",
                          "item_bus", "item_solar_panel", "item_recycle_bin"})
    want.emplace_back(item, key);
  for (int k = 0; k < 5; ++k) want.emplace_back(solid_obj, "walk_no_grass");
  EXPECT_EQ(coded(rm_walk), want);
}

TEST_F(WalkRooms, EnteringThePlayedLevelSetsUpWhatItsCodeSays) {
  g().respawn = 1;  // whatever the previous walk left
  mv::application_surface_enable(false);
  start(rm_walk);
  EXPECT_DOUBLE_EQ(g().respawn, 0);
  EXPECT_TRUE(mv::application_surface_is_enabled());
  step(2);  // the items choose their pictures one step after create
  struct Expect {
    const char* name;
    double positive;
    int picture;
  } items[] = {
      {"An electric motor", 1, 115}, {"A cow", 0, 103},   {"An airplane", 0, 41},
      {"A simple cartoon packaging", 1, 83}, {"A leaf", 1, 131}, {"A bike", 1, 49},
      {"A megaphone", 1, 43},        {"A piece of coal", 0, 120}, {"A led", 1, 129},
      {"A city map", 1, 63},         {"A water canteen", 1, 126}, {"A bus", 1, 53},
      {"A solar panel", 1, 44},      {"A recycle bin", 1, 121},
  };
  auto placed = all<Item>();
  ASSERT_EQ(placed.size(), std::size(items));
  for (size_t k = 0; k < placed.size(); ++k) {
    EXPECT_EQ(placed[k]->obj, items[k].name);
    EXPECT_DOUBLE_EQ(placed[k]->positive, items[k].positive) << items[k].name;
    EXPECT_EQ(placed[k]->spr, items[k].picture) << items[k].name;
  }
  int undrawn = 0;
  for (SolidObj* b : all<SolidObj>()) undrawn += !mv::num_eq(b->grass, 1);
  EXPECT_EQ(undrawn, 6);
  int hidden = 0;
  for (Vita* v : all<Vita>()) hidden += !v->visible;
  EXPECT_EQ(hidden, 1);
  for (CadeObj* c : all<CadeObj>()) EXPECT_DOUBLE_EQ(c->cadi, 0);
}

TEST_F(WalkRooms, TheUnplayedLevelsSetTheirOwnRows) {
  std::vector<std::pair<int, std::string>> five = {{cade_obj, "walk_triggered"}};
  for (const char* key : {"item_electric_motor", "item_cow", "item_airplane",
                          "item_cartoon_packaging", "item_leaf", "item_bike", "item_megaphone",
                          "item_coal", "item_led", "item_city_map", "item_water_canteen",
                          "item_bus", "item_solar_panel"})
    five.emplace_back(item, key);
  EXPECT_EQ(coded(rm_walk5), five);
  EXPECT_EQ(coded(rm_walk4), (std::vector<std::pair<int, std::string>>{
                                 {cade_obj, "walk_triggered"}, {cade_obj, "walk_triggered"},
                                 {item, "walk_bad_item"}, {item, "walk_bad_item"},
                                 {item, "walk_bad_item"}}));
  g().respawn = 1;
  start(rm_walk4);  // no room creation code: respawn stays as it was
  EXPECT_DOUBLE_EQ(g().respawn, 1);
  int triggered = 0;
  for (CadeObj* c : all<CadeObj>()) triggered += mv::num_eq(c->cadi, 1);
  EXPECT_EQ(triggered, 2);
  for (Item* i : all<Item>()) {
    EXPECT_EQ(i->obj, "A piece of coal");
    EXPECT_DOUBLE_EQ(i->positive, 0);
  }
}

// ---- The layout ----

struct Platform {
  double x0, x1, top;
};

class WalkLayout : public WalkRooms {
 protected:
  void SetUp() override {
    WalkRooms::SetUp();
    if (IsSkipped()) return;
    for (const mv::LayerDef& l : def(rm_walk).layers)
      for (const mv::PlacedInstance& p : l.instances) {
        if (p.object == solid_obj && p.x >= 0 && p.x < mv::room_width())
          ground.push_back({p.x, p.x + 64 * p.xscale, p.y});
        if (p.object == cade_obj) ground.push_back({p.x, p.x + 64, p.y});
        if (p.object == platform_player) start_at = {p.x, p.x, p.y};
        if (p.object == item) items.push_back({p.x, p.x, p.y});
        if (p.object == checkpoint) flags.push_back({p.x, p.x, p.y});
        if (p.object == vita) lives.push_back({p.x, p.x, p.y});
      }
  }
  std::vector<Platform> ground, items, flags, lives;
  Platform start_at{};
};

// What the figure manages: a jump from land rises about 320 pixels while the level comes
// down at up to 2 pixels a step, and the figure runs 5 pixels a step.
constexpr double kReachUp = 250, kReachAcross = 200, kFigure = 120;

bool reachable(const Platform& from, const Platform& to) {
  const double gap = std::max({0.0, to.x0 - from.x1, from.x0 - to.x1});
  if (gap > kReachAcross || from.top - to.top > kReachUp) return false;
  if (to.top < from.top && gap == 0)  // straight below it: room to rise beside it
    return from.x0 <= to.x0 - 60 || from.x1 >= to.x1 + 60;
  return true;
}

TEST_F(WalkLayout, TheClimbReachesPastTheYear2100AndEveryPieceOnTheWay) {
  // The platforms the figure can reach from where it starts.
  std::vector<bool> seen(ground.size(), false);
  std::deque<size_t> todo;
  for (size_t k = 0; k < ground.size(); ++k)
    if (start_at.x0 >= ground[k].x0 && start_at.x0 < ground[k].x1 && ground[k].top == start_at.top) {
      seen[k] = true;
      todo.push_back(k);
    }
  ASSERT_FALSE(todo.empty()) << "the figure starts on the ground";
  while (!todo.empty()) {
    const size_t k = todo.front();
    todo.pop_front();
    for (size_t j = 0; j < ground.size(); ++j)
      if (!seen[j] && reachable(ground[k], ground[j])) {
        seen[j] = true;
        todo.push_back(j);
      }
  }
  // Every platform is on the way somewhere: none is stranded out of reach, a side path
  // (the short platforms of the middle) as much as the main climb.
  for (size_t k = 0; k < ground.size(); ++k)
    EXPECT_TRUE(seen[k]) << "out of reach: platform " << ground[k].x0 << " to " << ground[k].x1
                         << " at " << ground[k].top;
  double highest = start_at.top;
  for (size_t k = 0; k < ground.size(); ++k)
    if (seen[k]) highest = std::min(highest, ground[k].top);
  // The level scrolls about 9700 pixels in the 9800 unpaused steps to 2100, more for every
  // clock firing a pop-up takes and after a respawn: the climb goes well beyond.
  EXPECT_LE(highest, start_at.top - 14000);

  // An item, a life: within the figure's height above a reachable platform it stands
  // over; a flag: standing on one.
  auto on_reachable = [&](const Platform& piece, double lo, double hi) {
    for (size_t k = 0; k < ground.size(); ++k)
      if (seen[k] && piece.x0 >= ground[k].x0 && piece.x0 < ground[k].x1 &&
          ground[k].top - piece.top >= lo && ground[k].top - piece.top <= hi)
        return true;
    return false;
  };
  ASSERT_EQ(items.size(), 14u);
  for (const Platform& i : items)
    EXPECT_TRUE(on_reachable(i, 1, kFigure)) << "item at " << i.x0 << ", " << i.top;
  ASSERT_GE(flags.size(), 5u);
  for (const Platform& f : flags)
    EXPECT_TRUE(on_reachable(f, 0, 0)) << "flag at " << f.x0 << ", " << f.top;
  ASSERT_GE(lives.size(), 3u);
  for (const Platform& v : lives)
    EXPECT_TRUE(on_reachable(v, 1, kFigure)) << "life at " << v.x0 << ", " << v.top;
  // The items lie within the distance the level scrolls before 2100, checkpoints and
  // extra lives along the whole way.
  for (const Platform& i : items) EXPECT_GT(i.top, start_at.top - 9000);
  std::vector<double> tops;
  for (const Platform& f : flags) tops.push_back(f.top);
  std::sort(tops.rbegin(), tops.rend());
  EXPECT_GT(tops.front(), start_at.top - 2500);  // the first one early
  for (size_t k = 1; k < tops.size(); ++k) EXPECT_LT(tops[k - 1] - tops[k], 2500);
}

}  // namespace
