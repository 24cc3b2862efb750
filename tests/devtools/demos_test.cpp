// The shader demos headless: each controller's creation values, its keys (Escape on the
// press, Space and Shift on the release, the held adjustments), its help texts and the
// figures' creation.
#include <functional>
#include <string>

#include "game/devtools/shader_demos.h"
#include "game/objects.h"
#include "support/game_fixture.h"

namespace {

using game::ObjControllerRefraction;
using game::ObjControllerThermal;
using game::ObjControllerWave;

// Drives each shader demo room through a headless game with simulated keys, then reads the
// controller's fields, the surfaces and the recorded draws instead of pixels. Every test starts
// its room either bare, when the state right after creation or an exact count of steps matters, or
// through the fixture's helper, which begins a fresh game so that several rooms can be tried in
// one test. Key changes take effect as the game steps, so a step has to follow each press or
// release before its result is read.
constexpr int kThermalRoom = 8, kWaveRoom = 9, kRefractionRoom = 10;

class DemoTest : public mvtest::GameTest {
 protected:
  /// A fresh game started in `room`, one step in.
  void enter(int room) {
    // Loops enter room after room, one of them after the program has ended, so the state of the
    // round before must not carry over.
    fresh_game();
    start(room);
    step();
  }
  // One step that holds `key` throughout (down before it, up after it).
  void hold_for(int key, int steps) {
    key_down(key);
    step(steps);
    // The release is only queued here: the caller has to step once more before the game acts on
    // it.
    key_up(key);
  }
};

TEST_F(DemoTest, DemoRoomsHoldTheirPairAndStayOutOfTheRoomOrder) {
  struct Case { int room, controller, player; };
  for (Case c : {Case{kThermalRoom, game::obj_controller_thermal, game::obj_player_thermal},
                 Case{kWaveRoom, game::obj_controller_wave, game::obj_player_wave},
                 Case{kRefractionRoom, game::obj_controller_refraction, game::obj_player_refraction}}) {
    SCOPED_TRACE(c.room);
    enter(c.room);
    EXPECT_EQ(count(c.controller), 1);
    EXPECT_EQ(count(c.player), 1);
    // A demo is reached by its room number alone, never by moving on from the room before it.
    for (int r : engine().room_order()) EXPECT_NE(r, c.room);
  }
  EXPECT_EQ(mv::asset_get_index("spr_walk"), game::spr_walk);
}

TEST_F(DemoTest, ControllersStartWithTheirSettingsAndTheViewSurface) {
  // Started without the helper's extra step, because that step would draw a fourth frame and bring
  // the time below to 0.16.
  start(kWaveRoom);
  auto* w = first<ObjControllerWave>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->var_wave_amount, 20);
  EXPECT_EQ(w->var_wave_distortion, 30);
  EXPECT_EQ(w->var_wave_speed, 2);
  EXPECT_TRUE(mv::truthy(w->shader_enabled));
  EXPECT_TRUE(mv::truthy(w->full_screen_effect));
  EXPECT_EQ(w->var_resolution_x, mv::camera_get_view_width(0));
  EXPECT_EQ(w->var_resolution_y, mv::camera_get_view_height(0));
  EXPECT_EQ(mv::view_get_surface_id(0), w->surf);
  EXPECT_EQ(mv::surface_get_width(w->surf), mv::camera_get_view_width(0));
  EXPECT_GE(w->uni_wave_speed, 0);
  step(3);
  EXPECT_NEAR(w->var_time_var, 0.12, 1e-9);  // + 0.04 per drawn frame
}

// Leaving a demo takes its view surface along: the next room's views draw without it,
// so a surface kept would only pile up with each visit.
TEST_F(DemoTest, LeavingADemoFreesItsViewSurface) {
  // Looked up anew for each room, since the controller changes with it. The result is null when no
  // demo is running, which the loop asserts against.
  auto controller = [&]() -> game::DemoController* {
    if (auto* t = first<ObjControllerThermal>()) return t;
    if (auto* w = first<ObjControllerWave>()) return w;
    return first<ObjControllerRefraction>();
  };
  start(kThermalRoom);
  step();
  // Leaves each of the three demos once, and finally goes from the thermal room to a room that is
  // no demo.
  for (int next : {kWaveRoom, kRefractionRoom, kThermalRoom, 1}) {
    SCOPED_TRACE(next);
    auto* c = controller();
    ASSERT_NE(c, nullptr);
    // The id is copied before the room changes, as the controller may not be read once its room is
    // left. The next demo makes a surface of its own, so the check after the step also relies on
    // that one not taking the freed id.
    const int surf = c->surf;
    ASSERT_TRUE(mv::surface_exists(surf));
    engine().goto_room(next);
    step();
    EXPECT_FALSE(mv::surface_exists(surf));
  }
}

// Every key the demos take, as a table: the room, the key, how it is given, and what
// the controller holds afterwards.
TEST_F(DemoTest, KeysChangeTheSettings) {
  enum How { tap, hold_3 };
  struct Case {
    const char* name;
    int room, key;
    How how;
    std::function<double()> read;
    double want;
  };
  // These find the controller at the moment of reading. Each case starts a fresh game, so a
  // pointer taken before the loop would be stale.
  auto wave = [] { return mv::first<ObjControllerWave>(); };
  auto thermal = [] { return mv::first<ObjControllerThermal>(); };
  auto lens = [] { return mv::first<ObjControllerRefraction>(); };
  // A held key changes its setting once a step: three steps on Q take the wave amount from 20 to
  // 23, on D the speed from 2 to -1, and on the lens's Q the offset from 0.03 to 0.033. A tap
  // turns a flag that starts at 1 to 0.
  const Case cases[] = {
      {"thermal Space", kThermalRoom, mv::vk_space, tap, [&] { return thermal()->shader_enabled; }, 0},
      {"thermal Shift", kThermalRoom, mv::vk_shift, tap, [&] { return thermal()->full_screen_effect; }, 0},
      {"wave Space", kWaveRoom, mv::vk_space, tap, [&] { return wave()->shader_enabled; }, 0},
      {"wave Shift", kWaveRoom, mv::vk_shift, tap, [&] { return wave()->full_screen_effect; }, 0},
      {"wave Q", kWaveRoom, 'Q', hold_3, [&] { return wave()->var_wave_amount; }, 23},
      {"wave A", kWaveRoom, 'A', hold_3, [&] { return wave()->var_wave_amount; }, 17},
      {"wave W", kWaveRoom, 'W', hold_3, [&] { return wave()->var_wave_distortion; }, 33},
      {"wave S", kWaveRoom, 'S', hold_3, [&] { return wave()->var_wave_distortion; }, 27},
      {"wave E", kWaveRoom, 'E', hold_3, [&] { return wave()->var_wave_speed; }, 5},
      {"wave D", kWaveRoom, 'D', hold_3, [&] { return wave()->var_wave_speed; }, -1},
      {"wave Q leaves speed", kWaveRoom, 'Q', hold_3, [&] { return wave()->var_wave_speed; }, 2},
      {"refraction Space", kRefractionRoom, mv::vk_space, tap, [&] { return lens()->shader_enabled; }, 0},
      {"refraction Shift does nothing", kRefractionRoom, mv::vk_shift, tap,
       [&] { return lens()->shader_enabled; }, 1},
      {"refraction Q", kRefractionRoom, 'Q', hold_3, [&] { return lens()->var_refraction_amount; }, 0.033},
      {"refraction A", kRefractionRoom, 'A', hold_3, [&] { return lens()->var_refraction_amount; }, 0.027},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter(c.room);
    if (c.how == tap) {
      key_tap(c.key);
      step(2);
    } else {
      hold_for(c.key, 3);
      // Plays the release too, which must not add a fourth change to the three.
      step();
    }
    EXPECT_NEAR(c.read(), c.want, 1e-9);
    EXPECT_FALSE(engine().ended());
  }
}

TEST_F(DemoTest, TogglesActOnTheReleaseOnce) {
  start(kThermalRoom);
  step();
  auto* t = first<ObjControllerThermal>();
  key_down(mv::vk_space);
  key_down(mv::vk_shift);
  step(10);
  // Both keys are still down: a toggle acting on the press would already read 0 here.
  EXPECT_EQ(t->shader_enabled, 1);
  EXPECT_EQ(t->full_screen_effect, 1);
  key_up(mv::vk_space);
  key_up(mv::vk_shift);
  step(3);
  EXPECT_EQ(t->shader_enabled, 0);
  EXPECT_EQ(t->full_screen_effect, 0);
  key_tap(mv::vk_space);
  step(2);
  EXPECT_EQ(t->shader_enabled, 1);
}

TEST_F(DemoTest, OpposedKeysCancelAndParametersGoNegative) {
  start(kWaveRoom);
  step();
  auto* w = first<ObjControllerWave>();
  key_down('Q');
  key_down('A');
  // Each step adds one for Q and takes one for A, so the amount stays at 20 however long both are
  // held.
  step(5);
  key_up('Q');
  EXPECT_EQ(w->var_wave_amount, 20);
  step(23);  // A alone: 20 - 23
  key_up('A');
  step();
  // The amount passes zero without being clamped, and the help text shows the negative number as
  // it is.
  EXPECT_EQ(w->var_wave_amount, -3);
  EXPECT_TRUE(drawn("Wave amount (Q & A to adjust): -3"));
}

TEST_F(DemoTest, EscapeEndsTheProgramOnThePress) {
  for (int room : {kThermalRoom, kWaveRoom, kRefractionRoom}) {
    SCOPED_TRACE(room);
    enter(room);
    // The key is not let go before the check, so the end can only have come from the press.
    key_down(mv::vk_escape);
    step();
    EXPECT_TRUE(engine().ended());
  }
}

TEST_F(DemoTest, HelpTextsAndTheirPlaces) {
  struct Line { int room; const char* text; double y; };
  const Line lines[] = {
      {kThermalRoom, "Spacebar to toggle shader", 60},
      {kThermalRoom, "Shift key to toggle fullscreen or sprite only", 72},
      {kThermalRoom, "Escape key to exit", 84},
      {kWaveRoom, "Wave amount (Q & A to adjust): 20", 12},
      {kWaveRoom, "Wave distortion (W & S to adjust): 30", 24},
      {kWaveRoom, "Wave speed (E & D to adjust): 2", 36},
      {kWaveRoom, "Escape key to exit", 84},
      {kRefractionRoom, "Refraction offset (Q & A to adjust): 0.03", 12},
      {kRefractionRoom, "Spacebar to toggle shader", 60},
      {kRefractionRoom, "Escape key to exit", 72},
  };
  int room = -1;
  for (const Line& l : lines) {
    SCOPED_TRACE(l.text);
    // Lines of the same room stand together in the table, so each room is entered once and its
    // texts are read from that one frame, with the settings still at their starting values.
    if (l.room != room) {
      enter(room = l.room);
    }
    const mv::DrawRecord* r = text_record(l.text);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(r->y, l.y);
    // Drawn in GUI coordinates, so the places hold wherever the view is.
    EXPECT_TRUE(r->gui);
    EXPECT_EQ(r->colour, mv::c_white);
  }
}

TEST_F(DemoTest, FigureStandsAtHalfThePortAndWalks) {
  start(kRefractionRoom);
  auto* p = first<game::ObjPlayerRefraction>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->x, mv::view_wport(0) / 2);
  EXPECT_EQ(p->y, 544);
  EXPECT_EQ(p->var_sprite_width, mv::sprite_get_width(game::spr_walk));
  EXPECT_EQ(p->image_speed, 0.15);
  step(20);
  // 20 steps at 0.15 images a step make 3; the tolerance takes up the rounding of the repeated
  // sums.
  EXPECT_NEAR(p->image_index, 3, 1e-9);
}

TEST_F(DemoTest, FigureWithoutItsControllerIsDrawnPlainly) {
  for (int room : {kThermalRoom, kWaveRoom}) {
    SCOPED_TRACE(room);
    enter(room);
    // The figure outlives the controller whose settings its shader drawing depends on, so it has
    // to cope with finding none.
    mv::instance_destroy(room == kThermalRoom ? game::obj_controller_thermal : game::obj_controller_wave);
    step();
    bool figure = false;
    for (const auto& r : records()) figure |= r.kind == mv::DrawRecord::Kind::sprite && r.sprite == game::spr_walk;
    EXPECT_TRUE(figure);
    EXPECT_FALSE(engine().ended());
  }
}

}  // namespace
