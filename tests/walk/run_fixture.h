#pragma once
// The walk's run on a small room made in code: the figure standing on a wide block that
// never moves (so that it neither falls nor slides and only the run's own clocks act),
// the real sea, pop-ups and buttons, the game's other objects registered, a save folder of
// the test's own, clicks delivered through the engine's mouse phase, counted steps.
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio.h"
#include "base/assets.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/walk/platform_player.h"
#include "game/walk/water.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "io/files.h"
#include "platform/input.h"
#include "base/system.h"
#include "support/game_objects_fixture.h"

namespace runtest {

// Box sprites: the figure (40 x 100, origin at the feet), the floor block and the sea.
inline constexpr int kSprFigure = 910, kSprFloor = 911, kSprSea = 912;
inline constexpr double kFloorY = 700;
inline constexpr double kSeaY = 1000, kSeaHeight = 64;

/// A terrain block that stands still.
class Floor : public mv::Instance {
 public:
  static constexpr int kObject = game::solid_obj;
};

class RunTest : public mvtest::GameObjectsTest {
 protected:
  void SetUp() override {
    GameObjectsTest::SetUp();
    mvtest::add_box_sprite(game::spr_pixel, 1, 1);
    mvtest::add_box_sprite(kSprFigure, 40, 100, 20, 100);
    mvtest::add_box_sprite(kSprFloor, 2048, 64);
    mvtest::add_box_sprite(kSprSea, 2048, static_cast<int>(kSeaHeight));
    auto player = mv::object_def<game::PlatformPlayer>("platform_player");
    player.sprite = kSprFigure;
    mv::register_object(player);
    auto floor = mv::object_def<Floor>("solid_obj");
    floor.sprite = kSprFloor;
    floor.solid = true;
    mv::register_object(floor);
    if (const mv::ObjectDef* w = mv::object_get(game::water)) {
      mv::ObjectDef sea = *w;
      sea.sprite = kSprSea;
      mv::register_object(sea);
    }
  }

  /// Enters the walk room: the floor, the sea and the player are placed and created.
  game::PlatformPlayer& enter_walk(double player_x = 1024) {
    mv::RoomDef r = mvtest::make_room(game::rm_walk, "platform_room",
                                      {{"tasti_quiz", -400}, {"oltre_sopra", -300},
                                       {"Instances", 0}, {"roads", 50}, {"Assets", 60},
                                       {"Sopra", -200}});  // for a board controller
    mvtest::place(r, 2, game::solid_obj, 0, kFloorY);
    mvtest::place(r, 2, game::water, 0, kSeaY);
    mvtest::place(r, 2, game::platform_player, player_x, kFloorY);
    mv::RoomDef board = mvtest::make_room(game::rm_game, "game_fixture",
                                          {{"tasti_quiz", -400}, {"oltre_sopra", -300},
                                           {"Instances", 0}});
    rooms({r, board}, {game::rm_walk, game::rm_game});
    engine().start(game::rm_walk);
    return player();
  }

  game::PlatformPlayer& player() { return *mv::first<game::PlatformPlayer>(); }
  game::Water& sea() { return *mv::first<game::Water>(); }
  game::Globals& g() { return game::globals(); }
  game::PopUp* popup() { return mv::first<game::PopUp>(); }
  std::string popup_text() { return popup() ? popup()->testo : std::string("(no pop-up)"); }

  /// Runs steps until a pop-up is open (at most `max` steps); the number of steps run.
  int steps_until_popup(int max = 1000) {
    int n = 0;
    while (!popup() && n < max) {
      engine().step();
      ++n;
    }
    return n;
  }

  /// The living button with this caption (nullptr when none).
  static game::Tasto* button(std::string_view text) {
    game::Tasto* found = nullptr;
    mv::each<game::Tasto>([&](game::Tasto& t) {
      if (!found && t.text == text) found = &t;
    });
    return found;
  }

  /// Clicks the button with this caption through the mouse, once it has been made, and
  /// runs the step in which the click arrives. False when no such button came.
  bool click(std::string_view text, int wait = 5) {
    for (int i = 0; i < wait && !button(text); ++i) engine().step();
    game::Tasto* b = button(text);
    if (!b) return false;
    mv::input().set_mouse_canvas(b->x + b->image_xscale / 2, b->y + b->image_yscale / 2);
    mv::input().mouse_button_event(mv::mb_left, true);
    mv::input().mouse_button_event(mv::mb_left, false);
    engine().step();
    return true;
  }

  /// Clicks "Ok" on every story pop-up until the walk runs again.
  void play_through_story() {
    steps_until_popup();
    while (popup() && click("Ok")) steps_until_popup(20);
    steps(11);
  }

  std::string save_path() const { return save_.path("platform_save.ini"); }
  void write_save(const std::string& text) const { save_.write("platform_save.ini", text); }
};

}  // namespace runtest
