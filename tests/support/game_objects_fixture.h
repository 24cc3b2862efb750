#pragma once
// The game's objects on a test's own rooms and sprites, without the data folder: the
// game's writes go to a folder of the test, debug messages are dropped, the platform is
// Windows, every object of the game is registered and the globals are fresh.
#include <string>

#include "game/globals.h"
#include "game/objects.h"
#include "io/files.h"
#include "base/system.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace mvtest {

class GameObjectsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved_bundle_ = mv::bundle_dir();
    saved_save_ = mv::save_dir();
    mv::set_file_roots(saved_bundle_, save_.dir());
    mv::set_debug_sink([](const std::string&) {});
    mv::set_os_override(mv::os_windows, -1);
    game::register_game();
    game::reset_globals();
  }
  void TearDown() override {
    mv::set_debug_sink(nullptr);
    mv::set_file_roots(saved_bundle_, saved_save_);
    EngineTest::TearDown();
  }

  TempDir save_;  // the game's save folder

 private:
  std::string saved_bundle_, saved_save_;
};

}  // namespace mvtest
