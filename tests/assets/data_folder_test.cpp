// The built data folder against what the game's code expects of it: the rooms, layers
// and placed objects of the onboarding, the board and the credits; the fonts and their
// character set; the sprites and sounds by the indices the code names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "base/assets.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "game/challenges/ruota.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "engine/datafile.h"
#include "support/game_fixture.h"
#include "io/image.h"
#include "text/font.h"

using nlohmann::json;

namespace {

const std::string kData = std::string(MV_BINARY_DIR) + "/data/";

class DataFolder : public mvtest::DataFolderTest {
 protected:
  const mv::RoomDef& room(int index) {
    const mv::RoomDef* r = mv::Engine::get().room_def(index);
    if (!r) throw std::runtime_error("room " + std::to_string(index) + " is missing");
    return *r;
  }
  static const mv::LayerDef* layer(const mv::RoomDef& r, const std::string& name) {
    for (const auto& l : r.layers)
      if (l.name == name) return &l;
    return nullptr;
  }
  // Placed instances of an object in a room, with the layer each stands on.
  static std::vector<std::pair<const mv::LayerDef*, mv::PlacedInstance>> placed(const mv::RoomDef& r, int obj) {
    std::vector<std::pair<const mv::LayerDef*, mv::PlacedInstance>> out;
    for (const auto& l : r.layers)
      for (const auto& p : l.instances)
        if (p.object == obj) out.push_back({&l, p});
    return out;
  }
};

json read_json(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

}  // namespace

TEST_F(DataFolder, RoomOrderSizesAndCreationCode) {
  const auto& order = mv::Engine::get().room_order();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], 0);  // the onboarding's last "Ok" goes to the next room: the board
  EXPECT_EQ(order[1], game::rm_game);
  struct Expect {
    int index;
    const char* name;
    const char* creation_code;
  } rooms[] = {{0, "intro_room", "intro_room"}, {game::rm_end_room, "end_room", "end_room"},
               {game::rm_game, "game", "game"},  {game::rm_walk, "platform_room", nullptr},
               {game::rm_factory, nullptr, nullptr}, {game::rm_coast, nullptr, nullptr}};
  for (const auto& e : rooms) {
    SCOPED_TRACE(e.index);
    const auto& r = room(e.index);
    if (e.name) {
      EXPECT_EQ(r.name, e.name);
    }
    if (e.creation_code) {
      EXPECT_EQ(r.creation_code, e.creation_code);
    }
    EXPECT_EQ(r.speed, 60);
    // The pop-ups are drawn for a 2048 x 1152 view.
    ASSERT_FALSE(r.views.empty());
    EXPECT_TRUE(r.views_enabled);
    EXPECT_EQ(r.views[0].w, 2048);
    EXPECT_EQ(r.views[0].h, 1152);
    // The board controller persists into every room and may open a pop-up there.
    const auto* over = layer(r, "oltre_sopra");
    const auto* buttons = layer(r, "tasti_quiz");
    ASSERT_TRUE(over && buttons);
    EXPECT_LT(buttons->depth, over->depth) << "pop-up buttons must draw over the pop-ups";
    for (const auto& l : r.layers) {
      if (&l != over && &l != buttons) {
        EXPECT_GT(l.depth, over->depth) << l.name << " would draw over the pop-ups";
      }
    }
  }
  EXPECT_EQ(room(0).width, 2048);
  EXPECT_EQ(room(game::rm_game).width, 2048);
  EXPECT_EQ(room(game::rm_game).height, 1152);
}

TEST_F(DataFolder, BoardRoomLayersAndPlacedObjects) {
  const auto& r = room(game::rm_game);
  const auto* cards = layer(r, "sopra");  // the player cards and "SPIN"
  const auto* wheel = layer(r, "Sopra");
  ASSERT_TRUE(cards && wheel);
  auto ctrl = placed(r, game::ctrl);
  ASSERT_EQ(ctrl.size(), 1u) << "the board controller is placed once, in the board room";
  // The controller draws the board itself; the wheel, the cards and the pop-ups lie over it.
  EXPECT_GT(ctrl[0].first->depth, cards->depth);
  EXPECT_GT(ctrl[0].first->depth, wheel->depth);
  EXPECT_GT(cards->depth, wheel->depth) << "the wheel's dimming covers the cards";
  EXPECT_GT(wheel->depth, layer(r, "oltre_sopra")->depth);
  // Nothing that the controller or its room start creates is placed as well.
  for (int obj : {game::ruota, game::place_tasto, game::tasto, game::pop_up, game::quiz, game::video})
    EXPECT_TRUE(placed(r, obj).empty()) << obj;
}

TEST_F(DataFolder, OnboardingAndCreditsRooms) {
  auto intro = placed(room(0), game::intro);
  ASSERT_EQ(intro.size(), 1u);
  EXPECT_EQ(intro[0].first->kind, mv::LayerDef::Kind::instances);
  ASSERT_EQ(placed(room(game::rm_end_room), game::outro).size(), 1u);
  // The controller is created by the board room only.
  for (int i : {0, game::rm_end_room, game::rm_walk, game::rm_factory, game::rm_coast})
    EXPECT_TRUE(placed(room(i), game::ctrl).empty()) << i;
  // The mini-games find their controllers and the layers they create on.
  EXPECT_EQ(placed(room(game::rm_walk), game::platform_player).size(), 1u);
  EXPECT_TRUE(layer(room(game::rm_walk), "Assets") && layer(room(game::rm_walk), "roads"));
  EXPECT_EQ(placed(room(game::rm_factory), game::ctrl_fabbrica).size(), 1u);
  EXPECT_TRUE(layer(room(game::rm_factory), "Interface"));
  EXPECT_EQ(placed(room(game::rm_coast), game::ctrl_costruzioni).size(), 1u);
  EXPECT_TRUE(layer(room(game::rm_coast), "Interface"));
}

TEST_F(DataFolder, FontsCarryTheGameCharacterSet) {
  // Font 3 is drawn at 0.75 in the pop-ups; font 0 is the large "LOADING..." and wheel
  // font; font 2 the buttons and the board's texts.
  struct Expect {
    int index, min_size, max_size;
  } fonts[] = {{0, 80, 128}, {2, 24, 40}, {3, 50, 60}};
  for (const auto& e : fonts) {
    SCOPED_TRACE(e.index);
    const mv::FontAsset* f = mv::font_asset(e.index);
    ASSERT_TRUE(f && f->present);
    EXPECT_GE(f->size, e.min_size);
    EXPECT_LE(f->size, e.max_size);
    json j = read_json(kData + f->file);
    mv::Image page;
    std::string err;
    ASSERT_TRUE(mv::image_load(kData + j["page"].get<std::string>(), page, err)) << err;
    std::map<int, json> glyphs;
    for (const json& g : j["glyphs"]) glyphs[g[0].get<int>()] = g;
    for (int cp = 32; cp <= 255; ++cp) {
      if (cp > 126 && cp < 160) continue;
      ASSERT_TRUE(glyphs.count(cp)) << "code point " << cp;
    }
    EXPECT_GT(j["line_height"].get<int>(), j["ascent"].get<int>());
    // Every glyph lies on the page, and the visible ones have coverage there.
    for (int cp : {int('A'), int('g'), 0xB0, 0xE8}) {
      const json& g = glyphs[cp];
      int x = g[1], y = g[2], w = g[3], h = g[4];
      ASSERT_GT(w, 0);
      ASSERT_LE(x + w, page.width);
      ASSERT_LE(y + h, page.height);
      int covered = 0;
      for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) covered += page.rgba[(static_cast<size_t>(yy) * page.width + xx) * 4 + 3] > 128;
      EXPECT_GT(covered, 0) << "glyph " << cp;
      // The glyph hangs from the top of the line: the degree sign sits high, "g" low.
      if (cp == 0xB0) {
        EXPECT_LT(g[6].get<int>() + h, j["ascent"].get<int>() * 0.7);
      }
      if (cp == 'g') {
        EXPECT_GT(g[6].get<int>() + h, j["ascent"].get<int>());
      }
    }
    EXPECT_EQ(glyphs[' '][7].get<int>() > 0, true) << "a space advances the pen";
  }
}

// The developer demos write their help lines 12 pixels apart with no font set: the
// default font is a small one, whose letters end above the next line's capitals.
TEST_F(DataFolder, TextWithNoFontSetUsesTheSmallDefaultFont) {
  const mv::text::Font* f = mv::text::font_get(-1);
  ASSERT_NE(f, nullptr);
  EXPECT_GE(f->size, 12);
  EXPECT_LE(f->size, 14);
  int cap_top = 1000;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const mv::text::Glyph* g = f->glyph(static_cast<uint32_t>(c));
    ASSERT_NE(g, nullptr) << c;
    cap_top = std::min(cap_top, g->yoff);
  }
  EXPECT_LE(f->ascent, 12 + cap_top);
  for (uint32_t cp = 32; cp <= 126; ++cp) EXPECT_TRUE(f->glyphs.count(cp)) << "code point " << cp;
  mv::Image page;
  std::string err;
  EXPECT_TRUE(mv::image_load(kData + f->page, page, err)) << err;
}

TEST_F(DataFolder, EveryObjectAndCreationCodeTheRoomsNameIsRegistered) {
  // The runner refuses to start on a room that names an object or a creation code the
  // program lacks, so the data folder may only name what the game registers.
  mv::clear_registry();
  game::register_game();
  for (int i : mv::Engine::get().room_order()) {
    const auto& r = room(i);
    SCOPED_TRACE(r.name);
    if (!r.creation_code.empty()) {
      EXPECT_NE(mv::creation_code(r.creation_code), nullptr) << r.creation_code;
    }
    for (const auto& l : r.layers)
      for (const auto& p : l.instances) {
        EXPECT_NE(mv::object_get(p.object), nullptr) << "object " << p.object << " on " << l.name;
        if (!p.creation_code.empty()) {
          EXPECT_NE(mv::creation_code(p.creation_code), nullptr) << p.creation_code;
        }
      }
  }
}

TEST_F(DataFolder, WheelIconsAreOpaqueInTheMiddleTheWheelDrawsNoShadowUnder) {
  // The wheel draws its icon's shadow only around the square the icon covers opaque
  // (game/challenges/ruota.cpp): every frame must be opaque there, and a texel beyond, or
  // the shadow would be missing under a translucent middle.
  std::ifstream in(kData + "game.json");
  const json game = json::parse(in);
  const json* icons = nullptr;
  for (const json& s : game["sprites"])
    if (s["index"] == 81) icons = &s;
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ((*icons)["name"], "spr_wheel_icons");
  const int cx = (*icons)["xorigin"], cy = (*icons)["yorigin"];
  const int half = game::Ruota::kIconOpaqueHalf + 1;
  ASSERT_EQ((*icons)["frames"].size(), 4u);
  for (const json& f : (*icons)["frames"]) {
    mv::Image frame;
    std::string err;
    ASSERT_TRUE(mv::image_load(kData + f.get<std::string>(), frame, err)) << err;
    ASSERT_GE(cx - half, 0);
    ASSERT_LE(cx + half, frame.width);
    int transparent = 0;
    for (int y = cy - half; y < cy + half; ++y)
      for (int x = cx - half; x < cx + half; ++x) transparent += frame.rgba[(size_t(y) * frame.width + x) * 4 + 3] != 255;
    EXPECT_EQ(transparent, 0) << f;
  }
}
