// The level pieces on real OpenGL off screen, with the data folder's pictures: a block's
// grass strip and the earth under it, the junction where a column stands on it, a block
// without grass, and the half-transparent sea over the room.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>

#include "gfx/backend.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "engine/datafile.h"
#include "level_fixture.h"

using namespace game;

namespace {

using Rgb = std::array<int, 3>;

class LevelGl : public ltest::LevelTest {
 protected:
  void SetUp() override {
    const std::string data = std::string(MV_BINARY_DIR) + "/data";
    if (!std::filesystem::exists(data + "/game.json")) GTEST_SKIP() << "no data folder built";
    LevelTest::SetUp();
    std::string err;
    if (!mv::gfx::gl_start_offscreen(err)) GTEST_SKIP() << "no off-screen OpenGL: " << err;
    gl_ = true;
    mv::gfx_reset_state();
    mv::load_data_folder(data);  // the real pictures, over the fixture's boxes
    mv::Engine::get().set_rooms(
        {mvtest::make_room(rm_walk, "platform_room", {{"Instances", 0}, {"oltre_sopra", -300}})},
        {rm_walk});
    engine().start(rm_walk);
    g().pausa = 1;  // everything stands still
  }
  void TearDown() override {
    if (gl_) {
      mv::gfx_reset_state();
      mv::gfx::gl_stop_offscreen();
    }
    LevelTest::TearDown();
  }
  Rgb at(int x, int y) {
    uint8_t p[4];
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, x, y, 1, 1, p));
    return {p[0], p[1], p[2]};
  }
  static bool grassy(const Rgb& c) { return c[1] > c[0] + 40 && c[1] > c[2] + 40; }
  static bool earthy(const Rgb& c) { return c[0] > c[1] && c[1] > c[2] && c[0] > 100; }
  bool gl_ = false;
};

TEST_F(LevelGl, GrassTopsTheBlocksAndGivesWayWhereAColumnStandsOnIt) {
  player(1900, -300);
  SolidObj& wide = block(256, 600, 4, 1);    // tiles at 256, 320, 384, 448
  block(320, 472, 1, 2);                      // a column on its first middle tile
  SolidObj& bare = block(1024, 600, 3, 1);
  bare.grass = 0;
  steps(2);
  const Rgb sky = at(1000, 300);
  EXPECT_TRUE(grassy(at(416, 600 - 4))) << "the strip's grass over the block's top edge";
  EXPECT_TRUE(earthy(at(416, 600 + 30))) << "the earth fringe under the grass";
  EXPECT_EQ(at(416, 600 + 90), sky) << "below the fringe the block itself is not drawn";
  EXPECT_TRUE(earthy(at(352, 600 - 4))) << "the junction under the column";
  EXPECT_EQ(at(1100, 596), sky) << "a block without grass";
  EXPECT_EQ(at(1100, 630), sky);
  (void)wide;
}

TEST_F(LevelGl, TheSeaTintsWhatLiesUnderItAqua) {
  player(1900, -300);
  sea(800);
  steps(2);
  const Rgb above = at(1000, 700), under = at(1000, 830);
  EXPECT_EQ(above, (Rgb{0, 0, 0}));  // the room's clear colour above the sea line
  // Half-transparent aqua (no red) over the black room below it.
  EXPECT_LT(under[0], 30);
  EXPECT_GT(under[1], 80);
  EXPECT_GT(under[2], 80);
}

}  // namespace
