// The button itself: defaults, fade-in, hover, the switch-off after an answer, the end of
// a question, the loading screen, and a press through the engine's mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/challenges/quiz.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"
#include "widgets_fixture.h"

using namespace game;
namespace t = game::texts;

namespace {

class TastoTest : public wtest::WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    enter(rm_game);
  }
  static int copies_of(const std::string& caption) {
    int n = 0;
    for (const auto& r : mv::draw_records())
      if (r.kind == mv::DrawRecord::Kind::text && r.text == caption) ++n;
    return n;
  }
};

TEST_F(TastoTest, NewButtonIsABrownActive200By70Box) {
  Tasto& b = mv::create_on_layer<Tasto>(10, 20, "tasti_quiz");
  EXPECT_EQ(b.image_xscale, 200);
  EXPECT_EQ(b.image_yscale, 70);
  EXPECT_EQ(b.text, "");
  EXPECT_EQ(b.marrone, 60 + 46 * 256 + 45 * 65536);
  EXPECT_EQ(b.color, b.marrone);
  EXPECT_EQ(b.index, -4);
  EXPECT_EQ(b.deactivate, 0);
  EXPECT_EQ(b.time, 0);
  EXPECT_EQ(b.loading, 0);
}

TEST_F(TastoTest, FadesInOver100Frames) {
  Tasto& b = button("Done");
  b.image_alpha = 0;
  steps(1);
  for (const auto& r : mv::draw_records())
    if (r.kind == mv::DrawRecord::Kind::text) {
      EXPECT_EQ(r.alpha, 0);
    }
  steps(98);
  EXPECT_LT(b.image_alpha, 1 - 1e-5);
  steps(1);
  EXPECT_NEAR(b.image_alpha, 1, 1e-5);
  EXPECT_EQ(b.time, 100);
}

// The outline is 12 rings of 36 faint copies, 16 rings while hovered, plus the caption.
TEST_F(TastoTest, HoverWidensTheOutlineUnlessTinted) {
  Tasto& b = button("Hover me");
  steps(1);
  EXPECT_EQ(copies_of("Hover me"), 12 * 36 + 1);
  mv::input().set_mouse_canvas(150, 130);
  steps(1);
  EXPECT_EQ(b.entered, 1);
  EXPECT_EQ(copies_of("Hover me"), 16 * 36 + 1);
  mv::input().set_mouse_canvas(900, 900);
  steps(1);
  EXPECT_EQ(b.entered, 0);
  EXPECT_EQ(copies_of("Hover me"), 12 * 36 + 1);

  b.image_blend = 255;  // tinted: no hover
  mv::input().set_mouse_canvas(150, 130);
  steps(1);
  EXPECT_EQ(b.entered, 0);
  EXPECT_EQ(copies_of("Hover me"), 12 * 36 + 1);
  b.alarm[3] = 1;
  steps(1);
  EXPECT_EQ(b.image_blend, mv::c_white);
}

// The caption: white on top, centred 3 pixels below the box's middle, in font 2 at the
// button's alpha; under it the faint copies in the half-dark brown at 2 % of that alpha,
// on rings around a point one pixel lower. The handler leaves left and top alignment.
TEST_F(TastoTest, CaptionIsWhiteOverASoftDarkOutline) {
  Tasto& b = button("Caption", 300, 400);
  b.image_xscale = 400;
  b.image_alpha = 0.5;
  steps(1);
  std::vector<mv::DrawRecord> copies;
  for (const auto& r : mv::draw_records())
    if (r.kind == mv::DrawRecord::Kind::text && r.text == "Caption") copies.push_back(r);
  ASSERT_EQ(copies.size(), 12u * 36 + 1);
  const mv::DrawRecord& caption = copies.back();
  EXPECT_EQ(caption.x, 300 + 200);
  EXPECT_EQ(caption.y, 400 + 35 + 3);
  EXPECT_EQ(caption.colour, mv::c_white);
  EXPECT_NEAR(caption.alpha, 0.5, 1e-9);
  EXPECT_EQ(caption.font, 2);
  EXPECT_EQ(caption.halign, mv::fa_center);
  EXPECT_EQ(caption.valign, mv::fa_middle);
  const mv::DrawRecord& ring = copies.front();  // radius 0: straight below the caption
  EXPECT_EQ(ring.x, 300 + 200);
  EXPECT_EQ(ring.y, 400 + 35 + 4);
  EXPECT_EQ(ring.colour, mv::merge_color(mv::c_black, b.marrone, 0.5));
  EXPECT_NEAR(ring.alpha, 0.5 * 0.02, 1e-9);
  double widest = 0;
  for (size_t i = 0; i + 1 < copies.size(); ++i)
    widest = std::max(widest, std::hypot(copies[i].x - 500, copies[i].y - 439));
  EXPECT_NEAR(widest, 2.75, 1e-9);  // rings of radius 0 to 2.75
  EXPECT_EQ(mv::draw_get_halign(), mv::fa_left);
  EXPECT_EQ(mv::draw_get_valign(), mv::fa_top);
}

TEST_F(TastoTest, DestroyingAnyButtonSwitchesTheOthersBackOn) {
  Tasto& a = button("a");
  Tasto& b = button("b");
  Tasto& c = button("c");
  for (Tasto* x : {&a, &b, &c}) x->deactivate = 1;
  mv::instance_destroy(b.id);
  EXPECT_EQ(a.deactivate, 0);
  EXPECT_EQ(c.deactivate, 0);
}

TEST_F(TastoTest, AlarmZeroEndsTheQuestion) {
  board_controller();
  for (double test : {1.0, 2.0}) {
    globals().test = test;
    mv::create_on_layer<Quiz>(0, 0, "oltre_sopra");
    Tasto& b = button("answer");
    b.alarm[0] = 1;
    steps(1);
    EXPECT_EQ(globals().test, 2) << test;
    EXPECT_EQ(count(quiz), 0) << test;
  }
}

TEST_F(TastoTest, LoadingScreenCoversTheRoomInFrontOfEverything) {
  Tasto& b = button("Go", 100, 100, "Instances");
  popup("over the button").tasto_ok_da_creare = 0;
  b.loading = 1;
  steps(2);
  const auto& r = mv::draw_records();
  ASSERT_FALSE(r.empty());
  const mv::DrawRecord& last = r.back();
  EXPECT_EQ(last.text, "LOADING...");
  EXPECT_EQ(last.x, 1024);
  EXPECT_EQ(last.y, 576);
  EXPECT_EQ(last.colour, b.marrone);
  EXPECT_EQ(last.halign, mv::fa_center);
  EXPECT_EQ(r[r.size() - 2].text, "draw_rectangle");
  EXPECT_EQ(r[r.size() - 2].colour, mv::c_white);
}

// A pop-up's "Ok" pressed with the mouse, through the engine's own hit test.
TEST_F(TastoTest, MousePressOnTheBoxClosesThePopUp) {
  popup("Hello");
  steps(1);
  Tasto& ok = *buttons(t::kOk)[0];
  mv::input().set_mouse_canvas(ok.x + 199, ok.y + 69);  // the box's last pixel
  mv::input().mouse_button_event(mv::mb_left, true);
  steps(1);
  mv::input().mouse_button_event(mv::mb_left, false);
  EXPECT_EQ(count(pop_up), 0);
  EXPECT_EQ(count(tasto), 0);
}

}  // namespace
