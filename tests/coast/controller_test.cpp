// The coast controller: the tutorial's pause, the year clock and the taxes, the sea, the
// submerged share and the result handed to the board, the end fade, the fund warning and
// the camera.
#include "audio/audio.h"
#include "coast_fixture.h"
#include "game/flow/ctrl.h"
#include "game/widgets/texts.h"

using namespace coasttest;
using game::Terreno;

namespace {

class ControllerTest : public CoastTest {
 protected:
  /// Every plot free and still, so that only what a test sets changes.
  void quiet_plots() {
    for (Terreno* p : plots()) {
      bare_plot(static_cast<int>(p->x / 344), 1700);
    }
  }
  void sink(int n) {
    auto ps = plots();
    for (int k = 0; k < n; ++k) ps[k]->sommerso = 1;
  }
  void press(game::Tasto& b) {
    click_gui(b.x - mv::camera_get_view_x(mv::view_camera(0)) + 10,
              b.y - mv::camera_get_view_y(mv::view_camera(0)) + 10);
    step();
  }
};

TEST_F(ControllerTest, TutorialHoldsTheClockWhileTheSeaRisesAndTheInterfaceIsHidden) {
  enter();
  quiet_plots();
  step(1000);
  EXPECT_EQ(ctrl->_current_year, 2030);
  EXPECT_EQ(ctrl->soldi, 500);
  EXPECT_NEAR(ctrl->water_level, 50 + 1000 * 0.01, 1e-9);
  EXPECT_EQ(ctrl->alarm[0], 240);
  EXPECT_FALSE(drawn("500C"));
  EXPECT_FALSE(drawn("Current Year"));
  // The tutorial's last text closed: the clock runs and the interface shows.
  g().pausa = 0;
  step();
  EXPECT_TRUE(drawn("500C"));
  EXPECT_TRUE(drawn("0%"));
  EXPECT_TRUE(drawn("Municipal fund"));
  EXPECT_TRUE(drawn("Submerged coast"));
  step(238);
  EXPECT_EQ(ctrl->_current_year, 2030);
  step();
  EXPECT_EQ(ctrl->_current_year, 2031);
}

TEST_F(ControllerTest, YearTickPaysTheTaxesOfBuiltPlotsAndCountsTheTrees) {
  enter_running();
  quiet_plots();
  auto ps = plots();
  struct Plot {
    const char* stato;
    double tax, albero;
  } set[] = {{"costruita", 5, 0}, {"costruita", 2, 1}, {"abusiva", 5, 0}, {"progetto", 2, 0},
             {"inagibile", 5, 0}, {"libero", 2, 1},    {"costruita", 0, 1}};
  for (size_t k = 0; k < std::size(set); ++k) {
    ps[k]->stato = set[k].stato;
    ps[k]->tax = set[k].tax;
    ps[k]->albero = set[k].albero;
  }
  ctrl->alarm[0] = 1;
  step();
  EXPECT_EQ(ctrl->soldi, 500 + 5 + 2 + 0);
  EXPECT_EQ(ctrl->alberi, 3);
  EXPECT_EQ(ctrl->_current_year, 2031);
  EXPECT_EQ(ctrl->alarm[0], 240);
  // Trees slow the sea: 3 of them make it 1 / (3 / 50 + 1) of 0.01 a frame.
  const double before = ctrl->water_level;
  step();
  EXPECT_NEAR(ctrl->water_level - before, 0.01 / (3.0 / 50 + 1), 1e-12);
}

TEST_F(ControllerTest, TheEndIn2100HandsTheSubmergedShareToTheBoard) {
  struct Case {
    int submerged;
    double result;
    const char* card;
    const char* only;
  };
  const Case cases[] = {{0, 0, "0%", "only "}, {1, 2, "4%", "only "}, {2, 4, "9%", "only "},
                        {3, 7, "13%", ""},     {9, 20, "39%", ""},     {23, 50, "100%", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.submerged);
    SetUp();
    enter_running();
    quiet_plots();
    g().player_location = "Venice, IT";
    g().player_location_set = true;
    sink(c.submerged);
    step();
    EXPECT_TRUE(drawn(c.card));
    ctrl->_current_year = 2099;
    ctrl->alarm[0] = 1;
    step();
    EXPECT_EQ(ctrl->_current_year, 2100);
    EXPECT_EQ(g().challenge, 1);
    EXPECT_EQ(g().challenge_result, c.result);
    EXPECT_EQ(g().pausa, 1);
    ASSERT_EQ(count(game::pop_up), 1);
    EXPECT_EQ(first<game::PopUp>()->testo,
              std::string(game::texts::kCoastEndMarker) +
                  "\r\n\r\nIn the real world, thanks to your choices, at Venice, IT the sea level has " +
                  c.only + "risen by " + mv::string(c.result) + "%");
    // The clock stays frozen: the end is not repeated.
    step(600);
    EXPECT_EQ(count(game::pop_up), 1);
  }
}

TEST_F(ControllerTest, EndWithoutTheBoardNamesAPlaceholder) {
  enter_running();
  ctrl->_current_year = 2099;
  ctrl->alarm[0] = 1;
  step();
  EXPECT_NE(g().testo_popup.find("at <location ph> the sea level"), std::string::npos);
}

TEST_F(ControllerTest, ClosingTheEndFadesToWhiteAndTheBoardTakesTheResult) {
  // Come from the board, as the wheel's hand-off does.
  start(game::rm_game);
  step(5);
  game::Ctrl& board = *first<game::Ctrl>();
  g().n_challenge = 2;  // the second mini-game
  board.alarm[5] = 1;
  step();
  ASSERT_EQ(room(), game::rm_coast);
  EXPECT_EQ(g().n_challenge, 3);
  ctrl = first<game::CtrlCostruzioni>();
  ASSERT_NE(ctrl, nullptr);
  ctrl->alarm[1] = -1;
  g().pausa = 0;
  quiet_plots();
  sink(3);
  step();
  ctrl->_current_year = 2099;
  ctrl->alarm[0] = 1;
  step(2);
  game::Tasto* ok = button("Ok");
  ASSERT_NE(ok, nullptr);
  const double level = board.livello_mare_giocatore[1];
  press(*ok);
  EXPECT_EQ(ctrl->challenge_end, 1);
  EXPECT_EQ(count(game::pop_up), 0);
  EXPECT_NEAR(ctrl->alpha_screen, 0.01, 1e-9);  // the step that closed it drew the first
  int frames = 1;
  while (room() == game::rm_coast && frames < 200) {
    const mv::DrawRecord* loading = text_record("LOADING...");
    EXPECT_EQ(loading != nullptr, frames >= 95) << frames;
    if (loading) {  // centred on the GUI layer, which the wide room is not
      EXPECT_TRUE(loading->gui);
      EXPECT_EQ(loading->x, 1024);
      EXPECT_EQ(loading->y, 576);
    }
    EXPECT_FALSE(mv::audio_is_playing(game::snd_coast_music));
    step();
    ++frames;
  }
  EXPECT_EQ(room(), game::rm_game);
  EXPECT_EQ(frames, 100);  // the room changes after the 100th frame
  // Back on the board, once its fade-in is over, the human's sea level rises by 7.
  ASSERT_TRUE(step_until([&] { return g().challenge == 0; }, 2000));
  step_until([&] { return board.livello_mare_giocatore[1] != level; }, 200);
  EXPECT_EQ(board.livello_mare_giocatore[1], level + 7);
}

TEST_F(ControllerTest, QuitQuestionHoldsTheEndFade) {
  enter_running();
  ctrl->challenge_end = 1;
  g().pausa = 1;
  step(10);
  EXPECT_NEAR(ctrl->alpha_screen, 0.1, 1e-9);
  mv::create_on_layer<game::PopUp>(0, 0, "oltre_sopra");
  step(10);
  EXPECT_NEAR(ctrl->alpha_screen, 0.1, 1e-9);
}

TEST_F(ControllerTest, FundWarningFlashesTheCardRedFor75Steps) {
  enter_running();
  ctrl->serve_soldi = 1;
  ctrl->alarm[5] = 75;
  const double expected[] = {0.7, 0.9, 1.1, 0.9, 0.7, 0.5, 0.3, 0.1, -0.1, 0.1, 0.3, 0.5, 0.7};
  for (double want : expected) {
    step();
    EXPECT_NEAR(ctrl->salpha, want, 1e-9);
  }
  // The fund card is drawn once, tinted red, instead of with its shadow.
  int red = 0;
  for (const auto& r : records())
    if (r.kind == mv::DrawRecord::Kind::surface && r.sprite == ctrl->soldi_surf) {
      EXPECT_EQ(r.colour, 255);
      ++red;
    }
  EXPECT_EQ(red, 1);
  step(75 - 13);
  EXPECT_EQ(ctrl->serve_soldi, 0);
  EXPECT_EQ(ctrl->sup, 1);
  EXPECT_EQ(ctrl->salpha, 0.5);
}

// ---- Camera ----

TEST_F(ControllerTest, MouseAtTheEdgesScrollsTheViewByAQuarterOfItsDepth) {
  struct Case {
    double view_x, mouse;  // mouse in canvas pixels, the view's left edge in the room
    double after;
  };
  const Case cases[] = {
      {1000, 1648, 1000}, {1000, 1748, 1025}, {1000, 2047, 1099.75}, {1000, 400, 1000},
      {1000, 300, 975},   {6000, 2040, 6048}, {20, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    enter_running();
    mv::camera_set_view_pos(mv::view_camera(0), c.view_x, 0);
    mouse_gui(c.mouse, 600);
    step();
    EXPECT_DOUBLE_EQ(mv::camera_get_view_x(mv::view_camera(0)), c.after) << c.mouse;
  }
}

TEST_F(ControllerTest, ViewGlidesATenthOfTheWayTo700PxAboveTheFollowedPlot) {
  enter_running();
  Terreno& p = *plots()[4];
  p.alarm[0] = 100000;
  mouse_gui(p.x + 172, 600);  // the view is at x 0: canvas and room agree
  g().y_target = p.y - 700 - 1000;
  step();
  EXPECT_EQ(static_cast<int>(g().target), p.id);
  EXPECT_NEAR(g().y_target, p.y - 700 - 900, 1e-9);
  step();
  EXPECT_NEAR(g().y_target, p.y - 700 - 810, 1e-9);
  EXPECT_DOUBLE_EQ(mv::camera_get_view_y(mv::view_camera(0)), g().y_target);
  // Paused, the camera stands.
  g().pausa = 1;
  const double y = g().y_target;
  step(5);
  EXPECT_EQ(g().y_target, y);
}

TEST_F(ControllerTest, TouchDragGivesTheViewAVelocityThatDiesAway) {
  mv::set_os_override(mv::os_android, -1);
  enter_running();
  mv::camera_set_view_pos(mv::view_camera(0), 1000, 0);
  ctrl->flickVelX = 3;
  mouse_gui(2040, 600);  // the edges do nothing on touch systems
  step();
  EXPECT_DOUBLE_EQ(mv::camera_get_view_x(mv::view_camera(0)), 1003);
  step(5);
  EXPECT_DOUBLE_EQ(mv::camera_get_view_x(mv::view_camera(0)), 1006);
  EXPECT_EQ(ctrl->flickVelX, 0);
  // A fractional velocity stops instead of creeping on for ever.
  ctrl->flickVelX = 2.5;
  step(10);
  EXPECT_EQ(ctrl->flickVelX, 0);
  EXPECT_DOUBLE_EQ(mv::camera_get_view_x(mv::view_camera(0)), 1006 + 2.5 + 1.5);
}

TEST_F(ControllerTest, DragMadeWhilePausedMovesTheViewOnceTheGameResumes) {
  mv::set_os_override(mv::os_android, -1);
  enter();  // the tutorial: paused
  mv::camera_set_view_pos(mv::view_camera(0), 1000, 0);
  mouse_gui(1000, 600);
  GameTest::press();
  step();
  mouse_gui(980, 600);  // 20 px to the left: the view is to go right at 40 px a step
  step();
  EXPECT_EQ(ctrl->flickVelX, 40);
  GameTest::release();
  step(3);
  EXPECT_EQ(ctrl->flickVelX, 40);
  EXPECT_DOUBLE_EQ(mv::camera_get_view_x(mv::view_camera(0)), 1000);
  ctrl->alarm[1] = -1;
  g().pausa = 0;
  step();
  EXPECT_DOUBLE_EQ(mv::camera_get_view_x(mv::view_camera(0)), 1040);
  step();
  EXPECT_DOUBLE_EQ(mv::camera_get_view_x(mv::view_camera(0)), 1079);
}

TEST_F(ControllerTest, OnTheDesktopADragSetsTheVelocityButNeverMovesTheView) {
  enter_running();
  mv::camera_set_view_pos(mv::view_camera(0), 1000, 0);
  mouse_gui(1024, 600);
  ctrl->flickVelX = 8;
  step(3);
  EXPECT_DOUBLE_EQ(mv::camera_get_view_x(mv::view_camera(0)), 1000);
  EXPECT_EQ(ctrl->flickVelX, 8);
}

}  // namespace

namespace {

// The whole coast game left to itself: the tutorial read through its "Ok" buttons, 70
// years of random events, sinking and flooding, then the end text with the share of
// submerged plots and the way back to the board.
TEST_F(ControllerTest, WholeGameLeftToItselfEndsIn2100WithTheSubmergedShare) {
  enter();
  mouse_gui(1024, 1100);
  const std::string_view chain[] = {game::texts::kMayorWelcome, game::texts::kCoastAdminister,
                                    game::texts::kCoastSeaLevel, game::texts::kCoastIllegal,
                                    game::texts::kCoastGoodLuck};
  for (std::string_view text : chain) {
    ASSERT_TRUE(step_until([&] { return button("Ok") != nullptr; }, 100)) << text;
    ASSERT_EQ(first<game::PopUp>()->testo, text);
    step(2);
    game::Tasto& ok = *button("Ok");
    click_room(ok.x + ok.image_xscale / 2, ok.y + ok.image_yscale / 2);
    step();
    EXPECT_EQ(count(game::pop_up), 0) << text;
  }
  EXPECT_EQ(g().pausa, 0);
  mouse_gui(1024, 1100);
  const double sea_at_start = ctrl->water_level;
  long steps = 0;
  ASSERT_TRUE(step_until([&] { return ++steps, count(game::pop_up) > 0; }, 70 * 240 + 10));
  // 16,800 unpaused steps, the step that closed the tutorial's last text being the first
  // (the check that sees the end text comes after 16,799 more).
  EXPECT_EQ(steps, 70 * 240);
  EXPECT_EQ(ctrl->_current_year, 2100);
  // The result is the share of the plots the sea has taken, scaled to 50.
  int submerged = 0;
  for (Terreno* p : plots()) submerged += p->sommerso == 1;
  EXPECT_EQ(ctrl->terreni_sommersi, submerged);
  EXPECT_EQ(g().challenge, 1);
  EXPECT_EQ(g().challenge_result, mv::round(submerged / 23.0 * 50));
  EXPECT_NE(first<game::PopUp>()->testo.find("risen by " + mv::string(g().challenge_result) + "%"),
            std::string::npos);
  // The sea rose by at most 0.01 a frame, less with trees.
  EXPECT_GT(ctrl->water_level - sea_at_start, 0);
  EXPECT_LE(ctrl->water_level - sea_at_start, 0.01 * steps + 1e-6);
  ASSERT_TRUE(step_until([&] { return button("Ok") != nullptr; }, 100));
  step(2);
  game::Tasto& ok = *button("Ok");
  click_room(ok.x + ok.image_xscale / 2, ok.y + ok.image_yscale / 2);
  EXPECT_TRUE(step_until([&] { return room() == game::rm_game; }, 200));
}

}  // namespace
