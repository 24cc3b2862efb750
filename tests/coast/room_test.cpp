// The coast room as the data folder places it, and the controller's start.
#include "coast_fixture.h"

#include "audio/audio.h"
#include "game/widgets/texts.h"

using namespace coasttest;

namespace {

TEST_F(CoastTest, RoomPlacesTwentyThreePlotsSideBySideAndTheController) {
  enter();
  auto ps = plots();
  ASSERT_EQ(ps.size(), 23u);
  EXPECT_EQ(count(game::ctrl_costruzioni), 1);
  for (size_t k = 0; k < ps.size(); ++k) {
    EXPECT_DOUBLE_EQ(ps[k]->sprite_width(), 344) << k;
    if (k > 0) {
      EXPECT_DOUBLE_EQ(ps[k]->x - ps[k - 1]->x, 344) << k;
    }
    // Neighbours: the ends are their own.
    EXPECT_EQ(ps[k]->near_l, ps[k == 0 ? 0 : k - 1]->id) << k;
    EXPECT_EQ(ps[k]->near_r, ps[k == 22 ? 22 : k + 1]->id) << k;
  }
  // The controller found a plot to follow at once.
  EXPECT_NE(mv::instance_get<game::Terreno>(static_cast<int>(g().target)), nullptr);
}

TEST_F(CoastTest, StartFreezesTheGamePlaysTheMusicAndOpensTheWelcomeAfter30Steps) {
  enter();
  EXPECT_EQ(g().pausa, 1);
  EXPECT_EQ(g().y_target, 0);
  EXPECT_EQ(ctrl->soldi, 500);
  EXPECT_EQ(ctrl->water_level, 50);
  EXPECT_TRUE(mv::audio_is_playing(game::snd_coast_music));
  step(29);
  EXPECT_EQ(count(game::pop_up), 0);
  step();
  ASSERT_EQ(count(game::pop_up), 1);
  const game::PopUp& p = *first<game::PopUp>();
  EXPECT_EQ(p.testo, game::texts::kMayorWelcome);
  EXPECT_EQ(p.hmargin, 250);
  EXPECT_EQ(ctrl->pop, p.id);
}

}  // namespace
