// Items: their name and picture, the question a touch asks, the answer that sets the
// sea's mode, and the drawing.
#include <gtest/gtest.h>

#include "game/widgets/texts.h"
#include "level_fixture.h"

using namespace game;
namespace t = game::texts;

namespace {

class Items : public ltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    g().player_name = "Ada";
    pl = &player(100, 1000);
    water = &sea(1000);
  }
  /// The player walks into the item.
  void touch(const Item& i) {
    pl->x = i.x;
    pl->y = i.y + 40;
  }
  Tasto* button(std::string_view text) {
    Tasto* found = nullptr;
    mv::each<Tasto>([&](Tasto& b) {
      if (b.text == text) found = &b;
    });
    return found;
  }
  static void press(Tasto& b) {
    mv::Engine::Scope scope(&b, nullptr);
    b.on_left_pressed();
  }
  ltest::StillPlayer* pl = nullptr;
  Water* water = nullptr;
};

TEST_F(Items, ThePictureFollowsTheNameOneStepAfterCreate) {
  struct Case {
    const char* name;  // nullptr: no creation code
    int picture;
  } cases[] = {
      {nullptr, 120},          {"A bike", 49},          {"A leaf", 131},
      {"An electric motor", 115}, {"A water canteen", 126}, {"A simple cartoon packaging", 83},
      {"A solar panel", 44},   {"An airplane", 41},     {"A piece of coal", 120},
      {"A bus", 53},           {"A city map", 63},      {"A recycle bin", 121},
      {"A megaphone", 43},     {"A car", 76},           {"A cow", 103},
      {"A led", 129},          {"a bike", 120},         {"A bike ", 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(no name)");
    Item& i = make<Item>(1500, 300);
    EXPECT_EQ(i.obj, "A piece of coal");
    EXPECT_DOUBLE_EQ(i.positive, 0);
    EXPECT_DOUBLE_EQ(i.image_xscale, 0.65);
    EXPECT_DOUBLE_EQ(i.image_yscale, 0.65);
    if (c.name) i.obj = c.name;  // as the level's creation code sets it
    steps(1);
    EXPECT_EQ(i.spr, c.picture);  // a name that is no item's keeps the coal
    mv::instance_destroy(i.id);
  }
}

TEST_F(Items, ATouchFreezesTheWalkAndAsksTheQuestion) {
  Item& i = make<Item>(1000, 500);
  i.obj = "A cow";
  pl->session_time = 777;
  steps(1);
  touch(i);
  const double x = i.x, y = i.y;
  steps(1);
  EXPECT_DOUBLE_EQ(g().pausa, 1);
  EXPECT_EQ(g().testo_popup, "A cow, it's a good thing?");
  PopUp* q = mv::instance_get<PopUp>(i.pop);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->testo, g().testo_popup);
  EXPECT_DOUBLE_EQ(q->tasto_ok_da_creare, 0);
  EXPECT_DOUBLE_EQ(q->yes_no_da_creare, 1);
  EXPECT_DOUBLE_EQ(q->positive, 0);
  EXPECT_DOUBLE_EQ(q->hmargin, 150);
  EXPECT_DOUBLE_EQ(q->x, x);
  EXPECT_DOUBLE_EQ(q->y, y + 0.5);  // the item had scrolled in the step of the touch
  EXPECT_EQ(q->layer, mv::layer_get_id("oltre_sopra"));
  EXPECT_EQ(pl->obj, "A cow");
  EXPECT_DOUBLE_EQ(i.time_preso, 777);
  EXPECT_DOUBLE_EQ(i.x, -9999);  // parked, not destroyed
  EXPECT_TRUE(i.alive());
  steps(1);
  EXPECT_NE(button(t::kYes), nullptr);
  EXPECT_NE(button(t::kNo), nullptr);
  EXPECT_EQ(button(t::kOk), nullptr);
  EXPECT_EQ(mv::instance_number(pop_up), 1);  // parked, it asks nothing more
}

TEST_F(Items, ATouchWhileTheWalkIsFrozenStillAsks) {
  Item& i = make<Item>(1000, 500);
  g().pausa = 1;
  touch(i);
  steps(1);
  EXPECT_EQ(mv::instance_number(pop_up), 1);
  EXPECT_EQ(g().testo_popup, "A piece of coal, it's a good thing?");
}

TEST_F(Items, TheFirstAnswerDecidesAndTheOtherButtonGoesInactiveAtOnce) {
  struct Case {
    double positive;
    const char* first;
    bool right;
  } cases[] = {
      {1, "Yes", true}, {1, "No", false}, {0, "No", true}, {0, "Yes", false},
      {5, "Yes", false}, {5, "No", false},  // a flag other than 0 or 1: every answer is wrong
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.positive) + " " + c.first);
    water->pausa = 0;
    Item& i = make<Item>(1000, 500);
    i.positive = c.positive;
    touch(i);
    steps(2);  // the touch, then the pop-up's buttons
    Tasto* first = button(c.first);
    Tasto* other = button(std::string(c.first) == "Yes" ? t::kNo : t::kYes);
    ASSERT_TRUE(first && other);
    press(*first);
    EXPECT_EQ(first->color, c.right ? 32768 : 255);
    EXPECT_DOUBLE_EQ(water->pausa, c.right ? 1 : 2);
    EXPECT_TRUE(mv::audio_is_playing(c.right ? 1 : 25));
    EXPECT_DOUBLE_EQ(other->deactivate, 1);
    // The other button, and the first one again, change nothing.
    const int other_colour = other->color;
    press(*other);
    press(*first);
    EXPECT_EQ(other->color, other_colour);
    EXPECT_DOUBLE_EQ(water->pausa, c.right ? 1 : 2);
    steps(30);  // the question gives way to its result
    EXPECT_EQ(g().testo_popup, c.right ? "Well done Ada, the sea level won't rise for a while"
                                       : "Man, the sea level is going to rise a lot!");
    mv::instance_destroy(pop_up);
    mv::instance_destroy(tasto);
    mv::instance_destroy(i.id);
    g().pausa = 0;
    steps(1);
  }
}

TEST_F(Items, AnItemBroughtBackAsksAgain) {
  Item& i = make<Item>(1000, 500);
  i.positive = 1;
  touch(i);
  steps(2);
  press(*button(t::kNo));
  EXPECT_DOUBLE_EQ(water->pausa, 2);
  mv::instance_destroy(pop_up);
  mv::instance_destroy(tasto);
  g().pausa = 0;
  pl->session_time = 50;  // taken at 0, after the last save at -1
  level_restore(0, -1);
  EXPECT_DOUBLE_EQ(i.x, 1000);
  EXPECT_DOUBLE_EQ(i.y, 500);
  touch(i);
  steps(2);
  press(*button(t::kYes));
  EXPECT_DOUBLE_EQ(water->pausa, 1);
  EXPECT_DOUBLE_EQ(i.time_preso, 50);
}

TEST_F(Items, TheRestoreBringsBackOnlyItemsTakenSinceTheSave) {
  Item& before = make<Item>(1000, 500);
  Item& after = make<Item>(1300, 500);
  before.x = after.x = -9999;
  before.time_preso = 100;
  after.time_preso = 101;
  level_restore(30, 100);
  EXPECT_DOUBLE_EQ(before.x, -9999);
  EXPECT_DOUBLE_EQ(after.x, 1300);
  EXPECT_DOUBLE_EQ(before.y, 530);
  EXPECT_DOUBLE_EQ(after.y, 530);
}

TEST_F(Items, HalosTurnEveryFrameAndThePictureIsDrawnUntinted) {
  Item& i = make<Item>(1000, 300);
  i.obj = "A leaf";
  steps(1);
  g().pausa = 1;  // the halos keep turning while the walk is frozen
  steps(2);
  auto halos = sprites_drawn(spr_halo);
  ASSERT_EQ(halos.size(), 2u);
  EXPECT_DOUBLE_EQ(halos[0].angle, 6);
  EXPECT_DOUBLE_EQ(halos[0].xscale, 0.35);
  EXPECT_DOUBLE_EQ(halos[0].alpha, 0.2);
  EXPECT_DOUBLE_EQ(halos[1].angle, -4.5);
  EXPECT_DOUBLE_EQ(halos[1].xscale, 0.45);
  auto picture = sprites_drawn(131);
  ASSERT_EQ(picture.size(), 1u);
  EXPECT_DOUBLE_EQ(picture[0].xscale, 0.45);
  EXPECT_DOUBLE_EQ(picture[0].alpha, 1);
  EXPECT_EQ(picture[0].colour, 16777215);
  EXPECT_TRUE(sprites_drawn(spr_item_mask).empty());  // its mask is never drawn
}

}  // namespace
