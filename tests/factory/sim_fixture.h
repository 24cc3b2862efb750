#pragma once
// The factory room (room 5) of the real data folder with its controller, run headless on
// a fixed seed: enter it, step it, answer its pop-ups, and drive the controller's monthly
// and yearly steps one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/assets.h"
#include "engine/runtime.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_categoria.h"
#include "game/factory/tasto_dipendente.h"
#include "game/factory/tasto_scelta.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "support/game_fixture.h"

namespace ftest {

class FactoryTest : public mvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (IsSkipped()) return;
    mv::set_debug_sink([](const std::string&) {});
    // The year-end sounds may not be in the data folder yet: any short sound stands in,
    // so that which of them plays can be told.
    auto& sounds = mv::assets().sounds;
    if (sounds.size() < 40) sounds.resize(40);
    for (int k : {21, 35})
      if (!sounds[k].present) {
        sounds[k] = sounds[1];
        sounds[k].name = "snd_stand_in" + std::to_string(k);
      }
  }
  void TearDown() override {
    mv::set_debug_sink(nullptr);
    mv::audio_stop_all();
    GameTest::TearDown();
  }

  /// Enters the factory room; its controller's create handler has run, no step has.
  game::CtrlFabbrica& enter() {
    start(game::rm_factory);
    game::CtrlFabbrica* f = first<game::CtrlFabbrica>();
    if (!f) ADD_FAILURE() << "room 5 has no factory controller";
    return *f;
  }

  /// Enters the factory with its intro over and its clocks stopped, so that a test can
  /// run the monthly and yearly steps itself.
  game::CtrlFabbrica& enter_quiet() {
    game::CtrlFabbrica& f = enter();
    f.alarm[0] = f.alarm[1] = f.alarm[2] = -1;
    g().testo_popup.clear();
    return f;
  }

  /// Runs one alarm handler of the controller, as the alarm phase would.
  static void fire(game::CtrlFabbrica& f, int alarm) {
    mv::Engine::Scope scope(&f, nullptr);
    f.on_alarm(alarm);
  }
  static void months(game::CtrlFabbrica& f, int n) {
    for (int k = 0; k < n; ++k) fire(f, 2);
  }
  static void year_end(game::CtrlFabbrica& f) { fire(f, 0); }

  /// The living buttons with this caption.
  static std::vector<game::Tasto*> buttons(const std::string& text) {
    std::vector<game::Tasto*> out;
    mv::each<game::Tasto>([&](game::Tasto& t) {
      if (t.text == text) out.push_back(&t);
    });
    return out;
  }
  /// A left press on an instance, as the mouse phase delivers it.
  template <class T>
  static void press(T& inst) {
    mv::Engine::Scope scope(&inst, nullptr);
    inst.on_left_pressed();
  }
  /// Clicks the "Ok" of the open pop-ups (made one step after the pop-up) and runs the
  /// step that takes the click; false when there is none. The click lands in the mouse
  /// phase, after the alarms and before the drawing, as a player's does.
  bool press_ok() {
    auto ok = buttons("Ok");
    if (ok.empty()) return false;
    const game::Tasto& b = *ok[0];
    click_room(b.bbox_left() + (b.bbox_right() - b.bbox_left()) / 2,
               b.bbox_top() + (b.bbox_bottom() - b.bbox_top()) / 2);
    step();
    return true;
  }
  /// Steps until an "Ok" can be pressed, presses it; false when none comes.
  bool answer_next_popup(int max_steps = 2000) {
    if (!step_until([&] { return !buttons("Ok").empty(); }, max_steps)) return false;
    return press_ok();
  }
  /// The open pop-ups, oldest first.
  std::vector<game::PopUp*> popups() { return all<game::PopUp>(); }

  /// Closes the six intro pop-ups as they come; returns the step after the last close.
  uint64_t skip_intro() {
    for (int k = 0; k < 6; ++k)
      if (!answer_next_popup()) ADD_FAILURE() << "intro pop-up " << k + 1 << " did not come";
    return steps_run();
  }
};

}  // namespace ftest
