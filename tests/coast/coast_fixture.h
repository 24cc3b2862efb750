#pragma once
// The coast room on the real data folder: 23 plots and the controller as the room places
// them, with a fixed seed, and helpers to set a plot up and to skip the mayor's tutorial.
#include <string>

#include "base/maths.h"
#include "engine/runtime.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/coast/terreno.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "base/system.h"
#include "support/game_fixture.h"

namespace coasttest {

class CoastTest : public mvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (IsSkipped()) return;
    mv::set_os_override(mv::os_windows, -1);
    mv::random_fix_seed(12345);
  }
  void TearDown() override {
    mv::set_os_override(-2, -2);
    GameTest::TearDown();
  }

  /// Enters room 6 as the board does.
  void enter() {
    start(game::rm_coast);
    ctrl = first<game::CtrlCostruzioni>();
    ASSERT_NE(ctrl, nullptr);
  }
  /// Enters room 6 with the tutorial over: the game runs.
  void enter_running() {
    enter();
    ctrl->alarm[1] = -1;
    g().pausa = 0;
  }
  /// The plots from left to right.
  std::vector<game::Terreno*> plots() { return all<game::Terreno>(); }
  /// A plot with nothing on it, no random event due and its ground at `ground`.
  game::Terreno& bare_plot(int k, double ground) {
    game::Terreno& p = *plots()[k];
    p.stato = "libero";
    p.type = "build";
    p.build = -4;
    p.peso_costruzione = 0;
    p.peso_prov = 0;
    p.albero = 0;
    p.build_time = 0;
    p.forza_extra = 0;
    p.sommerso = 0;
    p.y = ground;
    p.alarm[0] = 100000;
    return p;
  }
  /// The y of the sea's surface.
  double sea() const { return mv::room_height() - ctrl->water_level; }
  /// Moves the mouse to a room point; it takes effect in the next step.
  void mouse(double x, double y) { mouse_room(x, y); }
  game::Tasto* button(const std::string& text) {
    game::Tasto* found = nullptr;
    mv::each<game::Tasto>([&](game::Tasto& t) {
      if (!found && t.text == text) found = &t;
    });
    return found;
  }

  game::CtrlCostruzioni* ctrl = nullptr;
};

}  // namespace coasttest
