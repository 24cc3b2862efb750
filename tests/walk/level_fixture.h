#pragma once
// The walk's level pieces on a fresh engine: a room 4 made in code with the layers the
// walk uses, the game's objects registered, box sprites of the pieces' sizes, a fixed
// seed, and a player that stands where a test puts it, so that each piece is seen on its
// own (the player's own handlers are silenced; only its position and fields count).
#include <ostream>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/assets.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/walk/cade_obj.h"
#include "game/walk/checkpoint.h"
#include "game/walk/item.h"
#include "game/walk/level.h"
#include "game/walk/platform_player.h"
#include "game/walk/solid_obj.h"
#include "game/walk/vita.h"
#include "game/walk/water.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "gfx/draw.h"
#include "io/files.h"
#include "base/system.h"
#include "support/game_objects_fixture.h"

namespace game {
void register_game();
}

namespace ltest {

/// A piece of the grass tile set as drawn: its frame and position.
struct Piece {
  int frame;
  double x, y;
  bool operator==(const Piece&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << "{" << p.frame << " at " << p.x << ", " << p.y << "}";
}

/// The walk's player, held still: no movement, clock, dialogue or drawing of its own.
class StillPlayer : public game::PlatformPlayer {
 public:
  void on_create() override {}
  void on_step() override {}
  void on_alarm(int) override {}
  void on_key_pressed(int) override {}
  void on_draw() override {}
  void on_draw_end() override {}
  void on_draw_gui() override {}
};

class LevelTest : public mvtest::GameObjectsTest {
 protected:
  void SetUp() override {
    GameObjectsTest::SetUp();
    auto still = mv::object_def<StillPlayer>("platform_player");
    still.index = game::platform_player;
    still.sprite = game::spr_walk_player;
    mv::register_object(still);
    mv::set_file_roots(save_.dir(), save_.dir());  // the game reads and writes the test's folder only
    // The pieces' sprites with the sizes and origins of the data folder's.
    mvtest::add_box_sprite(game::spr_walk_player, 60, 120, 30, 120);
    mvtest::add_box_sprite(game::spr_solid, 64, 64);
    mvtest::add_box_sprite(game::spr_checkpoint, 96, 160, 20, 160);
    mvtest::add_box_sprite(game::spr_vita, 200, 200, 100, 100);
    mvtest::add_box_sprite(game::spr_item_mask, 200, 200, 100, 100);
    mvtest::add_box_sprite(game::spr_sea, 64, 64);
    mvtest::add_box_sprite(game::spr_cade, 64, 48);
    mvtest::add_box_sprite(game::spr_grass, 64, 96);
    mv::assets().sprites[game::spr_grass].frames.assign(9, "none.png");
    mvtest::add_box_sprite(game::spr_halo, 512, 512, 256, 256);
    mvtest::add_box_sprite(game::spr_pixel, 1, 1);  // the buttons' click box
    rooms({mvtest::make_room(game::rm_walk, "platform_room",
                             {{"Instances", 0}, {"oltre_sopra", -300}, {"tasti_quiz", -400}})},
          {game::rm_walk});
    engine().start(game::rm_walk);
    g().s = 0.5;
    g().pausa = 0;
    g().life = 3;
  }
  game::Globals& g() { return game::globals(); }

  template <class T>
  T& make(double x, double y) {
    return mv::create_on_layer<T>(x, y, "Instances");
  }
  StillPlayer& player(double x, double y) { return make<StillPlayer>(x, y); }
  game::Water& sea(double y, double xscale = 32) {
    game::Water& w = make<game::Water>(0, y);
    w.image_xscale = xscale;
    return w;
  }
  game::SolidObj& block(double x, double y, double xs = 1, double ys = 1) {
    game::SolidObj& b = make<game::SolidObj>(x, y);
    b.image_xscale = xs;
    b.image_yscale = ys;
    return b;
  }

  /// The frames of the grass tile set drawn in the last frame, with their positions.
  std::vector<Piece> grass_drawn() const {
    std::vector<Piece> out;
    for (const mv::DrawRecord& r : mv::draw_records())
      if (r.kind == mv::DrawRecord::Kind::sprite && r.sprite == game::spr_grass)
        out.push_back({static_cast<int>(r.frame), r.x, r.y});
    return out;
  }
  std::vector<mv::DrawRecord> sprites_drawn(int sprite) const {
    std::vector<mv::DrawRecord> out;
    for (const mv::DrawRecord& r : mv::draw_records())
      if (r.kind == mv::DrawRecord::Kind::sprite && r.sprite == sprite) out.push_back(r);
    return out;
  }
};

}  // namespace ltest
