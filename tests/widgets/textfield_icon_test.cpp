// The nickname field (typing, width limit, Backspace, focus, caret) and the mute icon.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>

#include "audio/audio.h"
#include "app/runner.h"
#include "game/widgets/ico_snd.h"
#include "game/widgets/input_text_mask.h"
#include "gfx/draw.h"
#include "platform/window_internal.h"
#include "widgets_fixture.h"

using namespace game;

namespace {

class TextFieldTest : public wtest::WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    enter(wtest::rm_intro);
  }
  InputTextMask& field() { return mv::create_on_layer<InputTextMask>(774, 600, "Instances"); }
  /// A key typed as the window delivers it: the key, then its text.
  void type(const std::string& s) {
    for (char ch : s) {
      const int key = std::toupper(static_cast<unsigned char>(ch));
      mv::input().key_event(key, true);
      mv::input().text_event(std::string(1, ch));
      steps(1);
      mv::input().key_event(key, false);
    }
  }
  void backspace() {
    mv::input().key_event(mv::vk_backspace, true);
    steps(1);
    mv::input().key_event(mv::vk_backspace, false);
  }
  void click_at(double x, double y) {
    mv::input().set_mouse_canvas(x, y);
    mv::input().mouse_button_event(mv::mb_left, true);
    steps(1);
    mv::input().mouse_button_event(mv::mb_left, false);
    steps(1);
  }
  bool caret_drawn() {
    for (const auto& r : mv::draw_records())
      if (r.kind == mv::DrawRecord::Kind::shape && r.text == "draw_line_width") return true;
    return false;
  }
};

TEST_F(TextFieldTest, TakesTypingAndBackspace) {
  InputTextMask& f = field();
  type("Ada");
  EXPECT_EQ(f.text, "Ada");
  backspace();
  EXPECT_EQ(f.text, "Ad");
  backspace();
  backspace();
  backspace();  // nothing left to remove
  EXPECT_EQ(f.text, "");
  EXPECT_EQ(mv::keyboard_string(), "");
}

TEST_F(TextFieldTest, TakesWhatWasTypedBeforeItExisted) {
  mv::input().text_event("Bo");
  InputTextMask& f = field();
  steps(1);
  EXPECT_EQ(f.text, "Bo");
}

// 450 pixels of text: letters are refused and dropped by the next Backspace.
TEST_F(TextFieldTest, StopsAtTheWidthLimitButBackspaceStillActs) {
  InputTextMask& f = field();
  const int font = mv::draw_get_font();
  mv::draw_set_font(3);
  std::string full;
  while (mv::string_width(full) < 450) full += "m";
  mv::draw_set_font(font);
  mv::keyboard_string() = full;
  steps(1);
  ASSERT_EQ(f.text, full);
  type("xyz");
  EXPECT_EQ(f.text, full);
  backspace();
  EXPECT_EQ(f.text, full.substr(0, full.size() - 1));
  EXPECT_EQ(f.text.find('x'), std::string::npos);
}

TEST_F(TextFieldTest, FocusFollowsClicks) {
  InputTextMask& f = field();
  type("Ab");
  click_at(100, 100);  // outside
  EXPECT_FALSE(f.active);
  type("c");
  EXPECT_EQ(f.text, "Ab");
  click_at(800, 620);  // inside: focus back, buffer reset to the text
  EXPECT_TRUE(f.active);
  EXPECT_EQ(mv::keyboard_string(), "Ab");
  type("d");
  EXPECT_EQ(f.text, "Abd");
  click_at(774 + 500, 600 + 60);  // on the edge counts as inside
  EXPECT_TRUE(f.active);
}

// The field's area is closed: a press on any of its edges gives the focus back, as a
// press inside does, and restarts the buffer from the text.
TEST_F(TextFieldTest, PressOnAnEdgeOfTheAreaTakesTheFocus) {
  struct Case {
    const char* edge;
    double x, y;
  };
  for (const Case& c : {Case{"left", 774, 630}, Case{"right", 774 + 500, 630},
                        Case{"top", 1000, 600}, Case{"bottom", 1000, 600 + 60},
                        Case{"corner", 774 + 500, 600 + 60}}) {
    mv::instance_destroy(input_text_mask);
    mv::keyboard_string().clear();
    InputTextMask& f = field();
    type("Ab");
    click_at(100, 100);
    ASSERT_FALSE(f.active) << c.edge;
    mv::keyboard_string() = "Abzz";  // typed while the field had no focus
    click_at(c.x, c.y);
    EXPECT_TRUE(f.active) << c.edge;
    EXPECT_EQ(mv::keyboard_string(), "Ab") << c.edge;
    EXPECT_EQ(f.text, "Ab") << c.edge;
  }
}

// After a Backspace, characters whose keys have no code of their own (".", "-", "è") are
// typed, not taken as more Backspaces: through the window's key map and through a script.
TEST_F(TextFieldTest, KeysWithoutACodeTypeAfterABackspace) {
  struct Key {
    int sdl;
    const char* text;  // what the key types; "" for Backspace
  };
  const Key keys[] = {{SDLK_a, "a"}, {SDLK_b, "b"}, {SDLK_c, "c"}, {SDLK_BACKSPACE, ""},
                      {SDLK_PERIOD, "."}, {SDLK_MINUS, "-"}, {0xE8, "\xc3\xa8"}};
  const char* const want = "ab.-\xc3\xa8";
  InputTextMask& f = field();
  for (const Key& k : keys) {
    const int code = mv::key_from_sdl(k.sdl);
    mv::input().key_event(code, true);
    mv::input().text_event(k.text);
    steps(1);
    mv::input().key_event(code, false);
  }
  EXPECT_EQ(f.text, want) << "window";

  mv::instance_destroy(input_text_mask);
  mv::keyboard_string().clear();
  InputTextMask& g = field();
  std::string err;
  auto script = mv::parse_script(
      "0 type a\n1 type b\n2 type c\n3 key backspace\n4 type .\n5 type -\n6 type \xc3\xa8\n", err);
  ASSERT_TRUE(script) << err;
  for (const mv::ScriptEvent& e : *script) {
    mv::apply_script_event(e);
    steps(1);
  }
  EXPECT_EQ(g.text, want) << "script";
}

// Backspace removes the last character, not the last byte, of a name written in UTF-8.
TEST_F(TextFieldTest, BackspaceRemovesAWholeCharacter) {
  InputTextMask& f = field();
  mv::input().text_event("Zo\xc3\xab");  // "Zoë"
  steps(1);
  ASSERT_EQ(f.text, "Zo\xc3\xab");
  backspace();
  EXPECT_EQ(f.text, "Zo");
}

TEST_F(TextFieldTest, FadesInAfter100StepsAndShowsTheCaretOnlyThen) {
  InputTextMask& f = field();
  steps(100);
  EXPECT_EQ(f.image_alpha, 0);
  steps(99);
  EXPECT_FALSE(caret_drawn());
  steps(2);
  EXPECT_GE(f.image_alpha, 1 - 1e-5);
  // The caret blinks: some frame of the next cycle draws it.
  bool seen = false;
  for (int i = 0; i < 64 && !seen; ++i) {
    steps(1);
    seen = caret_drawn();
  }
  EXPECT_TRUE(seen);
  f.active = false;
  steps(1);
  EXPECT_FALSE(caret_drawn());
}

// The grey outline 20 pixels around the area, the text in dark grey at (x + 10, y - 15)
// in font 3, and the caret 10 pixels right of the left edge plus the text's width.
TEST_F(TextFieldTest, DrawsOutlineTextAndCaretWhereTheyBelong) {
  InputTextMask& f = field();
  f.text = "Ada";
  f.image_alpha = 1;
  f.time = 200;
  f.a = 0.5;
  steps(1);
  const mv::DrawRecord *outline = nullptr, *text = nullptr, *caret = nullptr;
  for (const auto& r : mv::draw_records()) {
    if (r.text == "draw_roundrect_ext") outline = &r;
    if (r.kind == mv::DrawRecord::Kind::text && r.text == "Ada") text = &r;
    if (r.text == "draw_line_width") caret = &r;
  }
  ASSERT_TRUE(outline && text && caret);
  EXPECT_EQ(outline->x, 774 - 20);
  EXPECT_EQ(outline->y, 600 - 20);
  EXPECT_EQ(outline->colour, 8421504);
  EXPECT_EQ(text->x, 774 + 10);
  EXPECT_EQ(text->y, 600 - 15);
  EXPECT_EQ(text->colour, 4210752);
  EXPECT_EQ(text->font, 3);
  const int font = mv::draw_get_font();
  mv::draw_set_font(3);
  const double w = mv::string_width("Ada");
  mv::draw_set_font(font);
  EXPECT_EQ(caret->x, 774 + 10 + w);
  EXPECT_EQ(caret->y, 600);
  EXPECT_EQ(caret->colour, 4210752);
  EXPECT_NEAR(caret->alpha, f.a, 1e-9);
  EXPECT_EQ(mv::draw_get_alpha(), 1);
}

TEST_F(TextFieldTest, CaretBlinksOverA64FrameCycle) {
  InputTextMask& f = field();
  steps(16);
  EXPECT_NEAR(f.a, 1.02, 1e-9);
  EXPECT_EQ(f.up, 1);
  steps(1);
  EXPECT_EQ(f.up, 0);
  steps(31);
  EXPECT_NEAR(f.a, -0.02, 1e-9);
  steps(1);
  EXPECT_EQ(f.up, 1);
}

// ---- Mute icon ----

class MuteIconTest : public wtest::WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    enter(rm_game);
  }
  void TearDown() override {
    mv::audio_master_gain(1);
    WidgetsTest::TearDown();
  }
};

TEST_F(MuteIconTest, GrowsWhileTheGainIsZeroAndShrinksOtherwise) {
  struct Case {
    double gain;
    bool shown;
  };
  IcoSnd& icon = mv::create_on_layer<IcoSnd>(1950, 60, "Instances");
  EXPECT_EQ(icon.image_xscale, 0);
  EXPECT_EQ(icon.image_alpha, 0);
  for (const Case& c : {Case{1, false}, Case{0, true}, Case{1e-5, false}, Case{1e-6, true},
                        Case{0.5, false}}) {
    mv::audio_master_gain(c.gain);
    steps(14);
    if (c.shown) {
      EXPECT_LT(icon.image_xscale, 0.15 - 1e-6) << c.gain;
    }
    steps(1);
    EXPECT_NEAR(icon.image_xscale, c.shown ? 0.15 : 0, 1e-5) << c.gain;
    EXPECT_EQ(icon.image_yscale, icon.image_xscale);
    EXPECT_NEAR(icon.image_alpha, c.shown ? 1 : 0, 1e-5) << c.gain;
    steps(20);  // and it stays
    EXPECT_NEAR(icon.image_xscale, c.shown ? 0.15 : 0, 1e-5) << c.gain;
    EXPECT_NEAR(icon.image_alpha, c.shown ? 1 : 0, 1e-5) << c.gain;
  }
}

}  // namespace
