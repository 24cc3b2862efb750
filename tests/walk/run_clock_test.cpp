// The walk's start-up, its year clock and what the pause freezes, and the run's result
// handed to the board.
#include <gtest/gtest.h>

#include "gfx/draw.h"
#include "run_fixture.h"

using namespace game;
using runtest::RunTest;

namespace {

// Checks the walk's start-up state, its year clock, what a pause freezes and the result handed
// over in 2100. Each test enters the walk through the fixture, advances it frame by frame with
// steps() and then reads the player, the sea, the shared globals or the frame's draw records.
// Tests that run past the welcome first switch off alarm 5, because its pop-up would pause the
// walk and upset the step counts.
class RunClock : public RunTest {};

TEST_F(RunClock, StartUpSetsTheRunsStateAndArmsItsAlarms) {
  // Values left over from an earlier run: entering the walk has to overwrite all four.
  g().s = 7;
  g().s_mem = 7;
  g().life = 9;
  g().pausa = 1;
  PlatformPlayer& p = enter_walk();
  EXPECT_DOUBLE_EQ(g().s, 0.5);
  EXPECT_DOUBLE_EQ(g().s_mem, 0);
  EXPECT_DOUBLE_EQ(g().life, 3);
  EXPECT_DOUBLE_EQ(g().pausa, 0);
  EXPECT_DOUBLE_EQ(p.w, 20);  // half the figure sprite's width
  EXPECT_DOUBLE_EQ(p.h, 100);
  EXPECT_DOUBLE_EQ(p._current_year, 2030);
  // The three alarms are the year clock, the first checkpoint save and the welcome, counted in
  // steps from the start.
  EXPECT_EQ(p.alarm[0], 140);
  EXPECT_EQ(p.alarm[1], 10);
  EXPECT_EQ(p.alarm[5], 60);
  EXPECT_DOUBLE_EQ(p.wu, 2.048);
  EXPECT_DOUBLE_EQ(p.hu, 1.152);
  EXPECT_DOUBLE_EQ(p.var_resolution_x, 2048);
  EXPECT_DOUBLE_EQ(p.var_resolution_y, 1152);
  EXPECT_TRUE(p.obj.empty());
}

TEST_F(RunClock, PlayerNameGetsItsPlaceholderOnlyWhenNeverSet) {
  // The flag decides, not the text: a player really called "not set" keeps that name.
  struct Case {
    bool set;
    std::string name, expected;
  } cases[] = {{false, "", "ph_name"}, {true, "Ada", "Ada"}, {true, "not set", "not set"}};
  for (const Case& c : cases) {
    reset_globals();
    g().player_name = c.name;
    g().player_name_set = c.set;
    enter_walk();
    EXPECT_EQ(g().player_name, c.expected) << c.name;
    EXPECT_TRUE(variable_global_exists("player_name"));
  }
}

TEST_F(RunClock, AYearPassesEvery140UnpausedStepsUntil2100) {
  PlatformPlayer& p = enter_walk();
  p.alarm[5] = -1;  // no welcome: the walk is never paused
  steps(139);
  EXPECT_DOUBLE_EQ(p._current_year, 2030);
  steps(1);
  EXPECT_DOUBLE_EQ(p._current_year, 2031);
  // Brings the total to 139 + 1 + 9659 = 9799 steps, one short of the 70th firing, so 69 years
  // have passed.
  steps(140 * 69 - 1);
  EXPECT_DOUBLE_EQ(p._current_year, 2099);
  steps(1);  // the 9800th step
  EXPECT_DOUBLE_EQ(p._current_year, 2100);
  steps(140 * 3);
  EXPECT_DOUBLE_EQ(p._current_year, 2100) << "the clock goes on firing but stops counting";
  EXPECT_GT(p.alarm[0], 0);
}

TEST_F(RunClock, AFiringDuringAPauseIsLostNotDelayed) {
  PlatformPlayer& p = enter_walk();
  p.alarm[5] = -1;
  // The alarm counts on through the pause, so its firing at step 140 falls within steps 131 to 150
  // and adds no year. It is armed again all the same, which puts the next firing at step 280.
  steps(130);
  g().pausa = 1;
  steps(20);
  g().pausa = 0;
  steps(129);  // step 279
  EXPECT_DOUBLE_EQ(p._current_year, 2030);
  steps(1);  // step 280
  EXPECT_DOUBLE_EQ(p._current_year, 2031);
}

// While the walk is paused the scroll distance, the play clock, the lives and the year
// bar stand still; the wave's clock and the figure go on.
TEST_F(RunClock, PauseFreezesTheCountsAndHidesTheHeadsUpDisplay) {
  PlatformPlayer& p = enter_walk();
  p.alarm[5] = -1;
  steps(5);
  // Relies on the records holding the latest frame only; otherwise the lives drawn before the
  // pause would still be found during it.
  auto hud_drawn = [] {
    bool lives = false, bar = false, figure = false;
    for (const mv::DrawRecord& r : mv::draw_records()) {
      if (r.kind == mv::DrawRecord::Kind::sprite && r.sprite == 54) lives = true;
      if (r.kind == mv::DrawRecord::Kind::sprite && r.sprite == 64) figure = true;
      if (r.kind == mv::DrawRecord::Kind::surface && r.y == 1152 - 160) bar = true;
    }
    return std::tuple{lives, bar, figure};
  };
  EXPECT_EQ(hud_drawn(), std::tuple(true, true, true));
  const double yspan = p.yspan, session = p.session_time, wave = p.var_time_var;
  EXPECT_DOUBLE_EQ(session, 5);
  g().pausa = 1;
  steps(10);
  EXPECT_DOUBLE_EQ(p.yspan, yspan);
  EXPECT_DOUBLE_EQ(p.session_time, session);
  // The wave's clock gains 0.04 a step, paused or not.
  EXPECT_NEAR(p.var_time_var, wave + 0.4, 1e-9);
  EXPECT_EQ(hud_drawn(), std::tuple(false, false, true));
  g().pausa = 0;
  steps(1);
  EXPECT_NEAR(p.yspan, yspan + g().s, 1e-3);
  EXPECT_DOUBLE_EQ(p.session_time, session + 1);
}

// In 2100 the run's result grows with the sea's height: round(height in percent / 6).
TEST_F(RunClock, ResultIn2100GrowsWithTheSeasHeight) {
  // With the room 1152 high, a line at 900 stands 252 above the bottom: 21.875 percent, / 6 =
  // 3.65, rounded to 4. The height counts as 100 percent at most, so -2000 gives 17 just as 0
  // does. The wording drops "only" from 4 up.
  struct Case {
    double sea_y;
    double perc;
    const char* tail;
  } cases[] = {
      {1052, 1, "has only risen by 1%"},
      {940, 3, "has only risen by 3%"},
      {900, 4, "the sea level has risen by 4%"},
      {500, 9, "the sea level has risen by 9%"},
      {0, 17, "the sea level has risen by 17%"},
      {-2000, 17, "the sea level has risen by 17%"},  // a line set above the room's top
  };
  for (const Case& c : cases) {
    reset_globals();
    g().player_location = "Venice, IT";
    PlatformPlayer& p = enter_walk();
    p.alarm[5] = -1;
    steps(2);
    sea().y = c.sea_y;
    // With its alarms off, no timed change of the sea can disturb the height set above.
    sea().alarm.fill(-1);
    p._current_year = 2100;
    steps(1);
    ASSERT_NE(popup(), nullptr);
    EXPECT_DOUBLE_EQ(g().challenge_result, c.perc) << c.sea_y;
    EXPECT_DOUBLE_EQ(g().challenge, 1);
    EXPECT_DOUBLE_EQ(p.run_end, 1);
    EXPECT_DOUBLE_EQ(g().pausa, 1);
    const std::string text = popup_text();
    EXPECT_NE(text.find("at Venice, IT the sea level "), std::string::npos) << text;
    EXPECT_NE(text.find(c.tail), std::string::npos) << text;
  }
}

}  // namespace
