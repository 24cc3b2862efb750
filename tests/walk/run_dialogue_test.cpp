// The walk's dialogue chains through the real pop-ups and buttons: the welcome and the
// story, an item's answer with its feedback and explanation, and the closing dialogue that
// leads back to the board.
#include <gtest/gtest.h>

#include "game/widgets/texts.h"
#include "run_fixture.h"

using namespace game;
using runtest::RunTest;
namespace t = game::texts;

namespace {

class RunDialogue : public RunTest {
 protected:
  /// Steps until a pop-up is open; checks that it took `expected` steps.
  void expect_popup_after(int expected, const std::string& what) {
    EXPECT_EQ(steps_until_popup(expected + 5), expected) << what;
  }
};

TEST_F(RunDialogue, StoryRunsFromTheWelcomeToTheWalkByItsTexts) {
  struct Case {
    int os;
    std::string_view last;
  } cases[] = {{mv::os_windows, t::kWalkKeyboard},
               {mv::os_macosx, t::kWalkKeyboard},
               {mv::os_linux, t::kWalkKeyboard},
               {mv::os_android, t::kWalkVirtualKeys},
               {mv::os_ios, t::kWalkVirtualKeys}};
  for (const Case& c : cases) {
    reset_globals();
    mv::set_os_override(c.os, -1);
    enter_walk();
    steps(59);
    EXPECT_DOUBLE_EQ(g().pausa, 0) << "the walk runs for its first 59 steps";
    steps(1);
    EXPECT_DOUBLE_EQ(g().pausa, 1);
    ASSERT_NE(popup(), nullptr);
    const struct {
      std::string_view text;
      double hmargin;
    } story[] = {{t::kWalkWelcome, 300},   {t::kWalkBeach, 400},   {t::kWalkShorter, 400},
                 {t::kWalkImpression, 400}, {t::kWalkWhoCares, 300}, {c.last, 300}};
    for (size_t k = 0; k < std::size(story); ++k) {
      if (k > 0) expect_popup_after(10, std::string(story[k].text));
      ASSERT_NE(popup(), nullptr) << story[k].text;
      EXPECT_EQ(popup_text(), story[k].text);
      EXPECT_EQ(g().testo_popup, story[k].text);
      EXPECT_DOUBLE_EQ(popup()->hmargin, story[k].hmargin) << story[k].text;
      EXPECT_EQ(player().pop, popup()->id);
      ASSERT_TRUE(click("Ok")) << story[k].text;
      EXPECT_EQ(popup(), nullptr);
      EXPECT_DOUBLE_EQ(g().pausa, 1) << "the story keeps the walk frozen";
    }
    steps(9);
    EXPECT_DOUBLE_EQ(g().pausa, 1);
    steps(1);
    EXPECT_DOUBLE_EQ(g().pausa, 0) << "the walk starts 10 steps after the last Ok";
    EXPECT_EQ(popup(), nullptr);
  }
}

// An item's question as the item opens it; the answer's feedback, then the explanation,
// whose closing unfreezes the walk and lets the sea keep the answer's mode for 300 steps.
TEST_F(RunDialogue, ItemAnswerLeadsToItsFeedbackAndExplanation) {
  struct Case {
    const char* name;
    double positive;
    std::string_view answer;
    std::string feedback;
    double sea_mode;
    std::string explanation_start;  // empty: no explanation for this name
  } cases[] = {
      {"A cow", 0, t::kNo, "Well done Ada, the sea level won't rise for a while", 1,
       "Due to their lifestyle, humans"},
      {"A bike", 1, t::kNo, std::string(t::kItemWrong), 2, "Using the bicycle"},
      {"A led", 1, t::kYes, "Well done Ada, the sea level won't rise for a while", 1,
       "LED lights are replacing"},
      {"A spoon", 1, t::kYes, "Well done Ada, the sea level won't rise for a while", 1, ""},
  };
  for (const Case& c : cases) {
    reset_globals();
    g().player_name = "Ada";
    g().player_name_set = true;
    PlatformPlayer& p = enter_walk();
    p.alarm[5] = -1;
    steps(20);
    p.obj = c.name;
    g().pausa = 1;
    g().testo_popup = std::string(c.name) + std::string(t::kItemQuestionSuffix);
    PopUp& q = mv::create_on_layer<PopUp>(p.x, p.y, "oltre_sopra");
    q.testo = g().testo_popup;
    q.tasto_ok_da_creare = 0;
    q.yes_no_da_creare = 1;
    q.positive = c.positive;
    ASSERT_TRUE(click(c.answer)) << c.name;
    EXPECT_DOUBLE_EQ(sea().pausa, c.sea_mode) << c.name;
    expect_popup_after(0, c.name);
    steps(29);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->testo, q.testo) << "the question stays 30 steps";
    steps(1);
    EXPECT_EQ(popup_text(), c.feedback) << c.name;
    ASSERT_TRUE(click("Ok")) << c.name;
    if (c.explanation_start.empty()) {
      steps(10);
      EXPECT_EQ(popup(), nullptr) << "no explanation for a name the walk does not know";
      EXPECT_DOUBLE_EQ(g().pausa, 0);
      EXPECT_GT(sea().alarm[0], 280);
      continue;
    }
    expect_popup_after(10, c.name);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup_text().rfind(c.explanation_start, 0), 0u) << popup_text();
    EXPECT_DOUBLE_EQ(popup()->end_pause, 1);
    EXPECT_DOUBLE_EQ(popup()->hmargin, 150);
    EXPECT_DOUBLE_EQ(g().pausa, 1);
    ASSERT_TRUE(click("Ok"));
    EXPECT_DOUBLE_EQ(g().pausa, 0) << c.name;
    EXPECT_EQ(sea().alarm[0], 300);
    EXPECT_DOUBLE_EQ(sea().pausa, c.sea_mode) << "the answer's mode holds for 300 steps";
  }
}

// The result's "Ok" asks, 15 steps later, whether to try again; "No" leaves at once, "Yes"
// 120 steps later after a last notice. Either way the white fade shows "LOADING..." from
// its 95th frame and enters the board on its 100th, the result still waiting there.
TEST_F(RunDialogue, ClosingDialogueLeadsBackToTheBoard) {
  for (std::string_view answer : {t::kNo, t::kYes}) {
    reset_globals();
    PlatformPlayer& p = enter_walk();
    p.alarm[5] = -1;
    steps(2);
    p._current_year = 2100;
    steps(1);
    ASSERT_NE(popup(), nullptr);
    const double result = g().challenge_result;
    ASSERT_TRUE(click("Ok"));
    EXPECT_EQ(popup(), nullptr);
    expect_popup_after(15, "the retry question");
    EXPECT_EQ(popup_text(), t::kRetryQuestion);
    EXPECT_DOUBLE_EQ(popup()->hmargin, 300);
    ASSERT_TRUE(click(answer));
    if (answer == t::kYes) {
      EXPECT_DOUBLE_EQ(p.run_end, 1);
      expect_popup_after(120, "the notice after Yes");
      EXPECT_EQ(popup_text(), t::kNoWayBack);
      EXPECT_DOUBLE_EQ(p.run_end, 2);
      ASSERT_TRUE(click("Ok"));
    } else {
      EXPECT_DOUBLE_EQ(p.run_end, 2);
    }
    EXPECT_EQ(popup(), nullptr);
    // The click's frame was the fade's first.
    auto loading_drawn = [] {
      for (const mv::DrawRecord& r : mv::draw_records())
        if (r.kind == mv::DrawRecord::Kind::text && r.text == "LOADING...") return true;
      return false;
    };
    steps(93);
    EXPECT_FALSE(loading_drawn()) << answer;
    steps(1);
    EXPECT_TRUE(loading_drawn()) << answer;
    EXPECT_EQ(mv::room(), rm_walk);
    steps(4);
    EXPECT_EQ(mv::room(), rm_walk);
    steps(1);
    EXPECT_EQ(mv::room(), rm_game) << answer;
    EXPECT_DOUBLE_EQ(g().challenge, 1);
    EXPECT_DOUBLE_EQ(g().challenge_result, result);
  }
}

}  // namespace
