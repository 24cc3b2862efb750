// The onboarding's logos and slides, its developer skip, the credits roll and the
// restart that brings the game back to the onboarding.
#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "base/assets.h"
#include "base/maths.h"
#include "base/strings.h"
#include "flow_fixture.h"
#include "game/widgets/input_text_mask.h"
#include "game/widgets/texts.h"

using namespace flowtest;
using game::Intro;

namespace {

class OnboardingTest : public FlowTest {
 protected:
  Intro& intro() { return mv::the<Intro>(); }
  // The texts come in the order mv::each visits the buttons, and the tests compare the whole list,
  // so an extra button or a changed order fails as well as a missing one.
  std::vector<std::string> buttons() {
    std::vector<std::string> v;
    mv::each<game::Tasto>([&](game::Tasto& t) { v.push_back(t.text); });
    return v;
  }
  // The whole string must match, line breaks and trailing spaces included; a text that merely
  // contains `s` does not count.
  bool drawn(const std::string& s) {
    auto t = mv::drawn_texts();
    return std::find(t.begin(), t.end(), s) != t.end();
  }
  // What the button actions do to move the slides on.
  void leave_slide(double next_slide, double time) {
    Intro& in = intro();
    in.slide = next_slide;
    in.ani_alpha = 0;
    // The old slide's field and buttons go here, so what buttons() lists after the next steps was
    // made by the new slide.
    mv::instance_destroy(game::input_text_mask);
    mv::instance_destroy(game::tasto);
    in.time = time;
  }
};

}  // namespace

TEST_F(OnboardingTest, StartValuesOfAGame) {
  // Values left over from an earlier game: finding 0 and -4 below shows that the start resets
  // them, not that they were never touched.
  game::globals().challenge = 1;
  game::globals().challenge_result = 12;
  engine().start();
  EXPECT_EQ(engine().room(), 0);
  const game::Globals& g = game::globals();
  EXPECT_EQ(g.player_name, "<name>");  // the room's code runs after the create handler
  EXPECT_EQ(g.your_avatar, 8);
  EXPECT_DOUBLE_EQ(g.challenge, 0);
  EXPECT_DOUBLE_EQ(g.challenge_result, -4);
  EXPECT_EQ(g.grayblue, mv::make_colour_rgb(48, 48, 80));
  Intro& in = intro();
  EXPECT_DOUBLE_EQ(in.x, 1024);
  EXPECT_DOUBLE_EQ(in.y, 576);
  EXPECT_DOUBLE_EQ(in.image_xscale, 0.5);
  EXPECT_DOUBLE_EQ(in.image_alpha, 0);
}

TEST_F(OnboardingTest, LogoTimelineLeadsToTheNicknameSlide) {
  engine().start();
  Intro& in = intro();
  steps(100);
  EXPECT_NEAR(in.image_alpha, 1, 1e-9);
  steps(100);  // step 200
  EXPECT_EQ(in.sprite_index, 123);
  EXPECT_DOUBLE_EQ(in.image_alpha, 0);
  EXPECT_DOUBLE_EQ(in.image_xscale, 0.5);
  steps(149);  // step 349: the second logo ran at the double rate
  // Alpha is not held at 1: 149 steps of 0.02 add up to 2.98, where the first logo took 100 steps
  // to reach 1.
  EXPECT_NEAR(in.image_alpha, 2.98, 1e-6);
  EXPECT_NEAR(in.image_xscale, 0.75, 1e-6);
  steps(148);  // step 497
  EXPECT_EQ(in.sprite_index, 123);
  step();  // step 498: time jumps back and the third logo starts
  EXPECT_EQ(in.sprite_index, 140);
  EXPECT_DOUBLE_EQ(in.torvel, 1);
  EXPECT_DOUBLE_EQ(in.time, 400);
  EXPECT_DOUBLE_EQ(in.image_alpha, 0);
  // The third logo started at step 498, so 299 more steps make 797, the last one still on slide 0.
  steps(299);  // step 797
  EXPECT_DOUBLE_EQ(in.slide, 0);
  step();  // step 798
  EXPECT_DOUBLE_EQ(in.slide, 1);
  EXPECT_EQ(engine().count(game::input_text_mask), 1);
  EXPECT_TRUE(buttons().empty());
  // The field is there as soon as slide 1 begins at step 798, but the button is not: 798 + 99 =
  // 897 is the last step without it.
  steps(99);
  EXPECT_TRUE(buttons().empty());
  step();  // 100 steps later, "Done"
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Done"}));
  EXPECT_TRUE(drawn("Hello, who are you? Type your nickname"));
  // Staying on the slide must not make a second field or button, however long the player takes to
  // type.
  steps(300);
  EXPECT_EQ(engine().count(game::input_text_mask), 1);
  EXPECT_EQ(buttons().size(), 1u);
}

TEST_F(OnboardingTest, SlidesFromTheWelcomeToTheStory) {
  engine().start();
  // Two steps past 898, where "Done" appears, so the slide is complete before it is left.
  steps(900);
  Intro& in = intro();
  ASSERT_DOUBLE_EQ(in.slide, 1);

  // The greeting contains the global name, so it has to be set before the slide is drawn.
  game::globals().player_name = "Mia";
  leave_slide(2, 1201);
  step();
  EXPECT_TRUE(drawn("Thanks and welcome, Mia"));
  // With the step above this makes 149, one short of the change.
  steps(148);
  EXPECT_DOUBLE_EQ(in.slide, 2);
  step();  // 150 steps after the click
  EXPECT_DOUBLE_EQ(in.slide, 3);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Select image", "Skip"}));
  EXPECT_TRUE(drawn("Now choose your avatar"));

  // "Skip": the longer reply, 200 steps.
  leave_slide(3.5, 1401);
  // The wait depends on the reply's text: from the same slide and time, this one holds for 200
  // steps and the picture's reply for 100.
  in.testo_slide = std::string(game::texts::kSkipReply);
  steps(199);
  EXPECT_DOUBLE_EQ(in.slide, 3.5);
  step();
  EXPECT_DOUBLE_EQ(in.slide, 4);
  EXPECT_TRUE(buttons().empty());
  steps(50);
  // An assertion, because the next line dereferences the button that ok_nome refers to.
  ASSERT_EQ(buttons(), (std::vector<std::string>{"Ok"}));
  EXPECT_DOUBLE_EQ(mv::instance_get<game::Tasto>(in.ok_nome)->y, 900);

  leave_slide(5, 1401);
  steps(51);
  ASSERT_EQ(buttons(), (std::vector<std::string>{"Ok"}));
  EXPECT_DOUBLE_EQ(mv::instance_get<game::Tasto>(in.ok_nome)->y, 750);
  EXPECT_TRUE(drawn("Spin the wheel and start the challenge.\r\n\r\nHey, be careful! \r\nSea level "
                    "could rise with every turn.\r\n\r\nOnly you can stop it!"));
}

TEST_F(OnboardingTest, TakenPictureGivesTheShortReply) {
  engine().start();
  steps(900);
  Intro& in = intro();
  leave_slide(3.5, 1401);
  in.testo_slide = "Well done, Mia";
  steps(99);
  EXPECT_DOUBLE_EQ(in.slide, 3.5);
  step();
  EXPECT_DOUBLE_EQ(in.slide, 4);
}

TEST_F(OnboardingTest, CtrlHeldAloneSkipsToTheBoard) {
  struct Case {
    const char* name;
    // Keys held down together with Ctrl.
    std::vector<int> others;
    bool skips;
  };
  // Ctrl as part of a combination must not skip. Windows reports AltGr as Ctrl plus Alt, so typing
  // a character with it would otherwise leave the onboarding.
  const Case cases[] = {{"alone", {}, true},
                        {"Ctrl+C", {'C'}, false},
                        {"AltGr (Ctrl+Alt)", {mv::vk_alt}, false}};
  for (const Case& cs : cases) {
    // The fixture is set up again for each case, as an earlier one may have ended on the board
    // with keys held.
    SetUp();
    engine().start();
    steps(10);
    key(mv::vk_control, true);
    // No step runs between the presses, so the game never sees a step with Ctrl alone in the
    // combined cases.
    for (int k : cs.others) key(k, true);
    steps(60);
    EXPECT_EQ(engine().room() == game::rm_game, cs.skips) << cs.name;
    if (cs.skips) {
      // The nickname and avatar slides were passed over, so player 1 gets the start values. Ctrl
      // is looked up only when the board was reached.
      EXPECT_EQ(mv::the<game::Ctrl>().nome_giocatore[1], "<name>");
      EXPECT_EQ(game::globals().your_avatar, 8);
    }
  }
}

TEST_F(OnboardingTest, CreditsTextHasItsFixedLines) {
  const std::string& t = game::Outro::credits_text();
  std::vector<std::string> lines;
  size_t start = 0;
  // Cuts at every "\r\n"; adding 2 to `pos` passes over both characters. With "a\r\nb", pos is 1,
  // "a" is stored, and the next search starts at 3.
  for (size_t pos; (pos = t.find("\r\n", start)) != std::string::npos; start = pos + 2)
    lines.push_back(t.substr(start, pos - start));
  lines.push_back(t.substr(start));
  // An assertion, since the indexes below go up to 100.
  ASSERT_EQ(lines.size(), 101u);
  // rfind from position 0 can match only at the very start, so this tests the prefix and leaves
  // the rest of the line open.
  EXPECT_EQ(lines[7].rfind("Design and concept by ", 0), 0u);
  EXPECT_EQ(lines[14], "Cite this game as");
  EXPECT_EQ(lines[24].rfind("Developed by ", 0), 0u);
  EXPECT_EQ(lines[49], "LIDOMARE-2");
  EXPECT_EQ(lines[51], "Sea level rise scenarios along ");
  EXPECT_EQ(lines[52], "the mediterranean coast");
  EXPECT_EQ(lines[77], "Commissioned by Torvel");
  EXPECT_EQ(lines[99], "Thanks for playing!");
  EXPECT_EQ(lines[100], "");
  for (int n : {0, 6, 8, 15, 79, 98}) EXPECT_EQ(lines[n], "") << "line " << n;
}

TEST_F(OnboardingTest, CreditsRollEndsWithARestart) {
  engine().start(game::rm_game);
  steps(5);
  mv::the<game::Ctrl>().alarm[10] = 1;
  step();
  ASSERT_EQ(engine().room(), game::rm_end_room);
  game::Outro& o = mv::the<game::Outro>();
  steps(2750);  // frame 2750 of the room
  // The roll moves 2 a frame: 2750 * 2 = 5500.
  EXPECT_DOUBLE_EQ(o.yy, 5500);
  EXPECT_DOUBLE_EQ(o.image_alpha, 1);
  steps(200);  // frame 2950
  EXPECT_NEAR(o.image_alpha, 0, 1e-9);
  steps(89);  // frame 3039
  EXPECT_EQ(engine().room(), game::rm_end_room);
  // Copied before the restart, because the Ctrl that holds these ids is gone afterwards.
  const std::array<int, 5> avatars = mv::the<game::Ctrl>().avatar;
  EXPECT_NEAR(o.screen_alpha, 0.975, 1e-9);
  step();  // frame 3040: the cover is white and the game restarts
  EXPECT_EQ(engine().room(), 0);
  EXPECT_EQ(engine().count(game::ctrl), 0);
  EXPECT_EQ(engine().count(game::ruota), 0);
  EXPECT_EQ(engine().count(game::intro), 1);
  EXPECT_EQ(game::globals().player_name, "<name>");
  // Players count from 1, so entry 0 is left out. The restart has to free the avatars' sprites
  // along with the board.
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(mv::sprite_exists(avatars[k])) << "avatar " << k;
  // The next board is a fresh one.
  engine().goto_room(game::rm_game);
  step();
  EXPECT_DOUBLE_EQ(mv::the<game::Ctrl>()._current_year, 2030);
  EXPECT_EQ(engine().count(game::ruota), 1);
}

TEST_F(OnboardingTest, NicknameLayoutFollowsTheSystem) {
  struct Case {
    int os;
    double field_x, field_y, done_x, done_y, text_y;
  };
  // The desktop systems have "Done" below the field, the mobile ones to its right and everything
  // higher up. The text stays 174 above the field in both: 500 - 326 and 350 - 176.
  const Case cases[] = {{mv::os_windows, 774, 500, 924, 650, 326},
                        {mv::os_macosx, 774, 500, 924, 650, 326},
                        {mv::os_android, 624, 350, 1259, 335, 176},
                        {mv::os_ios, 624, 350, 1259, 335, 176}};
  const int os_before = mv::os_type(), device_before = mv::os_device();
  // The destructor puts the system back on every way out, including the early return of a failed
  // ASSERT; otherwise the override would carry over into later tests.
  struct Restore {
    int os, device;
    ~Restore() { mv::set_os_override(os, device); }
  } restore{os_before, device_before};
  for (const Case& cs : cases) {
    SetUp();
    // Set before the start, so the game runs under this system from its first step; the device
    // stays as it was.
    mv::set_os_override(cs.os, device_before);
    engine().start();
    // Step 898 is the first with "Done" on the slide.
    steps(898);
    auto& field = mv::the<game::InputTextMask>();
    EXPECT_DOUBLE_EQ(field.x, cs.field_x) << "os " << cs.os;
    EXPECT_DOUBLE_EQ(field.y, cs.field_y) << "os " << cs.os;
    game::Tasto* done = mv::first<game::Tasto>();
    ASSERT_NE(done, nullptr);
    EXPECT_DOUBLE_EQ(done->x, cs.done_x) << "os " << cs.os;
    EXPECT_DOUBLE_EQ(done->y, cs.done_y) << "os " << cs.os;
    const mv::DrawRecord* r = nullptr;
    // If several records have this text, the last one is kept.
    for (const auto& d : mv::draw_records())
      if (d.text == "Hello, who are you? Type your nickname") r = &d;
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->y, cs.text_y) << "os " << cs.os;
  }
}
