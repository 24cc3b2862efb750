// Checkpoint flags: the touch, the save ten steps later, and the flag's disappearance.
#include <gtest/gtest.h>

#include "io/files.h"
#include "level_fixture.h"

using namespace game;

namespace {

class Flags : public ltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    pl = &player(100, 1000);
    water = &sea(900);
  }
  double saved(const char* section, const char* key) {
    mv::ini_open("platform_save.ini");
    const double v = mv::ini_read_real(section, key, -12345);
    mv::ini_close();
    return v;
  }
  ltest::StillPlayer* pl = nullptr;
  Water* water = nullptr;
};

TEST_F(Flags, ATouchSoundsOnceHidesTheFlagAndSavesTenStepsLater) {
  Checkpoint& f = make<Checkpoint>(1000, 700);
  steps(1);
  EXPECT_TRUE(f.visible);
  g().s = 0.8;
  pl->x = 1000;
  pl->y = f.y;
  pl->yspan = 321;
  pl->_current_year = 2047;
  pl->bck_y = 55;
  pl->session_time = 900;
  steps(1);  // the touch comes after this step's draw: the flag is still shown
  EXPECT_DOUBLE_EQ(f.preso, 1);
  EXPECT_DOUBLE_EQ(g().s_mem, 0.8);
  EXPECT_TRUE(mv::audio_is_playing(snd_checkpoint));
  EXPECT_EQ(f.alarm[0], 10);
  EXPECT_FALSE(sprites_drawn(spr_checkpoint).empty());
  steps(1);
  EXPECT_FALSE(f.visible);
  EXPECT_TRUE(sprites_drawn(spr_checkpoint).empty());
  // Touched again while the save is on its way: nothing new.
  mv::audio_stop_all();
  g().s = 1.2;
  steps(3);
  EXPECT_FALSE(mv::audio_is_playing(snd_checkpoint));
  EXPECT_DOUBLE_EQ(g().s_mem, 0.8);
  EXPECT_FALSE(mv::file_exists("platform_save.ini"));
  // A pop-up freezes the walk meanwhile; the save comes anyway, with that moment's state.
  g().pausa = 1;
  pl->x = 1234;
  pl->y = 567;
  water->y = 890;
  pl->session_time = 950;
  steps(5);
  const int flag = f.id;  // a destroyed flag is freed at the step's end
  EXPECT_TRUE(mv::instance_exists(flag));
  steps(1);  // the tenth step after the touch
  EXPECT_FALSE(mv::instance_exists(flag));
  EXPECT_EQ(mv::instance_number(checkpoint), 0);
  EXPECT_DOUBLE_EQ(saved("glboal", "y"), 321);
  EXPECT_DOUBLE_EQ(saved("glboal", "year"), 2047);
  EXPECT_DOUBLE_EQ(saved("water", "y"), 890);
  EXPECT_DOUBLE_EQ(saved("background", "y"), 55);
  EXPECT_DOUBLE_EQ(saved("player", "x"), 1234);
  EXPECT_DOUBLE_EQ(saved("player", "y"), 567);
  EXPECT_DOUBLE_EQ(g().s_mem, 1.2);  // the speed of the save is the one a respawn takes
  EXPECT_DOUBLE_EQ(pl->chk_session_time, 950);
}

TEST_F(Flags, TheFileHoldsTheSaveOfTheFlagTouchedLast) {
  Checkpoint& a = make<Checkpoint>(1000, 700);
  Checkpoint& b = make<Checkpoint>(1300, 700);
  g().s = 0;
  pl->x = 1000;
  pl->y = 700;
  steps(1);
  ASSERT_DOUBLE_EQ(a.preso, 1);
  pl->x = 1300;
  steps(5);
  ASSERT_DOUBLE_EQ(b.preso, 1);
  const int a_id = a.id, b_id = b.id;  // destroyed flags are freed at the step's end
  steps(5);  // a saves with the player at 1300
  EXPECT_FALSE(mv::instance_exists(a_id));
  EXPECT_DOUBLE_EQ(saved("player", "x"), 1300);
  pl->x = 1500;
  steps(5);
  EXPECT_FALSE(mv::instance_exists(b_id));
  EXPECT_DOUBLE_EQ(saved("player", "x"), 1500);
}

TEST_F(Flags, SaveWritesTheSixKeysAsTextWithTheSectionSpelledGlboal) {
  pl->yspan = 12.5;
  walk_save_checkpoint(*pl);
  const std::string text = save_.read("platform_save.ini");
  for (const char* part : {"[glboal]", "[water]", "[background]", "[player]", "y=\"12.500000\"",
                           "year=\"2030.000000\""})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

}  // namespace
