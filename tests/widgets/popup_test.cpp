// The pop-up's creation protocol: defaults, the buttons alarm 0 makes and where, the
// deferred "Ok", the sounds chosen by the text, the walk's answer result, and drawing.
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "game/walk/platform_player.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"
#include "widgets_fixture.h"

using namespace game;
namespace t = game::texts;

namespace {

class PopUpTest : public wtest::WidgetsTest {};

TEST_F(PopUpTest, DefaultsGiveOneOkCentredInTheViewAStepLater) {
  enter(rm_game);
  // The pop-up is created directly, with none of its fields set, so the checks below see the
  // values its own creation leaves.
  PopUp& p = mv::create_on_layer<PopUp>(0, 0, "oltre_sopra");
  EXPECT_EQ(p.testo, "");
  EXPECT_EQ(p.hmargin, 150);
  EXPECT_EQ(p.tasto_ok_da_creare, 1);
  EXPECT_EQ(p.positive, -4);
  EXPECT_EQ(p.image_alpha, 0);
  EXPECT_TRUE(mv::audio_is_playing(36));  // the opening sound
  EXPECT_TRUE(buttons(t::kOk).empty());
  steps(1);
  auto ok = buttons(t::kOk);
  ASSERT_EQ(ok.size(), 1u);
  // Half the view's width less half a 200-wide button: 1024 - 100 = 924. The height takes the
  // default `hmargin` of 150 and a further 150 off the view's bottom: 1152 - 150 - 150 = 852.
  EXPECT_EQ(ok[0]->x, 2048 / 2 - 100);
  EXPECT_EQ(ok[0]->y, 1152 - 150 - 150);
  EXPECT_EQ(ok[0]->owner_popup, p.id);
}

// Every button stands on the panel, which follows the view, under a moved camera too.
TEST_F(PopUpTest, ButtonsArePlacedByTheView) {
  enter(rm_game);
  mv::camera_set_view_pos(mv::view_camera(0), 300, 500);
  struct Case {
    const char* caption;
    double dx, dy;  // from the view's corner, with hmargin 200
  };
  // `tasto_ok_da_creare` keeps its default of 1, so with the two flags set below a single step
  // makes all five buttons. Some of them overlap, which does no harm because each is looked up by
  // its caption.
  PopUp& p = popup("?", 200);
  p.yes_no_da_creare = 1;
  p.opzioni = 1;
  steps(1);
  // Each pair leaves an even gap round the view's middle, 1024. "No" is 200 wide and ends at 724 +
  // 200 = 924, and "Yes" starts at 1124, 100 either side. "Resume" is 300 wide and ends at 874,
  // and "Quit the game" starts at 1174, 150 either side. "Ok" sits 50 lower than the others.
  const Case cases[] = {{"Ok", 924, 1152 - 200 - 150},      {"Yes", 1124, 1152 - 200 - 200},
                        {"No", 724, 1152 - 200 - 200},      {"Resume", 574, 1152 - 200 - 200},
                        {"Quit the game", 1174, 1152 - 200 - 200}};
  for (const Case& c : cases) {
    auto b = buttons(c.caption);
    ASSERT_EQ(b.size(), 1u) << c.caption;
    EXPECT_EQ(b[0]->x, 300 + c.dx) << c.caption;
    EXPECT_EQ(b[0]->y, 500 + c.dy) << c.caption;
  }
  EXPECT_EQ(buttons("Resume")[0]->image_xscale, 300);
  EXPECT_EQ(buttons("Quit the game")[0]->image_xscale, 300);
  EXPECT_EQ(buttons("Yes")[0]->image_xscale, 200);
}

TEST_F(PopUpTest, DeferredOkComes151StepsAfterCreation) {
  enter(rm_game);
  PopUp& p = popup("explanation");
  // Flags changed after creation still count, because the buttons are made a step later; clearing
  // this one before the first step keeps the immediate "Ok" away.
  p.tasto_ok_da_creare = 0;
  p.tasto_ok_da_creare_dopo = 1;
  steps(150);
  // Counts buttons of whatever caption, so this also shows that nothing else was made during the
  // wait.
  EXPECT_EQ(count(tasto), 0);
  steps(1);
  auto ok = buttons(t::kOk);
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_EQ(ok[0]->y, 1152 - 150 - 150);
  EXPECT_EQ(ok[0]->owner_popup, p.id);
}

TEST_F(PopUpTest, OpeningRemovesStrayAnswerButtonsButNotTheMenus) {
  enter(rm_game);
  // "Oky" begins like "Ok" but must survive, which holds the removal to whole captions rather than
  // prefixes.
  for (const char* c : {"Ok", "Yes", "No", "Resume", "Quit the game", "SPIN", "Oky"}) button(c);
  popup("next");
  // No step runs between the opening and these checks: the old buttons must go during creation
  // itself, before the new pop-up makes its own.
  EXPECT_TRUE(buttons("Ok").empty());
  EXPECT_TRUE(buttons("Yes").empty());
  EXPECT_TRUE(buttons("No").empty());
  for (const char* c : {"Resume", "Quit the game", "SPIN", "Oky"})
    EXPECT_EQ(buttons(c).size(), 1u) << c;
}

TEST_F(PopUpTest, OpeningInTheWalkClearsItsFadeCover) {
  enter(rm_walk);
  PlatformPlayer& pp = mv::create_on_layer<PlatformPlayer>(0, 0, "Instances");
  pp.alpha_screen = 0.8;
  popup("Welcome");
  EXPECT_EQ(pp.alpha_screen, 0);
}

TEST_F(PopUpTest, SoundsChosenByTheText) {
  enter(rm_game);
  // Both sounds loop, so neither can end by itself and a silence below has to come from a pop-up.
  // Game over may stop only 3; 6 is left playing for the losing text to stop.
  mv::audio_play_sound(3, 1, true);
  mv::audio_play_sound(6, 1, true);
  popup(std::string(t::kGameOverPrefix) + "Venice");
  steps(1);
  EXPECT_FALSE(mv::audio_is_playing(3));  // the walk's music stops
  EXPECT_TRUE(mv::audio_is_playing(6));

  popup(t::kLose, 350);
  steps(1);
  EXPECT_FALSE(mv::audio_is_playing(6));  // everything stops
  // The losing sound is delayed: still absent one step after the pop-up opens, and playing by the
  // eleventh.
  EXPECT_FALSE(mv::audio_is_playing(28));
  steps(10);
  EXPECT_TRUE(mv::audio_is_playing(28));

  // Silences what the losing pop-up left, so the winning text starts from nothing.
  mv::audio_stop_all();
  popup(t::kWin, 350);
  steps(1);
  EXPECT_TRUE(mv::audio_is_playing(33));

  // The mayor's welcome follows the global, not the pop-up's own text.
  globals().testo_popup = std::string(t::kMayorWelcome);
  popup("anything");
  steps(1);
  EXPECT_TRUE(mv::audio_is_playing(4));
}

TEST_F(PopUpTest, ItemAnswerResultFollows30StepsAfterTheAnswer) {
  struct Case {
    double positive;
    std::string expected;
  };
  // Only a `positive` of 2 earns the praise; 1 and 0 share the bad result. The player's name
  // appears in the praise alone.
  const Case cases[] = {
      {2, "Well done Ada, the sea level won't rise for a while"},
      {1, "Man, the sea level is going to rise a lot!"},
      {0, "Man, the sea level is going to rise a lot!"},
  };
  for (const Case& c : cases) {
    enter(rm_walk);
    globals().player_name = "Ada";
    globals().player_name_set = true;  // as the onboarding leaves it
    mv::create_on_layer<PlatformPlayer>(0, 0, "Instances");
    PopUp& q = mv::create_on_layer<PopUp>(640, 480, "oltre_sopra");
    q.testo = "A cow, it's a good thing?";
    q.tasto_ok_da_creare = 0;
    q.yes_no_da_creare = 1;
    steps(1);
    q.positive = c.positive;
    // Arms the alarm by hand in place of a pressed button. `positive` is set first because the
    // result's text depends on it when the alarm runs out.
    q.alarm[5] = 30;
    // The id is copied now because the question is gone after the 30 steps, and `q` must not be
    // read from then on.
    const int question = q.id;
    steps(30);
    // No second pop-up exists, and the one found next has a different id: together these show that
    // the question was replaced, not joined or reused.
    EXPECT_EQ(mv::instance_find(pop_up, 1), mv::noone);
    PopUp* result = mv::first<PopUp>();
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result->id, question);
    EXPECT_EQ(result->testo, c.expected);
    EXPECT_EQ(globals().testo_popup, c.expected);
    EXPECT_EQ(result->hmargin, 300);
    EXPECT_EQ(result->x, 640);
    EXPECT_EQ(result->y, 480);
    EXPECT_TRUE(buttons("Yes").empty());
    // The result is a pop-up like the others, so its "Ok" takes one more step to appear.
    steps(1);
    EXPECT_EQ(buttons("Ok").size(), 1u);
  }
}

// ---- Drawing ----

std::vector<mv::DrawRecord> sprites_drawn() {
  std::vector<mv::DrawRecord> out;
  for (const auto& r : mv::draw_records())
    if (r.kind == mv::DrawRecord::Kind::sprite) out.push_back(r);
  return out;
}

// Returns a pointer into the recorded draws, not a copy, or null if the exact string was not
// drawn; read it before stepping again.
const mv::DrawRecord* text_drawn(const std::string& s) {
  for (const auto& r : mv::draw_records())
    if (r.kind == mv::DrawRecord::Kind::text && r.text == s) return &r;
  return nullptr;
}

TEST_F(PopUpTest, FadesInToThreeQuartersWithOpaqueText) {
  enter(rm_game);
  PopUp& p = popup("Hello");
  steps(1);
  EXPECT_NEAR(p.image_alpha, 0.05, 1e-9);
  // The text is already opaque in the frame where the panel stands at 0.05, so it does not share
  // the panel's fade.
  const mv::DrawRecord* first_frame = text_drawn("Hello");
  ASSERT_NE(first_frame, nullptr);
  EXPECT_EQ(first_frame->alpha, 1);
  EXPECT_EQ(first_frame->colour, mv::c_white);
  // At 0.05 a step, 0.75 is reached after 15 steps. These 20 bring the total to 21, which would
  // give 1.05 without the ceiling.
  steps(20);
  EXPECT_NEAR(p.image_alpha, 0.75, 1e-5);
}

// Shapes are recorded with the name of their drawing function in `text`, so that name is the key
// here.
const mv::DrawRecord* shape_drawn(const std::string& name) {
  for (const auto& r : mv::draw_records())
    if (r.kind == mv::DrawRecord::Kind::shape && r.text == name) return &r;
  return nullptr;
}

// In a room larger than the view, under a moved camera: the dim, the panel (inset by
// `hmargin`) and the text-only layout's text follow the view; the item layout's rays,
// picture and text stay placed by the room's centre.
TEST_F(PopUpTest, PanelFollowsTheViewAndTheItemLayoutTheRoom) {
  // The room is twice the view's size each way, so its centre (2048, 1152) cannot be mistaken for
  // the centre of the moved view, (300 + 1024, 500 + 576) = (1324, 1076).
  mv::RoomDef walk = mvtest::make_room(rm_walk, "platform_room", {{"Instances", 0},
                                                                  {"oltre_sopra", -300},
                                                                  {"tasti_quiz", -400}});
  walk.width = 4096;
  walk.height = 2304;
  rooms({walk}, {rm_walk});
  struct Case {
    const char* text;
    double yes_no;
    double text_x, text_y;  // where the text is drawn
  };
  // The text-only layout writes 75 above the view's middle (576 - 75 = 501); the item layout
  // writes 75 below the room's middle, at 1152 + 75 = 1227.
  const Case cases[] = {
      {"In Venice, IT ...", 0, 300 + 1024, 500 + 501},
      {"A cow, it's a good thing?", 1, 4096 / 2, 2304 / 2 + 75},
  };
  for (const Case& c : cases) {
    enter(rm_walk);
    mv::camera_set_view_pos(mv::view_camera(0), 300, 500);
    PopUp& p = popup(c.text, 200);
    // Exactly one kind of answer is asked for: "Ok" for the plain text, "Yes" and "No" for the
    // item question.
    p.tasto_ok_da_creare = 1 - c.yes_no;
    p.yes_no_da_creare = c.yes_no;
    steps(1);  // the first frame: alpha 0.05

    const mv::DrawRecord* dim = shape_drawn("draw_rectangle_colour");
    ASSERT_NE(dim, nullptr) << c.text;
    EXPECT_EQ(dim->x, 300) << c.text;
    EXPECT_EQ(dim->y, 500) << c.text;
    // The dim fades in with the panel at 0.85 of its alpha, here 0.0425.
    EXPECT_NEAR(dim->alpha, 0.05 * 0.85, 1e-9) << c.text;
    const mv::DrawRecord* panel = shape_drawn("draw_roundrect_colour_ext");
    ASSERT_NE(panel, nullptr) << c.text;
    EXPECT_EQ(panel->x, 300 + 250) << c.text;
    EXPECT_EQ(panel->y, 500 + 200) << c.text;
    EXPECT_NEAR(panel->alpha, 0.05, 1e-9) << c.text;

    const mv::DrawRecord* text = text_drawn(c.text);
    ASSERT_NE(text, nullptr) << c.text;
    EXPECT_EQ(text->x, c.text_x) << c.text;
    EXPECT_EQ(text->y, c.text_y) << c.text;
    EXPECT_EQ(text->xscale, 0.75) << c.text;
    EXPECT_EQ(text->font, 3) << c.text;
    EXPECT_EQ(text->halign, mv::fa_center) << c.text;
    EXPECT_EQ(text->valign, mv::fa_middle) << c.text;
    if (c.yes_no == 1) {
      EXPECT_EQ(sprites_drawn().size(), 3u);  // two ray layers and the picture
      for (const auto& s : sprites_drawn()) {
        EXPECT_EQ(s.x, 4096 / 2);
        EXPECT_EQ(s.y, 2304 / 2 - 150);
      }
    }
    EXPECT_EQ(mv::draw_get_halign(), mv::fa_left) << c.text;  // left as it found it
    EXPECT_EQ(mv::draw_get_valign(), mv::fa_top) << c.text;
    mv::instance_destroy(pop_up);
  }
}

TEST_F(PopUpTest, OnlyTheCreditsWrapWider) {
  enter(rm_game);
  PopUp& credits = popup(Ctrl::credits_menu_text());
  credits.tasto_ok_da_creare = 0;
  credits.opzioni = 1;
  // This text is opened with a margin of its own, yet it wraps at 1200 like an ordinary one.
  PopUp& other = popup("In Venice, IT the sea level has risen by 3%", 340);
  steps(1);
  EXPECT_EQ(credits.w, 1800);
  EXPECT_EQ(other.w, 1200);
}

TEST_F(PopUpTest, WinIsGreenWithRaysAndLoseIsRed) {
  enter(rm_game);
  popup(t::kWin, 350);
  steps(1);
  ASSERT_NE(text_drawn(std::string(t::kWin)), nullptr);
  // Colours are packed with red in the lowest byte: 32768 is 128 x 256, a half-strength green, and
  // the 255 below is full red.
  EXPECT_EQ(text_drawn(std::string(t::kWin))->colour, 32768);
  EXPECT_EQ(sprites_drawn().size(), 2u);  // the two ray layers
  mv::instance_destroy(pop_up);
  popup(t::kLose, 350);
  steps(2);
  EXPECT_EQ(text_drawn(std::string(t::kLose))->colour, 255);
  EXPECT_TRUE(sprites_drawn().empty());
}

TEST_F(PopUpTest, ItemQuestionShowsThePictureOfTheLastNamedItem) {
  struct Case {
    const char* text;
    double hmargin, quit, fabbrica;
    int picture;  // -1: text-only layout
  };
  // Each of the last three rows changes one field of the first, so each shows that this field
  // alone is enough to drop the item layout.
  const Case cases[] = {
      {"A cow, it's a good thing?", 150, 0, 0, 103},
      {"A bike and A led, it's a good thing?", 150, 0, 0, 129},  // later in the table wins
      {"A cow, it's a good thing?", 300, 0, 0, -1},              // the retry question's margin
      {"A cow, it's a good thing?", 150, 1, 0, -1},              // the quit question
      {"A cow, it's a good thing?", 150, 0, 1, -1},              // a factory question
  };
  for (const Case& c : cases) {
    enter(rm_walk);
    PopUp& p = popup(c.text, c.hmargin);
    p.tasto_ok_da_creare = 0;
    p.yes_no_da_creare = 1;
    p.quit = c.quit;
    p.fabbrica = c.fabbrica;
    steps(1);
    auto drawn = sprites_drawn();
    // Without an item layout the rays must be missing too, so not one sprite may be drawn.
    if (c.picture < 0) {
      EXPECT_TRUE(drawn.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(drawn.size(), 3u) << c.text;  // two ray layers, then the picture
    EXPECT_EQ(drawn[0].sprite, 36);
    EXPECT_EQ(drawn[2].sprite, c.picture) << c.text;
    // Here the room is the view's size, so its centre is (1024, 576), and the picture stands 150
    // above it.
    EXPECT_EQ(drawn[2].x, 1024);
    EXPECT_EQ(drawn[2].y, 576 - 150);
  }
}

}  // namespace
