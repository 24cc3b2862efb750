#pragma once
// A board room made in code with the layers the wheel, the quiz, the clip and their
// buttons use, the game's objects registered, a fixed seed and scripted input.
#include <string>

#include "engine/runtime.h"
#include "game/challenges/quiz.h"
#include "game/challenges/ruota.h"
#include "game/challenges/video.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "base/system.h"
#include "video/video.h"
#include "support/engine_fixture.h"

namespace chtest {

class BoardTest : public mvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mv::set_debug_sink([](const std::string&) {});
    mv::dialog_reset();
    mv::video_reset();
    game::register_game();
    game::reset_globals();
    const std::vector<std::pair<std::string, double>> layers = {
        {"Instances", 0},    {"Sopra", -100},       {"sopra", -200},
        {"oltre_sopra", -300}, {"tasti_quiz", -400}, {"Interface", -500}};
    rooms({mvtest::make_room(0, "intro_room", layers), mvtest::make_room(1, "end_room", layers),
           mvtest::make_room(4, "platform_room", layers), mvtest::make_room(5, "factory", layers),
           mvtest::make_room(6, "coast", layers), mvtest::make_room(7, "game", layers)},
          {0, 7});
  }

  void TearDown() override {
    mv::set_debug_sink(nullptr);
    EngineTest::TearDown();
  }

  /// An empty board room with only the wheel, as the board controller places it.
  game::Ruota& wheel_alone() {
    engine().start(game::rm_game);
    return mv::create_on_layer<game::Ruota>(mv::room_width() / 2, mv::room_height() / 2 - 65,
                                            "Sopra");
  }

  /// What the "SPIN" button writes into the wheel, at a given speed.
  static void spin(game::Ruota& w, double f) {
    w.forced_index = -1;
    w.force = 0;
    w.tiro = 1;
    w.estratto = 0;
    w.f = f;
  }

  /// Steps until the wheel stops (tiro back to 0); returns the step count, the step of
  /// the press counted as the first; -1 when it has not stopped within `limit`.
  int run_to_stop(game::Ruota& w, int limit = 2000) {
    for (int k = 1; k <= limit; ++k) {
      steps(1);
      if (w.tiro == 0) return k;
    }
    return -1;
  }

  void press_key(int key) {
    mv::input().key_event(key, true);
    steps(1);
    mv::input().key_event(key, false);
  }
};

}  // namespace chtest
