// The coast's assets: every building of the catalogue found by its name and standing on a
// plot, the plot, the backdrop, the icons, the sounds the coast plays, and room 6 with
// its plots placed before the controller that looks for them.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/assets.h"
#include "engine/object.h"
#include "base/room.h"
#include "engine/runtime.h"
#include "game/coast/terreno.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "engine/datafile.h"
#include "support/game_fixture.h"

namespace {

class CoastAssets : public mvtest::DataFolderTest {};

TEST_F(CoastAssets, EveryCatalogueBuildingIsFoundByNameAndFitsItsPlot) {
  for (int n : game::kBuildingDraw) {
    SCOPED_TRACE("building" + std::to_string(n));
    const int spr = mv::asset_get_index("building" + std::to_string(n));
    ASSERT_GE(spr, 0);
    const mv::SpriteAsset* s = mv::sprite_asset(spr);
    ASSERT_TRUE(s && s->present);
    // Composed on a surface from (0, 0): the origin is the top-left corner.
    EXPECT_EQ(s->xorigin, 0);
    EXPECT_EQ(s->yorigin, 0);
    const double scale = game::building_of(n).scale;
    EXPECT_LE(s->width * scale, 344);  // within its plot
    EXPECT_GE(s->width * scale, 200);
    // Tall enough to carry its alert sign and card above the ground, and taller than
    // 100 px so that its weight grows while it rises.
    EXPECT_GE(s->height * scale, 200);
    EXPECT_LE(s->height * scale, 520);
  }
}

TEST_F(CoastAssets, PlotBackdropAndIconsHaveTheShapesTheirDrawingNeeds) {
  const mv::SpriteAsset* plot = mv::sprite_asset(game::spr_terreno);
  ASSERT_TRUE(plot && plot->present);
  EXPECT_EQ(plot->width, 344);
  EXPECT_EQ(plot->xorigin, 0);
  EXPECT_EQ(plot->yorigin, 0);
  game::register_game();
  ASSERT_TRUE(mv::object_get(game::terreno));
  EXPECT_EQ(mv::object_get(game::terreno)->sprite, game::spr_terreno);
  for (int icon : {game::spr_alert, game::spr_notice}) {
    const mv::SpriteAsset* s = mv::sprite_asset(icon);
    ASSERT_TRUE(s && s->present) << icon;
    EXPECT_EQ(s->xorigin * 2, s->width) << icon;
    EXPECT_EQ(s->yorigin * 2, s->height) << icon;
  }
  // The backdrop, drawn at (view x, -1000), fills the view down to the room's bottom.
  const mv::SpriteAsset* back = mv::sprite_asset(73);
  ASSERT_TRUE(back && back->present);
  EXPECT_GE(back->width, 2048);
  const mv::RoomDef* room = mv::Engine::get().room_def(game::rm_coast);
  ASSERT_TRUE(room);
  EXPECT_GE(back->height - 1000, room->height);
}

TEST_F(CoastAssets, RoomSixPlacesItsPlotsBeforeTheControllerOverTheWholeWidth) {
  const mv::RoomDef* room = mv::Engine::get().room_def(game::rm_coast);
  ASSERT_TRUE(room);
  std::vector<const mv::PlacedInstance*> order;
  for (const mv::LayerDef& l : room->layers)
    for (const mv::PlacedInstance& p : l.instances) order.push_back(&p);
  ASSERT_EQ(order.size(), 24u);
  EXPECT_EQ(order.back()->object, game::ctrl_costruzioni);
  for (size_t k = 0; k < 23; ++k) {
    EXPECT_EQ(order[k]->object, game::terreno) << k;
    EXPECT_DOUBLE_EQ(order[k]->x, 344.0 * k) << k;
    // Dry at the start, with ground below the view's lowest plot top, and neighbours
    // near enough in height to find each other.
    EXPECT_LT(order[k]->y, room->height - 50 - 100) << k;
    EXPECT_GE(order[k]->y + 700, room->height) << k;
    if (k) {
      EXPECT_LT(std::abs(order[k]->y - order[k - 1]->y), 344) << k;
    }
  }
  EXPECT_TRUE(room->creation_code.empty());
}

TEST_F(CoastAssets, SoundsTheCoastPlaysExist) {
  // Music, the welcome, a pop-up, and the plot buttons' sounds.
  for (int snd : {38, 4, 36, 27, 25, 22, 37, 30}) {
    const mv::SoundAsset* a = mv::sound_asset(snd);
    EXPECT_TRUE(a && a->present) << snd;
  }
  EXPECT_TRUE(mv::sound_asset(38)->stream);
}

}  // namespace
