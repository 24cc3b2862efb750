// The wheel's face and the question's panel on real OpenGL, probed pixel by pixel: violet
// and plain wedges, the dimmed board, the backing panel and the pointer; the question's
// backdrop and its panel shaded from the centre to the edge.
#include "base/maths.h"
#include "engine/runtime.h"
#include "game/challenges/quiz.h"
#include "game/challenges/ruota.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "gfx/gl_fixture.h"
#include "base/system.h"

using namespace mv;
using mvtest::near;
using mvtest::Px;

namespace {

class Screens : public mvtest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    set_debug_sink([](const std::string&) {});
    register_object(object_def<game::Ruota>("ruota"));
    register_object(object_def<game::Quiz>("quiz"));
    rooms({mvtest::make_room(game::rm_game, "game", {{"Sopra", 0}, {"oltre_sopra", -300}})},
          {game::rm_game});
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

TEST_F(Screens, ShownWheelDrawsWedgesPanelAndPointerOverTheDimmedBoard) {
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
  // Below a plain wedge the band of the rim shows its edge colour, the violet darkened
  // towards black, rgb(59, 33, 138) (the pixel lies 0.99 of the way out from black).
  EXPECT_TRUE(near(at(w, 392, 280), {58, 33, 137, 255}, 4));
  // Outside the wheel the board is covered by the dimming (over black here).
  EXPECT_TRUE(near(canvas(20, 20), {0, 0, 0, 255}, 3));
  // The backing panel below the wheel, and the pointer's light grey fill.
  EXPECT_TRUE(near(canvas(static_cast<int>(w.x - 90), static_cast<int>(w.y + 200 * s + 90)),
                   {196, 196, 196, 255}, 3));
  EXPECT_TRUE(near(canvas(static_cast<int>(w.x), static_cast<int>(w.y + 185 * s)), {196, 196, 196, 255}, 6));
}

TEST_F(Screens, IdleWheelLeavesTheScreenUnchanged) {
  auto& w = create_on_layer<game::Ruota>(1024, 511, "Sopra");
  frame([&] {
    draw_clear(c_red);
    with(w.id, [](Instance& i) { i.on_draw_end(); });
  });
  for (auto [px, py] : {std::pair{1024, 511}, std::pair{1024, 900}, std::pair{20, 20}})
    EXPECT_TRUE(near(canvas(px, py), {255, 0, 0, 255}, 2)) << px << "," << py;
}

TEST_F(Screens, QuestionPanelOverItsBackdrop) {
  auto& q = create_on_layer<game::Quiz>(1745, 1000, "oltre_sopra");
  q.index = 1;
  q.image_alpha = 0.75 - 0.05;  // faded in: the backdrop at 0.75 x 0.85
  frame([&] {
    draw_clear(c_white);
    with(q.id, [](Instance& i) { i.on_draw(); });
  });
  // White under black at 0.6375 alpha.
  const int dimmed = static_cast<int>(255 * (1 - 0.75 * 0.85) + 0.5);
  EXPECT_TRUE(near(canvas(40, 40), {dimmed, dimmed, dimmed, 255}, 4));
  // The panel is opaque: light grey at its centre, darker towards its edge.
  EXPECT_TRUE(near(canvas(1024, 576), {196, 196, 196, 255}, 3));
  const Px edge = canvas(262, 576);
  EXPECT_LT(edge[0], 185);
  EXPECT_GE(edge[0], 168);
  // Outside the panel's rounded corner the backdrop shows.
  EXPECT_TRUE(near(canvas(252, 152), {dimmed, dimmed, dimmed, 255}, 4));
}

}  // namespace
