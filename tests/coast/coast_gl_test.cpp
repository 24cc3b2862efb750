// The coast on real OpenGL off screen with the real data folder: a plot's ground, its
// band in each sea state and the slope to a higher neighbour, the sea over them, and the
// interface's cards (the fund, the flash, the transparent rule, the submerged share), and
// the coast under a still view kept as a picture.
// MV_COAST_SHOT=file.png writes the running coast as the test sees it.
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "coast_fixture.h"
#include "gfx/backend.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/internal.h"
#include "gfx/layer_cache.h"
#include "support/gl_probe.h"

using namespace coasttest;
using game::Terreno;

namespace {

using Px = std::array<int, 3>;

using mvtest::near_rgb;

class CoastGlTest : public mvtest::WithOffscreenGl<CoastTest> {
 protected:
  Px canvas(int x, int y) {
    const auto p = mvtest::texture_pixel(0, x, y);
    return {p[0], p[1], p[2]};
  }
  /// Every plot bare and level at `ground`, the sea standing still, and the view with its
  /// top 700 px above that ground.
  void level_coast(double ground) {
    for (Terreno* p : plots()) bare_plot(static_cast<int>(p->x / 344), ground);
    ctrl->alberi = 1e12;
    g().y_target = ground - 700;
    mv::camera_set_view_pos(mv::view_camera(0), 0, g().y_target);
    mouse_gui(1024, 1150);
  }
  static void shot() { shot_to("MV_COAST_SHOT"); }
};

TEST_F(CoastGlTest, PlotGroundBandAndSlopeShowTheSeaState) {
  enter();
  step();
  const double ground = sea() - 300;
  level_coast(ground);
  auto ps = plots();
  // Plot 1 dry, plot 2 one px under, plot 3 deep; plot 4 lies 60 px under plot 5.
  ps[2]->y = sea() + 1;
  ps[3]->y = sea() + 40;
  ps[4]->y = ground + 60;
  step();
  shot();
  const double vy = mv::camera_get_view_y(mv::view_camera(0));
  auto at = [&](double rx, double ry) { return canvas(static_cast<int>(rx), static_cast<int>(ry - vy)); };
  // The dry band: green at its top edge, lighter green at its foot; then the ground,
  // rgb(192, 128, 0) at the top, darkening by a quarter over the column's 700 px.
  const double cx1 = ps[1]->x + 172;
  EXPECT_TRUE(near_rgb(at(cx1, ground - 74), {0, 128, 0}, 4));
  EXPECT_TRUE(near_rgb(at(cx1, ground + 24), {0, 160, 0}, 4));
  EXPECT_TRUE(near_rgb(at(cx1, ground + 30), {192, 128, 0}, 4));
  // 220 px down, between two of the strata laid over the column.
  EXPECT_TRUE(near_rgb(at(cx1, ground + 220), {177, 118, 0}, 4));
  // The wet band's top and the deep band's top, above the sea line.
  EXPECT_TRUE(near_rgb(at(ps[2]->x + 172, ps[2]->y - 74), {0, 160, 0}, 4));
  EXPECT_TRUE(near_rgb(at(ps[3]->x + 172, ps[3]->y - 74), {255, 184, 48}, 4));
  // The grass's edge stands on each band's top in the band's own colour: its solid lip
  // just above the band shows the dry, wet and deep states too.
  EXPECT_TRUE(near_rgb(at(cx1, ground - 77), {0, 128, 0}, 6));
  EXPECT_TRUE(near_rgb(at(ps[2]->x + 172, ps[2]->y - 77), {0, 160, 0}, 6));
  EXPECT_TRUE(near_rgb(at(ps[3]->x + 172, ps[3]->y - 77), {255, 184, 48}, 6));
  // Under the sea line the half-transparent aqua lies over the ground, {96, 192, 128},
  // and the sea's depth over that: 70 px under the line of a sea that reaches 250 px
  // deeper, 15 % of its deep blue.
  EXPECT_TRUE(near_rgb(at(ps[3]->x + 172, ps[3]->y + 30), {85, 174, 129}, 6));
  // Plot 4's band bends up to plot 5's over its last 20 px, in its band's colour.
  const double right = ps[4]->x + 344;
  EXPECT_TRUE(near_rgb(at(right - 2, ground + 60 - 75 - 50), {0, 128, 0}, 6));
  EXPECT_FALSE(near_rgb(at(right - 40, ground + 60 - 75 - 50), {0, 128, 0}, 30));
  // Its lower edge rises too: the ground colour just under plot 5's band foot.
  EXPECT_TRUE(near_rgb(at(right - 2, ground + 60 + 25 - 40), {192, 128, 0}, 6));
}

TEST_F(CoastGlTest, BuildingStandsOnItsPlotAndIsRemovedFromTheTopDown) {
  enter();
  step();
  const double ground = sea() - 300;
  level_coast(ground);
  Terreno& p = *plots()[2];
  p.stato = "costruita";
  p.build = mv::asset_get_index("building29");  // 520 x 420 at 0.5: 260 x 210 on the plot
  p.scale = 0.5;
  p.peso_costruzione = 150;
  p.build_time = 0;
  step(3);
  shot();
  const double vy = mv::camera_get_view_y(mv::view_camera(0));
  // Sprite pixel (100, y) lies at (centre - 130 + 50, ground - 210 + y / 2): the hut's wall.
  auto wall_at = [&](double sprite_y) {
    return canvas(static_cast<int>(p.x + 172 - 80), static_cast<int>(ground - 210 + sprite_y / 2 - vy));
  };
  const Px wall{242, 198, 160};
  EXPECT_TRUE(near_rgb(wall_at(300), wall, 6));
  EXPECT_TRUE(near_rgb(wall_at(400), wall, 6));
  // Demolished: 30 rows a frame vanish from the top.
  p.stato = "libero";
  ASSERT_TRUE(step_until([&] { return p.build_time >= 360; }, 20));  // 330 rows cut in the last frame
  EXPECT_FALSE(near_rgb(wall_at(300), wall, 30));
  EXPECT_TRUE(near_rgb(wall_at(400), wall, 6));
  step(4);
  EXPECT_EQ(p.build, -4);
  EXPECT_FALSE(near_rgb(wall_at(400), wall, 30));
  EXPECT_FALSE(mv::surface_exists(p.build_surf));  // a picture of nothing is not kept
}

TEST_F(CoastGlTest, RevealedBuildingKeepsTheSoftEdgesOfOneComposition) {
  enter();
  step();
  level_coast(sea() - 300);
  Terreno& p = *plots()[2];
  p.stato = "costruita";
  p.build = mv::asset_get_index("building29");  // 520 x 420
  p.scale = 0.5;
  p.peso_costruzione = 150;
  p.build_time = 420;
  auto picture = [&] {
    const int w = 520, h = 420;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(mv::gfx::surface_rec(p.build_surf)->tex, 0, 0,
                                                w, h, px.data()));
    return px;
  };
  // Revealed 10 rows a frame, the surface is composed afresh 42 times.
  ASSERT_TRUE(step_until([&] { return p.build_time <= 0; }, 60));
  step();
  const std::vector<uint8_t> revealed = picture();
  // One composition on a new surface.
  mv::surface_free(p.build_surf);
  p.build_surf = -4;
  step();
  const std::vector<uint8_t> once = picture();
  int worst = 0, soft = 0;
  for (size_t k = 3; k < once.size(); k += 4) {
    worst = std::max(worst, std::abs(revealed[k] - once[k]));
    if (once[k] > 0 && once[k] < 255) ++soft;
  }
  EXPECT_GT(soft, 0);  // the sprite has soft edges to compare
  EXPECT_LE(worst, 1);
}

// A building out of the view is neither composed nor drawn, and its picture is let go
// after a second; its reveal goes on all the same, and when it comes into view its picture
// is the one of a building that stayed in view throughout.
TEST_F(CoastGlTest, ABuildingBackInViewShowsWhatItWouldHaveShown) {
  enter_running();
  step();
  level_coast(sea() - 300);
  auto ps = plots();
  Terreno& seen = *ps[2];  // its building at x 730 to 990: in the view at x 0 and at x 600
  Terreno& away = *ps[6];  // 2106 to 2366: only in the second
  for (Terreno* p : {&seen, &away}) {
    p->stato = "costruita";
    p->build = mv::asset_get_index("building29");  // 520 x 420
    p->scale = 0.5;
    p->peso_costruzione = 150;
    p->build_time = 420;
  }
  auto picture = [](const Terreno& p) {
    std::vector<uint8_t> px(520 * 420 * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(mv::gfx::surface_rec(p.build_surf)->tex, 0, 0,
                                                520, 420, px.data()));
    return px;
  };
  step(2);
  ASSERT_TRUE(mv::surface_exists(seen.build_surf));
  EXPECT_FALSE(mv::surface_exists(away.build_surf));
  // Halfway through, both are in view for a frame, then the far one goes again.
  step(20);
  EXPECT_EQ(away.build_time, seen.build_time);
  const int cam = mv::view_camera(0);
  mv::camera_set_view_pos(cam, 600, mv::camera_get_view_y(cam));
  step();
  ASSERT_TRUE(mv::surface_exists(away.build_surf));
  EXPECT_EQ(picture(away), picture(seen));  // both composed at the same point of the reveal
  mv::camera_set_view_pos(cam, 0, mv::camera_get_view_y(cam));
  step(59);
  EXPECT_TRUE(mv::surface_exists(away.build_surf));
  step();
  EXPECT_FALSE(mv::surface_exists(away.build_surf));  // a second out of sight
  ASSERT_TRUE(step_until([&] { return seen.build_time <= 0; }, 60));
  EXPECT_EQ(away.build_time, 0);
  EXPECT_EQ(away.peso_prov, seen.peso_prov);
  const std::vector<uint8_t> revealed = picture(seen);
  mv::camera_set_view_pos(cam, 600, mv::camera_get_view_y(cam));
  step();
  ASSERT_TRUE(mv::surface_exists(away.build_surf));
  EXPECT_EQ(picture(away), revealed);
}

TEST_F(CoastGlTest, CardsShowWhiteWithATransparentRuleAndTheFundFlashesRed) {
  enter_running();
  step();
  level_coast(sea() - 300);
  step();
  shot();
  // Fund card at (1730, 50) in the view, 280 x 120: white, but for the cut rule at 70 to 77.
  EXPECT_TRUE(near_rgb(canvas(1745, 60), {255, 255, 255}, 3));
  EXPECT_TRUE(near_rgb(canvas(1745, 160), {255, 255, 255}, 3));
  const Px rule = canvas(1745, 123);
  EXPECT_FALSE(near_rgb(rule, {255, 255, 255}, 12)) << rule[0] << " " << rule[1] << " " << rule[2];
  // The submerged-coast card at (35, 50).
  EXPECT_TRUE(near_rgb(canvas(50, 160), {255, 255, 255}, 3));
  // The year bar's grey track in the middle of the bar, at (335, 20).
  EXPECT_TRUE(near_rgb(canvas(335 + 1300, 20 + 65), {147, 147, 147}, 6));
  // In 2065 the violet fill ends at bar x 695 and the white cursor spans 688 to 696.
  ctrl->_current_year = 2065;
  step();
  auto violetish = [](const Px& p) { return p[2] > p[0] + 40 && p[2] > p[1] + 40; };
  EXPECT_TRUE(violetish(canvas(335 + 600, 85)));
  EXPECT_TRUE(near_rgb(canvas(335 + 692, 85), {255, 255, 255}, 6));
  EXPECT_TRUE(near_rgb(canvas(335 + 720, 85), {147, 147, 147}, 6));
  // While it flashes the fund card is red at the flash's opacity.
  ctrl->serve_soldi = 1;
  ctrl->alarm[5] = 75;
  step(2);  // opacity 0.9
  const Px red = canvas(1745, 160);
  EXPECT_GT(red[0], 220);
  EXPECT_LT(red[1], 60);
  EXPECT_LT(red[2], 60);
}

// The cards are composed again when what they show changes, and only then: the fund card
// shows another amount after the fund changes, and the same picture as before once it is
// back; the frames between leave it as it is.
TEST_F(CoastGlTest, ACardFollowsWhatItShows) {
  enter_running();
  step();
  level_coast(sea() - 300);
  step();
  auto card = [] {
    std::vector<uint8_t> px(280 * 120 * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, 1730, 50, 280, 120, px.data()));
    return px;
  };
  const auto at_500 = card();
  ctrl->soldi = 90;
  step();
  const auto at_90 = card();
  EXPECT_NE(at_90, at_500);
  step(2);
  EXPECT_EQ(card(), at_90);
  ctrl->soldi = 500;
  step();
  EXPECT_EQ(card(), at_500);
}

// With the view at rest the backdrop, the plots' ground and the standing buildings are kept
// as a picture and copied in their place; the backdrop is drawn only around the plots'
// ground, a plot's sprite not under it, and nothing of a plot out of the view (nor the sea
// below it). The same run is played twice, the second time with every frame drawn whole
// and nothing left out, and the screens are equal to the byte: at rest, after each change
// to what the picture holds, and at several points while the view glides.
TEST_F(CoastGlTest, CoastUnderAStillViewLooksAsDrawnAfreshAndShowsItsChanges) {
  mv::gfx::LayerCache* cache = mv::gfx::layer_cache();
  ASSERT_NE(cache, nullptr);
  auto screen = [] {
    std::vector<uint8_t> px(size_t{2048} * 1152 * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, 0, 0, 2048, 1152, px.data()));
    return px;
  };
  auto stand = [](Terreno& p, const char* stato, const char* sprite) {
    p.stato = stato;
    p.build = mv::asset_get_index(sprite);
    p.scale = 0.5;
    p.peso_costruzione = 150;
    p.build_time = 0;
  };
  struct Change {
    const char* what;
    std::function<void()> change;
  };
  const Change changes[] = {
      {"nothing", [] {}},
      {"a project approved", [this] {
         Terreno& p = *plots()[3];
         p.stato = "costruita";
         p.build_time = 420;
       }},
      {"a building demolished", [this] { plots()[1]->stato = "libero"; }},
      {"a plot sinking", [this] { plots()[4]->y += 3; }},
      {"the sea over a plot", [this] { plots()[5]->y = sea() + 1; }},
      // By a fraction of a pixel, and little enough to keep the same plot under the mouse.
      {"the view scrolled", [] {
         const int cam = mv::view_camera(0);
         mv::camera_set_view_pos(cam, 5.5, mv::camera_get_view_y(cam));
       }},
      {"the mouse on another plot", [this] { mouse_gui(300, 1150); }},
      {"the view gliding up to a higher plot", [this] {
         plots()[4]->y -= 90;
         mouse_gui(1600, 1150);
       }},
  };
  // While the view glides it lies between pixels: screens a step, a few steps and many
  // steps into the glide, with offsets of tens of pixels down to a small fraction of one.
  const int glide_screens[] = {1, 3, 12, 40, 90};
  // The screens of one run: after each change, and once the changed coast has been kept.
  auto run = [&](bool kept) {
    cache->set_enabled(kept);
    mv::random_fix_seed(12345);
    enter_running();
    ctrl->draw_shortcuts = kept;
    step();
    level_coast(sea() - 500);  // the sea's drifting crest just below the view
    auto ps = plots();
    stand(*ps[1], "costruita", "building29");
    stand(*ps[3], "progetto", "building29");
    stand(*ps[4], "abusiva", "building29");
    // Out of the view: a project's notice and an illegal building's sign.
    stand(*ps[8], "progetto", "building29");
    stand(*ps[9], "abusiva", "building29");
    step(6);
    std::vector<std::vector<uint8_t>> screens;
    for (const Change& ch : changes) {
      const long reused = cache->counts().reused;
      ch.change();
      const bool gliding = std::string(ch.what).find("gliding") != std::string::npos;
      if (gliding) {
        int at = 0;
        for (int k : glide_screens) {
          step(k - at);
          at = k;
          screens.push_back(screen());
        }
      } else {
        step();
        screens.push_back(screen());
      }
      step_until([&] { return ps[3]->build_time <= 0 && ps[1]->build == -4; }, 60);
      step(gliding ? 400 : 4);  // at rest again
      screens.push_back(screen());
      if (kept) EXPECT_GT(cache->counts().reused, reused) << ch.what << ": the picture is used";
    }
    return screens;
  };
  const auto kept = run(true);
  const auto fresh = run(false);
  cache->set_enabled(true);
  ASSERT_EQ(kept.size(), fresh.size());
  // What each screen shows, in the order they were taken.
  std::vector<std::string> shown;
  for (const Change& ch : changes) {
    if (std::string(ch.what).find("gliding") != std::string::npos)
      for (int k : glide_screens) shown.push_back(std::string(ch.what) + ", " + std::to_string(k) + " steps in");
    else
      shown.push_back(ch.what);
    shown.push_back(std::string(ch.what) + ", kept again");
  }
  ASSERT_EQ(shown.size(), kept.size());
  for (size_t k = 0; k < kept.size(); ++k) {
    size_t differ = 0;
    for (size_t i = 0; i < kept[k].size(); ++i) differ += kept[k][i] != fresh[k][i];
    EXPECT_EQ(differ, 0u) << shown[k];
  }
}

}  // namespace
