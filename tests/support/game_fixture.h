#pragma once
// The game on the real engine, for the game's own tests: a fresh engine, input, data
// structures, drawing records and game globals for every test; the real data folder
// (built into MV_BINARY_DIR/data by the assets build step); scripted input; counted
// steps; instances, globals and what was drawn to read back.
//
//   class Board : public mvtest::GameTest {};
//   TEST_F(Board, SpinStartsTheWheel) {
//     start(game::rm_game);
//     step(5);
//     click_gui(1024, 1000);
//     step();
//     EXPECT_TRUE(drawn("SPIN"));
//     EXPECT_EQ(count(game::ruota), 1);
//   }
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/widgets/tasto.h"
#include "gfx/draw.h"
#include "engine/datafile.h"
#include "io/files.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "support/engine_fixture.h"

namespace mvtest {

/// The data folder the build makes.
inline std::string game_data_dir() { return MV_BINARY_DIR "/data"; }
inline bool game_data_available() {
  return std::filesystem::exists(game_data_dir() + "/game.json");
}

/// The data folder the build makes, loaded on a fresh engine: for tests of the assets
/// themselves, with no game object registered and no room started.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::Engine::reset();
    ASSERT_NO_THROW(mv::load_data_folder(game_data_dir()));
  }
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    game::reset_globals();
    if (!game_data_available())
      GTEST_SKIP() << "the data folder " << game_data_dir()
                   << " has not been built (the assets build step makes it)";
    mv::load_data_folder(game_data_dir());
    // Writes of the game (the checkpoint file, exports) go to a folder of this test.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    save_dir_ = (std::filesystem::temp_directory_path() /
                 ("mv-save-" + std::to_string(::getpid()) + "-" + std::string(info->test_suite_name()) + "-" +
                  info->name()))
                    .string();
    std::filesystem::remove_all(save_dir_);
    std::filesystem::create_directories(save_dir_);
    mv::set_file_roots(game_data_dir() + "/", save_dir_ + "/");
    game::register_game();
    mv::draw_record_enable(true);
  }
  void TearDown() override {
    mv::draw_record_enable(false);
    if (!save_dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(save_dir_, ec);
    }
  }

  mv::Engine& engine() { return mv::Engine::get(); }
  game::Globals& g() { return game::globals(); }
  const std::string& save_dir() const { return save_dir_; }

  /// The engine, the globals and the game's objects afresh on the data folder, as at the
  /// test's start: for a table of cases that each start a room of their own.
  void fresh_game() {
    reset_engine_state();
    game::reset_globals();
    mv::load_data_folder(game_data_dir());
    game::register_game();
  }

  // ---- Running ----
  /// Starts the game in the first room of the room order, or in `room`.
  void start(int room = -1) { engine().start(room); }
  /// Runs n steps (each ends with its one draw).
  void step(int n = 1) {
    for (int i = 0; i < n && !engine().ended(); ++i) engine().step();
  }
  /// Steps until `done` holds (checked before each step); false when it still does not
  /// after `max_steps`.
  bool step_until(const std::function<bool()>& done, int max_steps = 10000) {
    for (int i = 0; i < max_steps; ++i) {
      if (done()) return true;
      if (engine().ended()) return false;
      engine().step();
    }
    return done();
  }
  int room() const { return mv::room(); }
  uint64_t steps_run() { return engine().steps(); }

  // ---- Input (takes effect in the next step) ----
  void key_down(int key) { mv::input().key_event(key, true); }
  void key_up(int key) { mv::input().key_event(key, false); }
  /// Pressed and released before the next step: pressed and held in it, released in
  /// the one after.
  void key_tap(int key) {
    key_down(key);
    key_up(key);
  }
  void type(const std::string& text) { mv::input().text_event(text); }
  /// Moves the mouse to a room point (through view 0) or a GUI (canvas) point.
  void mouse_room(double x, double y) { script("mouse " + num(x) + " " + num(y)); }
  void mouse_gui(double x, double y) { mv::input().set_mouse_canvas(x, y); }
  void press(int button = mv::mb_left) { mv::input().mouse_button_event(button, true); }
  void release(int button = mv::mb_left) { mv::input().mouse_button_event(button, false); }
  /// Moves there, then presses and releases before the next step.
  void click_room(double x, double y) {
    mouse_room(x, y);
    press();
    release();
  }
  void click_gui(double x, double y) {
    mouse_gui(x, y);
    press();
    release();
  }
  /// The first button showing `text` that takes presses (not deactivated), or nullptr.
  game::Tasto* active_button(std::string_view text) {
    game::Tasto* found = nullptr;
    mv::each<game::Tasto>([&](game::Tasto& b) {
      if (!found && b.text == text && mv::num_eq(b.deactivate, 0)) found = &b;
    });
    return found;
  }
  /// A click at the middle of a button (its box is its scale, from its top-left corner).
  void click_button(const game::Tasto& b) { click_gui(b.x + b.image_xscale / 2, b.y + b.image_yscale / 2); }
  /// The answer the next text dialog gives, or the file the next open-file dialog returns.
  void answer_dialog(const std::string& text, bool ok = true) { mv::dialog_queue_string(text, ok); }
  void choose_file(const std::string& path) { mv::dialog_queue_open_file(path); }
  /// One line of the runner's script format without its step number ("key escape",
  /// "click 100 200", "type \"Marco\""), applied now.
  void script(const std::string& line) {
    std::string err;
    auto ev = mv::parse_script("0 " + line, err);
    ASSERT_TRUE(ev.has_value()) << err;
    for (const auto& e : *ev) mv::apply_script_event(e);
  }

  // ---- Reading ----
  int count(int obj) const { return mv::instance_number(obj); }
  template <class T>
  T* first() { return mv::first<T>(); }
  template <class T>
  std::vector<T*> all() {
    std::vector<T*> out;
    mv::each<T>([&](T& t) { out.push_back(&t); });
    return out;
  }
  /// The texts drawn in the last step's frame, in drawing order.
  std::vector<std::string> texts() const { return mv::drawn_texts(); }
  const std::vector<mv::DrawRecord>& records() const { return mv::draw_records(); }
  /// The first text record of the last frame equal to `s` (nullptr when none).
  const mv::DrawRecord* text_record(const std::string& s) const {
    for (const auto& r : mv::draw_records())
      if (r.kind == mv::DrawRecord::Kind::text && r.text == s) return &r;
    return nullptr;
  }
  bool drawn(const std::string& s) const { return text_record(s) != nullptr; }
  /// True when some text drawn in the last frame contains `part`.
  bool drawn_containing(const std::string& part) const {
    for (const auto& r : mv::draw_records())
      if (r.kind == mv::DrawRecord::Kind::text && r.text.find(part) != std::string::npos) return true;
    return false;
  }
  /// The runner's trace line of the last step (step, room, texts, instance counts).
  std::string trace() const { return mv::trace_line(); }

 private:
  static std::string num(double v) {
    std::string s = std::to_string(v);
    return s;
  }
  std::string save_dir_;
};

}  // namespace mvtest
