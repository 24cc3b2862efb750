#pragma once
// The walk figure on a small room made in code: box-shaped terrain blocks, falling
// platforms and a sea that stand still (so that every pixel the figure moves is its
// own), items, checkpoints and extra lives to be shifted, the game's other objects
// registered, scripted keys and counted steps.
#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/assets.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/walk/platform_player.h"
#include "platform/input.h"
#include "base/system.h"
#include "support/game_objects_fixture.h"

namespace movetest {

// Box sprites of the fixture: a 64 px block with its origin at the top-left corner, and
// the figure, 40 x 100 px with its origin at the feet's centre (so w = 20, h = 100).
inline constexpr int kSprBlock = 900, kSprFigure = 901;
inline constexpr double kW = 20, kH = 100;

/// A level piece that never moves by itself.
template <int Obj>
class Piece : public mv::Instance {
 public:
  static constexpr int kObject = Obj;
};

class MoveTest : public mvtest::GameObjectsTest {
 protected:
  void SetUp() override {
    GameObjectsTest::SetUp();
    mvtest::add_box_sprite(kSprBlock, 64, 64);
    mvtest::add_box_sprite(kSprFigure, 40, 100, 20, 100);
    piece<game::solid_obj>("solid_obj", true, -1);
    piece<game::cade_obj>("cade_obj", true, -1);
    piece<game::water>("water", false, -1);
    piece<game::item>("item", false, -1);
    piece<game::checkpoint>("checkpoint", false, -1);
    piece<game::vita>("vita", false, -1);
    rooms({mvtest::make_room(game::rm_walk, "platform_room",
                             {{"roads", 200}, {"Assets", 100}, {"Instances", 0},
                              {"oltre_sopra", -300}, {"tasti_quiz", -400}})},
          {game::rm_walk});
    engine().start(game::rm_walk);
    mv::audio_stop_all();
  }

  /// The figure with its feet at (x, y), in the state the create handler gives it, its
  /// own alarms (year clock, dialogues) disarmed so that only the movement runs.
  game::PlatformPlayer& figure(double x, double y) {
    auto& p = mv::create_on_layer<game::PlatformPlayer>(x, y, "Instances");
    p.alarm.fill(-1);
    p.sprite_index = kSprFigure;
    p.image_xscale = p.image_yscale = 1;
    p.image_blend = 16777215;
    p.w = kW;
    p.h = kH;
    p.sp = 5;
    p.g = p.contact = p.jump = p.jump_force = p.time_jump = p.in_volo = 0;
    p.time_contact = p.scivolo = p.corsa = p.step = p.angle = p.animation = 0;
    p.water_contact = p.bck_y = p.death = p.run_end = 0;
    p.dir = 1;
    p._current_year = 2030;
    auto& gl = game::globals();
    gl.pausa = 0;
    gl.s = 0.5;
    gl.respawn = 0;
    mv::audio_stop_all();
    return p;
  }
  /// The figure standing on the ground after one settling step, at rest.
  game::PlatformPlayer& standing(double x, double y) {
    auto& p = figure(x, y);
    step();
    p.sp = 1;
    mv::audio_stop_all();
    return p;
  }

  /// A block of `obj` covering [x, x + w) by [y, y + h).
  mv::Instance& block(double x, double y, double w, double h, int obj = game::solid_obj) {
    mv::Instance* i = engine().create(obj, x, y, mv::layer_get_id("Instances"), 0);
    i->image_xscale = w / 64;
    i->image_yscale = h / 64;
    return *i;
  }
  /// The sea, its surface at y, across the room and far below it.
  mv::Instance& sea(double y) { return block(-1000, y, 4096, 4000, game::water); }
  /// The fixture's floor: the whole room's width from y = 600 down.
  mv::Instance& floor() { return block(-1000, 600, 4096, 400); }

  void hold(int key) { mv::input().key_event(key, true); }
  void let_go(int key) { mv::input().key_event(key, false); }
  /// Pressed and held in the next step, released in the one after.
  void tap(int key) {
    hold(key);
    let_go(key);
  }
  void step(int n = 1) { steps(n); }
  static bool playing(int sound) { return mv::audio_is_playing(sound); }

  /// Falling platforms have no parent object; `parent` makes them terrain blocks too.
  static void falling_platforms_parent(int parent) {
    piece<game::cade_obj>("cade_obj", true, parent);
  }

 private:
  template <int Obj>
  static void piece(const char* name, bool solid, int parent) {
    auto d = mv::object_def<Piece<Obj>>(name);
    d.sprite = kSprBlock;
    d.solid = solid;
    d.parent = parent;
    mv::register_object(d);
  }
};

}  // namespace movetest
