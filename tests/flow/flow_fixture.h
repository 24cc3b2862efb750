#pragma once
// The shell of the game in code: intro_room, the board room, three mini-game rooms and
// the end room, with the layers the game's objects use, and the whole game registered.
// A fixture mini-game object stands in for the walk, the coast game and the factory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/assets.h"
#include "engine/instance.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "game/challenges/ruota.h"
#include "game/flow/ctrl.h"
#include "game/flow/intro.h"
#include "game/flow/outro.h"
#include "game/flow/place_tasto.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "gfx/draw.h"
#include "platform/input.h"
#include "base/system.h"
#include "support/engine_fixture.h"

namespace flowtest {

/// A mini-game that ends after `kRunSteps` steps, handing back `result_to_give`: it sets
/// `challenge` and `challenge_result`, frees the board's panels and goes to the board.
class FakeMiniGame : public mv::Instance {
 public:
  static constexpr int kObject = 40;
  static inline double result_to_give = 7;
  static inline int kRunSteps = 5;
  int age = 0;
  void on_step() override {
    if (++age != kRunSteps) return;
    game::globals().challenge_result = result_to_give;
    game::globals().challenge = 1;
    mv::with<game::Ctrl>(game::ctrl, [](game::Ctrl& c) {
      mv::surface_free(c.surf);
      mv::surface_free(c.bar_surf);
      mv::surface_free(c.location_surf);
    });
    mv::room_goto(game::rm_game);
  }
};

inline mv::LayerDef layer(const std::string& name, double depth,
                          std::vector<mv::PlacedInstance> placed = {}) {
  mv::LayerDef l;
  l.name = name;
  l.depth = depth;
  l.instances = std::move(placed);
  return l;
}

inline mv::PlacedInstance placed(int obj, double x = 0, double y = 0) {
  mv::PlacedInstance p;
  p.object = obj;
  p.x = x;
  p.y = y;
  return p;
}

inline mv::RoomDef room(int index, const std::string& name, const std::string& code,
                        std::vector<mv::PlacedInstance> on_instances) {
  mv::RoomDef r;
  r.index = index;
  r.name = name;
  r.creation_code = code;
  r.layers = {layer("oltre_sopra", -300), layer("tasti_quiz", -400), layer("Sopra", -100),
              layer("sopra", -200), layer("Interface", -500),
              layer("Instances", 0, std::move(on_instances))};
  return r;
}

class FlowTest : public mvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mv::set_debug_sink([](const std::string&) {});
    // The one-pixel sprite whose scaled box is the click area of cards and buttons.
    auto& sprites = mv::assets().sprites;
    if (sprites.size() <= static_cast<size_t>(game::spr_pixel)) sprites.resize(game::spr_pixel + 1);
    mv::SpriteAsset px;
    px.present = true;
    px.name = "spr_pixel";
    px.width = px.height = 1;
    px.bbox_left = px.bbox_top = px.bbox_right = px.bbox_bottom = 0;
    sprites[game::spr_pixel] = px;
    game::register_game();
    mv::register_object(mv::object_def<FakeMiniGame>("fake_mini_game"));
    game::reset_globals();
    FakeMiniGame::result_to_give = 7;
    FakeMiniGame::kRunSteps = 5;
    std::vector<mv::RoomDef> r;
    r.push_back(room(0, "intro_room", "intro_room", {placed(game::intro)}));
    r.push_back(room(1, "end_room", "end_room", {placed(game::outro)}));
    r.push_back(room(4, "platform_room", "", {placed(FakeMiniGame::kObject)}));
    r.push_back(room(5, "factory", "", {placed(FakeMiniGame::kObject)}));
    r.push_back(room(6, "coast", "", {placed(FakeMiniGame::kObject)}));
    r.push_back(room(7, "game", "game", {placed(game::ctrl, 1000, 500)}));
    rooms(std::move(r), {0, 7, 4, 5, 6, 1});
  }

  /// Enters the board room and lets its fade-in end.
  game::Ctrl& enter_board() {
    engine().start(game::rm_game);
    steps(41);
    return ctrl();
  }
  /// From the board, hands over to mini-game `n` (kept running) and places `object`, the
  /// room's controller, in its room.
  mv::Instance& enter_mini_game(double n, int object) {
    FakeMiniGame::kRunSteps = 100000;
    game::globals().n_challenge = n;
    ctrl().alarm[5] = 1;
    step();
    return *mv::instance_get(mv::instance_create_layer(0, 0, "Instances", object));
  }
  game::Ctrl& ctrl() { return mv::the<game::Ctrl>(); }
  game::Ruota& wheel() { return mv::the<game::Ruota>(); }

  std::vector<game::PopUp*> popups() {
    std::vector<game::PopUp*> v;
    mv::each<game::PopUp>([&](game::PopUp& p) { v.push_back(&p); });
    return v;
  }
  /// Players of the cards, top to bottom.
  std::vector<int> cards() {
    std::vector<game::PlaceTasto*> v;
    mv::each<game::PlaceTasto>([&](game::PlaceTasto& c) { v.push_back(&c); });
    std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->y < b->y; });
    std::vector<int> out;
    for (auto* c : v) out.push_back(c->index);
    return out;
  }

  void key(int k, bool down) { mv::input().key_event(k, down); }
  void press_key(int k) {
    key(k, true);
    step();
    key(k, false);
    step();
  }
  void click(double x, double y) {
    mv::input().set_mouse_canvas(x, y);
    mv::input().mouse_button_event(mv::mb_left, true);
    step();
    mv::input().mouse_button_event(mv::mb_left, false);
    step();
  }
  void step() { engine().step(); }
  /// Steps until `done` holds, at most `limit` steps; false when it never did.
  template <class F>
  bool step_until(F done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
};

}  // namespace flowtest
