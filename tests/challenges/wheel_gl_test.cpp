// The wheel's face on real OpenGL: violet and plain wedges, the dimmed board around it,
// the backing panel and the pointer, probed pixel by pixel.
#include "engine/maths.h"
#include "engine/runtime.h"
#include "game/challenges/ruota.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "gfx/gl_fixture.h"
#include "platform/system.h"

using namespace mv;
using mvtest::near;
using mvtest::Px;

namespace {

class WheelFace : public mvtest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    set_debug_sink([](const std::string&) {});
    register_object(object_def<game::Ruota>("ruota"));
    rooms({mvtest::make_room(game::rm_game, "game", {{"Sopra", 0}})}, {game::rm_game});
    engine().start(game::rm_game);
  }
  void TearDown() override {
    set_debug_sink(nullptr);
    GlTest::TearDown();
  }
  Px at(const game::Ruota& w, double r, double dir) {
    return canvas(static_cast<int>(w.x + lengthdir_x(r, dir)), static_cast<int>(w.y + lengthdir_y(r, dir)));
  }
};

TEST_F(WheelFace, ShownWheelDrawsWedgesPanelAndPointerOverTheDimmedBoard) {
  auto& w = create_on_layer<game::Ruota>(1024, 511, "Sopra");
  w.image_alpha = 1;  // shown, at full size, not turned
  w.scale = 2.25 - 0.15;  // the easing brings it to 2.25 in this frame
  w.ang = 0;
  frame([&] { with(w.id, [](Instance& i) { i.on_draw_end(); }); });
  ASSERT_NEAR(w.scale, 2.25, 1e-9);
  const double s = w.scale;
  // Wedge 20 spans 0 to 18 degrees and is violet; wedge 1 (18 to 36) shows the face.
  EXPECT_TRUE(near(at(w, 100 * s, 9), {72, 40, 167, 255}, 4));
  const Px plain = at(w, 100 * s, 27);
  EXPECT_GT(plain[0], 192);  // the face shades from rgb(192, 192, 192) to white
  EXPECT_EQ(plain[0], plain[2]);
  // Outside the wheel the board is covered by the dimming (over black here).
  EXPECT_TRUE(near(canvas(20, 20), {0, 0, 0, 255}, 3));
  // The backing panel below the wheel, and the pointer's light grey fill.
  EXPECT_TRUE(near(canvas(static_cast<int>(w.x - 90), static_cast<int>(w.y + 200 * s + 90)),
                   {196, 196, 196, 255}, 3));
  EXPECT_TRUE(near(canvas(static_cast<int>(w.x), static_cast<int>(w.y + 185 * s)), {196, 196, 196, 255}, 6));
}

TEST_F(WheelFace, IdleWheelLeavesTheScreenUnchanged) {
  auto& w = create_on_layer<game::Ruota>(1024, 511, "Sopra");
  frame([&] {
    draw_clear(c_red);
    with(w.id, [](Instance& i) { i.on_draw_end(); });
  });
  for (auto [px, py] : {std::pair{1024, 511}, std::pair{1024, 900}, std::pair{20, 20}})
    EXPECT_TRUE(near(canvas(px, py), {255, 0, 0, 255}, 2)) << px << "," << py;
}

}  // namespace
