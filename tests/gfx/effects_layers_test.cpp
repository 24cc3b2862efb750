// Particle effects and layer backgrounds, through the engine's draw passes.
#include "base/maths.h"
#include "engine/object.h"
#include "gl_fixture.h"

using namespace mv;
using mvtest::near;

namespace {

// Each test starts a one-room game through start(), advances it with steps(), then probes canvas
// pixels or the random sequence. The room is black unless a test adds layers, so any brightness at
// a probed pixel comes from what was drawn there.
class Effects : public mvtest::GlTest {
 protected:
  void start(std::vector<LayerDef> extra = {}) {
    RoomDef r = mvtest::make_room(0, "r");
    r.background_colour = c_black;
    for (auto& l : extra) r.layers.push_back(l);
    rooms({r}, {0});
    engine().start(0);
  }
  // Alpha is left out, so black sums to 0 however opaque it is.
  static int lit(const mvtest::Px& p) { return p[0] + p[1] + p[2]; }
};

TEST_F(Effects, SmokeAppearsAtItsPlaceAndFadesAway) {
  start();
  effect_create_above(ef_smokeup, 1000, 600, 2, c_white);
  steps(1);
  EXPECT_GT(lit(canvas(1000, 600)), 30);
  EXPECT_EQ(lit(canvas(200, 200)), 0);
  steps(200);
  EXPECT_EQ(lit(canvas(1000, 600)), 0);
}

TEST_F(Effects, EffectsLeaveTheGamesRandomNumbersAlone) {
  start();
  random_fix_seed(42);
  for (int i = 0; i < 50; ++i) effect_create_below(ef_smoke, 500, 500, 1, c_gray);
  steps(3);
  // Had the effects drawn from the game's generator, this value would come later in the sequence
  // than the first one after reseeding.
  double with = random(1000);
  random_fix_seed(42);
  EXPECT_EQ(random(1000), with);
}

TEST_F(Effects, ColourBackgroundLayerFillsTheView) {
  LayerDef bg;
  bg.name = "Background";
  bg.depth = 100;
  bg.kind = LayerDef::Kind::background;
  bg.colour = c_navy;
  start({bg});
  steps(1);
  EXPECT_TRUE(near(canvas(10, 10), {0, 0, 128, 255}));
  // With (10, 10), this probes near opposite corners, so a layer filling only part of the view
  // fails.
  EXPECT_TRUE(near(canvas(2040, 1140), {0, 0, 128, 255}));
}

}  // namespace
