// The tail of the walk figure's step: the walk's end in 2100 with its result, the fall
// below the room, the shift after a respawn and the music's pitch after a death.
#include <gtest/gtest.h>

#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "move_fixture.h"

using namespace movetest;
using game::PlatformPlayer;

namespace {

class MoveTailTest : public MoveTest {};

const std::string kEnd =
    "You survived until 2100, but this world has changed.\r\n\r\nIn the real world, thanks to "
    "your choices, at Venice, IT the sea level has ";

TEST_F(MoveTailTest, The2100EndHandsTheSeasHeightToTheBoard) {
  struct Case {
    double sea_share;  // of the room's height, above its bottom edge
    double perc;
    const char* tail;
  };
  const Case cases[] = {{0, 0, "only risen by 0%"},
                        {0.18, 3, "only risen by 3%"},
                        {0.24, 4, "risen by 4%"},
                        {0.30, 5, "risen by 5%"}};
  for (const Case& c : cases) {
    SetUp();
    game::Globals& gl = game::globals();
    gl.player_location = "Venice, IT";
    floor();
    sea(mv::room_height() * (1 - c.sea_share));
    PlatformPlayer& p = standing(500, 600);
    const int old_popup = mv::create_on_layer<game::PopUp>(0, 0, "oltre_sopra").id;
    const int old_button = mv::create_on_layer<game::Tasto>(0, 0, "tasti_quiz").id;
    gl.pausa = 1;  // the end comes even while paused
    p._current_year = 2100;
    step();
    EXPECT_FALSE(mv::instance_exists(old_popup)) << c.perc;
    EXPECT_FALSE(mv::instance_exists(old_button)) << c.perc;
    EXPECT_DOUBLE_EQ(p.perc, c.perc);
    EXPECT_EQ(gl.testo_popup, kEnd + c.tail);
    auto* box = mv::instance_get<game::PopUp>(p.pop);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->testo, gl.testo_popup);
    EXPECT_DOUBLE_EQ(box->hmargin, 250);
    EXPECT_EQ(mv::instance_number(game::pop_up), 1);
    EXPECT_DOUBLE_EQ(gl.pausa, 1);
    EXPECT_DOUBLE_EQ(gl.challenge, 1);
    EXPECT_DOUBLE_EQ(gl.challenge_result, c.perc);
    EXPECT_DOUBLE_EQ(p.run_end, 1);
    // Once only: later steps, or a walk already past its closing dialogue, change nothing.
    gl.challenge = 0;
    step(3);
    EXPECT_EQ(mv::instance_number(game::pop_up), 1);
    EXPECT_EQ(p.pop, box->id);
    p.run_end = 2;
    step();
    EXPECT_DOUBLE_EQ(gl.challenge, 0);
    TearDown();
  }
}

TEST_F(MoveTailTest, RunningOffTheLevelFallsOutOfTheRoom) {
  block(-1000, 600, 1600, 400);  // ground up to x = 600
  sea(2000);
  PlatformPlayer& p = standing(500, 600);
  hold(mv::vk_right);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 400; ++i) {
      step();
      if (p.death == 1) return true;
    }
    return false;
  }());
  EXPECT_GT(p.x, 600);
  // Out once the head is more than 32 px below the room's bottom edge.
  EXPECT_GT(p.y - p.h - 32, mv::room_height());
  EXPECT_DOUBLE_EQ(game::globals().pausa, 1);
  const double x = p.x, y = p.y;
  step(5);
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.death, 1);
}

TEST_F(MoveTailTest, FallOutNeedsTheHeadMoreThan32PxBelowTheRoom) {
  const double edge = mv::room_height() + kH + 32;
  for (double y : {edge, edge + 0.5}) {
    SetUp();
    PlatformPlayer& p = figure(500, y);
    game::globals().pausa = 1;  // the figure stays where it is
    step();
    EXPECT_EQ(p.death, y > edge ? 1 : 0) << y;
    TearDown();
  }
}

TEST_F(MoveTailTest, RespawnShiftsTheFigureAndTheLevelBackIntoView) {
  struct Case {
    double y, y_after, shift;
    int platforms_parent;  // the falling platforms move once, with the terrain, either way
  };
  for (Case c : {Case{800, 300, 500, -1}, Case{300, 300, 0, -1}, Case{300.5, 299.5, 1, -1},
                 Case{800, 300, 500, game::solid_obj}}) {
    SetUp();
    falling_platforms_parent(c.platforms_parent);
    game::Globals& gl = game::globals();
    mv::Instance& ground = block(0, 900, 64, 64);
    mv::Instance& falling = block(100, 900, 64, 64, game::cade_obj);
    mv::Instance& gift = block(200, 900, 64, 64, game::item);
    mv::Instance& flag = block(300, 900, 64, 64, game::checkpoint);
    mv::Instance& life = block(400, 900, 64, 64, game::vita);
    mv::Instance& high_sea = sea(500);
    mv::Instance& low_sea = sea(1100);
    PlatformPlayer& p = figure(500, c.y);
    p.bck_y = 40;
    gl.pausa = 1;
    gl.respawn = 1;
    step();
    EXPECT_DOUBLE_EQ(p.y, c.y_after) << c.y;
    for (mv::Instance* i : {&ground, &falling, &gift, &flag, &life})
      EXPECT_DOUBLE_EQ(i->y, 900 - c.shift) << c.y << " " << i->object_index;
    // The sea is not shifted, only brought down to 100 px above the room's bottom edge.
    EXPECT_DOUBLE_EQ(high_sea.y, mv::room_height() - 100) << c.y;
    EXPECT_DOUBLE_EQ(low_sea.y, 1100) << c.y;
    EXPECT_DOUBLE_EQ(p.bck_y, 40 - c.shift) << c.y;
    EXPECT_DOUBLE_EQ(gl.pausa, 0) << c.y;
    EXPECT_DOUBLE_EQ(gl.respawn, 0) << c.y;
    TearDown();
  }
}

TEST_F(MoveTailTest, MusicPitchClimbsBackAfterADeath) {
  floor();
  PlatformPlayer& p = standing(500, 600);
  // The step handler on its own: the death sequence, which sets the pitch while the
  // figure is dead, belongs to the draw of the frame.
  auto step_handler = [&](int n) {
    mv::Engine::Scope scope(&p, nullptr);
    for (int i = 0; i < n; ++i) p.on_step();
  };
  mv::audio_sound_pitch(3, 0.5);
  p.death = 1;
  step_handler(3);
  EXPECT_DOUBLE_EQ(mv::audio_sound_get_pitch(3), 0.5);
  p.death = 0;
  game::globals().pausa = 0;
  step_handler(1);
  EXPECT_NEAR(mv::audio_sound_get_pitch(3), 0.51, 1e-9);
  mv::audio_sound_pitch(3, 0.995);
  step_handler(5);
  EXPECT_NEAR(mv::audio_sound_get_pitch(3), 1.005, 1e-9);  // stops at the first value past 1
}

}  // namespace
