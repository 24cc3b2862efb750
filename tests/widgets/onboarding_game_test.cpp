// The onboarding's widgets on the real data folder: the nickname typed into the field, its
// grey "Done", the avatar picture taken through the dialog, the reply, and the story's
// "Ok" buttons on to the board.
#include <gtest/gtest.h>

#include "game/flow/intro.h"
#include "game/widgets/input_text_mask.h"
#include "game/widgets/tasto.h"
#include "io/image.h"
#include "platform/window.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

using namespace game;

namespace {

class OnboardingGame : public mvtest::GameTest {
 protected:
  Tasto* button(const std::string& text) {
    for (Tasto* b : all<Tasto>())
      if (b->text == text) return b;
    return nullptr;
  }
  /// Clicks the middle of a button, then runs the step that takes the press.
  void click(const Tasto& b) {
    click_room(b.x + b.image_xscale / 2, b.y + b.image_yscale / 2);
    step();
  }
  void type_key(char ch) {
    key_down(std::toupper(static_cast<unsigned char>(ch)));
    type(std::string(1, ch));
    step();
    key_up(std::toupper(static_cast<unsigned char>(ch)));
  }
};

TEST_F(OnboardingGame, NicknameAvatarAndStoryLeadToTheBoard) {
  mvtest::TempDir dir;
  mv::Image img;
  img.width = 300;
  img.height = 500;
  img.rgba.assign(300 * 500 * 4, 180);
  std::string err;
  ASSERT_TRUE(mv::image_save_png(dir.path("me.png"), img, err)) << err;

  start();
  mv::window_set_fullscreen(true);
  ASSERT_TRUE(step_until([&] { return button("Done") && first<InputTextMask>(); }));
  Tasto& done = *button("Done");
  for (char ch : std::string("Ad")) type_key(ch);
  step(2);
  EXPECT_EQ(done.color, 12632256);  // grey: two characters are not a name
  click(done);
  EXPECT_EQ(first<Intro>()->slide, 1);
  // The press on "Done" took the focus from the field: a click gives it back.
  InputTextMask& field = *first<InputTextMask>();
  click_room(field.x + 250, field.y + 30);
  step(2);
  type_key('a');
  step(2);
  EXPECT_EQ(done.color, done.marrone);
  click(done);
  EXPECT_EQ(g().player_name, "Ada");
  EXPECT_EQ(count(input_text_mask), 0);

  ASSERT_TRUE(step_until([&] { return button("Select image") && button("Skip"); }));
  choose_file(dir.path("me.png"));
  click(*button("Select image"));
  EXPECT_FALSE(mv::window_get_fullscreen());
  step(25);
  EXPECT_NE(g().your_avatar, 8);
  EXPECT_EQ(mv::sprite_get_width(g().your_avatar), 200);
  EXPECT_TRUE(mv::window_get_fullscreen());
  ASSERT_NE(button("Done"), nullptr);  // "Skip" renamed
  click(*button("Done"));
  EXPECT_EQ(first<Intro>()->testo_slide, "Well done, Ada");

  ASSERT_TRUE(step_until([&] { return button("Ok") != nullptr; }));
  click(*button("Ok"));
  EXPECT_EQ(first<Intro>()->slide, 5);
  ASSERT_TRUE(step_until([&] { return button("Ok") != nullptr; }));
  click(*button("Ok"));
  EXPECT_TRUE(drawn("LOADING..."));
  ASSERT_TRUE(step_until([&] { return room() == rm_game; }, 10));
}

}  // namespace
