// The checkpoint file: its first save, a lost life restored from it (the world, the sea,
// the player, the year, the items taken since the save), and missing or broken files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game/walk/checkpoint.h"
#include "game/walk/item.h"
#include "io/files.h"
#include "run_fixture.h"

using namespace game;
using runtest::RunTest;

namespace {

class RunCheckpoint : public RunTest {
 protected:
  /// Drops the figure below the room and runs the death fade to its end (100 frames).
  void fall_and_fade() {
    player().y = 1152 + 200;
    steps(1);  // the step notices the fall; the fade's first frame
    ASSERT_DOUBLE_EQ(player().death, 1);
    steps(98);
    ASSERT_DOUBLE_EQ(player().death, 1) << "the fade is not over before its 100th frame";
    steps(1);
  }
};

TEST_F(RunCheckpoint, FirstSaveTenStepsAfterTheStartHoldsTheRun) {
  PlatformPlayer& p = enter_walk(900);
  steps(9);
  EXPECT_FALSE(mv::file_exists("platform_save.ini"));
  g().pausa = 1;  // so that nothing moves on in the step of the save
  steps(1);
  ASSERT_TRUE(std::filesystem::exists(save_path()));
  mv::ini_open("platform_save.ini");
  EXPECT_DOUBLE_EQ(mv::ini_read_real("glboal", "y", -1), p.yspan);
  EXPECT_DOUBLE_EQ(mv::ini_read_real("glboal", "year", -1), 2030);
  EXPECT_DOUBLE_EQ(mv::ini_read_real("water", "y", -1), sea().y);
  EXPECT_DOUBLE_EQ(mv::ini_read_real("background", "y", -1), p.bck_y);
  EXPECT_DOUBLE_EQ(mv::ini_read_real("player", "x", -1), p.x);
  EXPECT_DOUBLE_EQ(mv::ini_read_real("player", "y", -1), p.y);
  mv::ini_close();
  EXPECT_DOUBLE_EQ(g().s_mem, g().s);
  EXPECT_DOUBLE_EQ(p.chk_session_time, 0);
  EXPECT_EQ(mv::input().virtual_keys.size(), 3u);
}

TEST_F(RunCheckpoint, ALostLifeRestoresTheLastSaveAndLiftsTheWorld) {
  PlatformPlayer& p = enter_walk(900);
  p.alarm[5] = -1;
  steps(9);
  g().pausa = 1;
  steps(1);  // the first save
  g().pausa = 0;
  const double saved_yspan = p.yspan, saved_speed = g().s;
  Item& before = mv::create_on_layer<Item>(300, 400, "Instances");   // taken before the save
  Item& after = mv::create_on_layer<Item>(500, 400, "Instances");    // taken after it
  p.chk_session_time = 5;
  before.time_preso = 4;
  after.time_preso = 6;
  before.x = after.x = -9999;
  steps(200);
  p._current_year = 2040;
  p.session_time = 300;
  fall_and_fade();
  EXPECT_DOUBLE_EQ(g().life, 2);
  EXPECT_DOUBLE_EQ(p.death, 0);
  EXPECT_DOUBLE_EQ(p.alpha_screen, 0);
  EXPECT_DOUBLE_EQ(p._current_year, 2030);
  EXPECT_NEAR(p.yspan, saved_yspan, 1e-9);
  EXPECT_DOUBLE_EQ(p.session_time, 5);
  EXPECT_NEAR(g().s, saved_speed, 1e-9) << "the speed of the save, not of the fall";
  EXPECT_DOUBLE_EQ(g().respawn, 1);
  EXPECT_DOUBLE_EQ(before.x, -9999);
  EXPECT_DOUBLE_EQ(after.x, 500);
  EXPECT_NEAR(after.y, 400 + saved_yspan, 1e-9);
  EXPECT_DOUBLE_EQ(p.x, 900);
  steps(1);  // the shift: the figure stands at most at y 300 and the walk runs again
  EXPECT_LE(p.y, 300);
  EXPECT_DOUBLE_EQ(g().respawn, 0);
  EXPECT_DOUBLE_EQ(g().pausa, 0);
}

// A missing, corrupt or cut-off file gives the defaults: the year 2030, the player at
// (0, 0), the sea line at 0, which the shift then lowers to 100 above the room's bottom.
TEST_F(RunCheckpoint, MissingOrBrokenFileRestoresTheDefaults) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
  } cases[] = {
      {"missing", nullptr},
      {"corrupt", "\x01\x02 not an ini file \xff\n===\n[\n"},
      {"cut off", "[glboal]\r\ny=\"12"},
      {"not numbers", "[glboal]\r\ny=\"abc\"\r\nyear=\"\"\r\n[player]\r\nx=\"nan\"\r\n"},
  };
  for (const Case& c : cases) {
    reset_globals();
    PlatformPlayer& p = enter_walk(900);
    p.alarm.fill(-1);  // no first save, no dialogue
    std::filesystem::remove(save_path());
    if (c.text) write_save(c.text);
    p._current_year = 2050;
    steps(20);
    fall_and_fade();
    EXPECT_DOUBLE_EQ(g().life, 2) << c.what;
    EXPECT_DOUBLE_EQ(p._current_year, 2030) << c.what;
    EXPECT_DOUBLE_EQ(p.yspan, 0) << c.what;
    EXPECT_DOUBLE_EQ(p.x, 0) << c.what;
    EXPECT_DOUBLE_EQ(p.y, 0) << c.what;
    steps(1);
    EXPECT_DOUBLE_EQ(sea().y, 1152 - 100) << c.what;
    EXPECT_DOUBLE_EQ(g().pausa, 0) << c.what;
  }
}

// A save whose values cannot be (a year outside 2030 to 2100, a position outside the
// room) counts as absent: the defaults, and one line on stderr saying why. Values on the
// edges of their ranges are used as they are.
TEST_F(RunCheckpoint, ValuesOutOfRangeMakeTheFileCountAsAbsent) {
  struct Case {
    const char* what;
    std::string year, sea, x, y;
    bool used;
  };
  const Case cases[] = {
      {"a good save", "2045", "800", "900", "700", true},
      {"the edges", "2100", "1152", "2048", "0", true},
      {"a year past the end", "2100.5", "800", "900", "700", false},
      {"a year after 2100", "2101", "800", "900", "700", false},
      {"a year before 2030", "2029", "800", "900", "700", false},
      {"a sea above the room", "2045", "-1000000", "900", "700", false},
      {"a player far away", "2045", "800", "1000000000", "700", false},
      {"a player above the room", "2045", "800", "900", "-5000", false},
  };
  for (const Case& c : cases) {
    reset_globals();
    PlatformPlayer& p = enter_walk(900);
    p.alarm.fill(-1);
    write_save("[glboal]\r\ny=\"40\"\r\nyear=\"" + c.year + "\"\r\n[water]\r\ny=\"" + c.sea +
               "\"\r\n[background]\r\ny=\"0\"\r\n[player]\r\nx=\"" + c.x + "\"\r\ny=\"" + c.y + "\"\r\n");
    steps(20);
    testing::internal::CaptureStderr();
    fall_and_fade();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(p._current_year, c.used ? std::stod(c.year) : 2030) << c.what;
    EXPECT_DOUBLE_EQ(p.yspan, c.used ? 40 : 0) << c.what;
    EXPECT_DOUBLE_EQ(p.x, c.used ? std::stod(c.x) : 0) << c.what;
    EXPECT_DOUBLE_EQ(p.y, c.used ? std::stod(c.y) : 0) << c.what;
    EXPECT_DOUBLE_EQ(sea().y, c.used ? std::stod(c.sea) : 0) << c.what;
    if (c.used) {
      EXPECT_EQ(err, "") << c.what;
    } else {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
      EXPECT_NE(err.find("platform_save.ini"), std::string::npos) << err;
    }
  }
}

TEST_F(RunCheckpoint, LastLifeLostEndsTheRunWithTwenty) {
  g().player_location = "Venice, IT";
  PlatformPlayer& p = enter_walk(900);
  p.alarm[5] = -1;
  steps(10);
  g().life = 1;
  fall_and_fade();
  EXPECT_DOUBLE_EQ(g().life, 0);
  EXPECT_DOUBLE_EQ(g().challenge_result, 20);
  EXPECT_DOUBLE_EQ(g().challenge, 1);
  EXPECT_DOUBLE_EQ(p.run_end, 1);
  EXPECT_DOUBLE_EQ(g().pausa, 1);
  EXPECT_EQ(popup_text(),
            "This world has changed.\r\nYou did not survive.\r\n\r\nIn the real world, because "
            "of your fault, the sea level in Venice, IT has risen by 20%");
  EXPECT_DOUBLE_EQ(popup()->hmargin, 250);
}

// After the game over the fade is done: through the closing dialogue's gaps without a
// pop-up it does not run again, the lives stay at 0 and the music's pitch does not drop.
TEST_F(RunCheckpoint, GameOverEndsTheDeathFadeForGood) {
  PlatformPlayer& p = enter_walk(900);
  p.alarm[5] = -1;
  steps(10);
  g().life = 1;
  fall_and_fade();
  ASSERT_NE(popup(), nullptr);
  EXPECT_DOUBLE_EQ(p.death, 0);
  const double pitch = mv::audio_sound_get_pitch(3);
  mv::instance_destroy(pop_up);  // the gap before the retry question
  mv::instance_destroy(tasto);
  for (int i = 0; i < 150; ++i) {
    steps(1);
    ASSERT_DOUBLE_EQ(p.death, 0) << "step " << i;
    ASSERT_DOUBLE_EQ(g().life, 0) << "step " << i;
    ASSERT_GE(mv::audio_sound_get_pitch(3), pitch) << "step " << i;
  }
  EXPECT_DOUBLE_EQ(g().challenge_result, 20);
}

TEST_F(RunCheckpoint, APopUpDuringTheDeathFadeStartsItAgainFromBlack) {
  PlatformPlayer& p = enter_walk(900);
  p.alarm[5] = -1;
  steps(10);
  p.y = 1152 + 200;
  steps(50);
  EXPECT_NEAR(p.alpha_screen, 0.5, 1e-9);
  PopUp& q = mv::create_on_layer<PopUp>(0, 0, "oltre_sopra");
  EXPECT_DOUBLE_EQ(p.alpha_screen, 0);
  steps(20);
  EXPECT_DOUBLE_EQ(p.alpha_screen, 0) << "an open pop-up holds the fade";
  mv::instance_destroy(q.id);
  mv::each<Tasto>([](Tasto& t) { mv::instance_destroy(t.id); });
  steps(99);
  EXPECT_DOUBLE_EQ(g().life, 3);
  steps(1);
  EXPECT_DOUBLE_EQ(g().life, 2);
}

}  // namespace

namespace {

// A respawn lifts the world; a save made after it and restored later puts the level back
// beside the player as it stood at that save, not lower by the earlier lift.
TEST_F(RunCheckpoint, RestoreAfterAnEarlierRespawnKeepsTheLevelBesideThePlayer) {
  PlatformPlayer& p = enter_walk(1024);
  p.alarm.fill(-1);
  Item& piece = mv::create_on_layer<Item>(100, 150, "Instances");
  steps(10);
  walk_save_checkpoint(p);
  fall_and_fade();
  steps(1);  // the shift lifts the player from y 700 to 300, and the world with it
  ASSERT_LE(p.y, 300);
  steps(5);
  walk_save_checkpoint(p);
  const double beside = piece.y - p.y;
  fall_and_fade();
  EXPECT_NEAR(piece.y - p.y, beside, 4) << "the level stands where it stood at the save";
}

}  // namespace

namespace {

// Once the run's result is shown, losing the last life changes nothing of it.
TEST_F(RunCheckpoint, LastLifeLostAfterTheResultOnlyTakesTheLife) {
  PlatformPlayer& p = enter_walk(900);
  p.alarm.fill(-1);
  steps(2);
  p._current_year = 2100;
  steps(1);
  const double result = g().challenge_result;
  ASSERT_DOUBLE_EQ(p.run_end, 1);
  ASSERT_LT(result, 20);
  mv::instance_destroy(pop_up);
  mv::instance_destroy(tasto);
  g().life = 1;
  g().pausa = 0;
  fall_and_fade();
  EXPECT_DOUBLE_EQ(g().life, 0);
  EXPECT_EQ(popup(), nullptr) << "no game-over text after the result";
  EXPECT_DOUBLE_EQ(g().challenge_result, result);
  EXPECT_DOUBLE_EQ(p.run_end, 1);
}

}  // namespace

namespace {

// A fall in the ten steps between touching a flag and its save keeps the save before it:
// the restore does not put the figure back below the room to fall again and again.
TEST_F(RunCheckpoint, FallBeforeAFlagsSaveKeepsTheSaveBeforeIt) {
  PlatformPlayer& p = enter_walk(900);
  p.alarm[5] = -1;
  steps(9);
  g().pausa = 1;
  steps(1);  // the first save, the figure at (900, 700)
  g().pausa = 0;
  Checkpoint& flag = mv::create_on_layer<Checkpoint>(100, 100, "Instances");
  flag.preso = 1;  // touched: its save comes ten steps later
  flag.alarm[0] = 10;
  p.y = 1152 + 200;
  steps(1);
  ASSERT_DOUBLE_EQ(p.death, 1);
  steps(15);
  EXPECT_EQ(mv::instance_number(checkpoint), 0) << "the flag is used up all the same";
  steps(98 - 15);
  steps(1);  // the fade's end: the restore
  EXPECT_DOUBLE_EQ(g().life, 2);
  EXPECT_DOUBLE_EQ(p.x, 900);
  EXPECT_DOUBLE_EQ(p.y, 700);
  steps(30);
  EXPECT_DOUBLE_EQ(p.death, 0) << "the walk goes on after the respawn";
  EXPECT_DOUBLE_EQ(g().life, 2);
}

}  // namespace
