// The factory screen on real OpenGL off screen, with the real data folder: the sea line
// and the wave strip under it, a choice tab's panel, a staff row and the staff panel.
// MV_FACTORY_SHOT=file.png writes the screen as the first test sees it.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "factory_fixture.h"
#include "game/globals.h"
#include "gfx/backend.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "engine/datafile.h"
#include "support/gl_probe.h"

using namespace factorytest;

namespace {

using Px = std::array<int, 4>;

using mvtest::near_rgb;

class FactoryScreen : public mvtest::WithOffscreenGl<FactoryTest> {
 protected:
  void SetUp() override {
    WithOffscreenGl::SetUp();
    if (IsSkipped()) return;
    mv::load_data_folder(mvtest::game_data_dir());  // again, now that textures can be made
    enter_factory();
    step();  // the staff tab opens
  }
  Px canvas(int x, int y) { return mvtest::texture_pixel(0, x, y); }
  static void shot() { shot_to("MV_FACTORY_SHOT"); }
};

// The sea covers everything under its line at half opacity in aqua; above the line the
// frame is untouched. Under the line the wave shader shifts each row sideways a little, so
// a vertical edge there wavers, while above the line it stays straight.
TEST_F(FactoryScreen, TheSeaLineAndTheWaveStrip) {
  f->livello_mare = 100;  // the line at y 1052, under the grass band
  f->anti_green_level = 0;
  draw();
  shot();
  // The soil just above and just below the line: the sea adds its aqua.
  const Px soil = canvas(1100, 1045), sea = canvas(1100, 1060);
  EXPECT_LT(soil[2], 60);
  EXPECT_GT(sea[2], soil[2] + 90);
  EXPECT_GT(sea[1], soil[1] + 40);
  EXPECT_LT(std::abs(sea[0] - soil[0] / 2), 20);  // half of the soil's red, no red of the sea's
  // The sky is the backdrop's, not the room's plain background colour (232, 242, 242).
  const Px sky = canvas(600, 300);
  EXPECT_FALSE(near_rgb(sky, {232, 242, 242}, 3)) << "the backdrop is covered";
  // The grass above stays green.
  const Px grass = canvas(1100, 900);
  EXPECT_GT(grass[1], grass[2] + 60);

  // The grey column's left edge at x 1200: where each row turns grey.
  auto edge = [&](int row) {
    const Px left = canvas(1180, row);
    for (int x = 1185; x < 1220; ++x) {
      const Px p = canvas(x, row);
      if (std::abs(p[0] - left[0]) + std::abs(p[1] - left[1]) + std::abs(p[2] - left[2]) > 40) return x;
    }
    return -1;
  };
  int lo = 10000, hi = -1;
  for (int row = 1060; row < 1150; row += 6) {
    const int e = edge(row);
    ASSERT_GE(e, 0) << "no edge in row " << row;
    lo = std::min(lo, e);
    hi = std::max(hi, e);
  }
  EXPECT_GE(hi - lo, 2) << "the edge under the line does not waver";
  for (int row = 1000; row < 1045; row += 6) EXPECT_EQ(edge(row), edge(1000)) << row;
}

// The grass dries as the sea line climbs past the controller (y 1000): green while the line
// is below it, green to orange once above, orange from 20 px above.
TEST_F(FactoryScreen, TheGrassDriesAsTheSeaRises) {
  struct Case {
    double level;
    bool green;
  } cases[] = {{100, true}, {150, true}, {160, true}, {200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    f->livello_mare = c.level;
    f->anti_green_level = 0;
    draw();
    const Px top = canvas(1100, 852);
    if (c.green) {
      EXPECT_LT(top[0], 30);
      EXPECT_GT(top[1], 100);
    } else {
      EXPECT_GT(top[0], 200);
      EXPECT_GT(top[1], 150);
      EXPECT_LT(top[2], 100);
    }
  }
  // Below the controller the band turns from green towards orange at its foot.
  f->livello_mare = 160;
  draw();
  const Px foot = canvas(1100, 990);
  EXPECT_GT(foot[0], 150);
}

// The backdrop and the scene come from one picture, composed again when what it shows
// changes: after trees and panels are added and the soil's colour changes, the screen
// above the sea line is the one a freshly composed picture gives, and it shows the change.
TEST_F(FactoryScreen, TheComposedSceneFollowsItsChanges) {
  f->livello_mare = 100;
  f->anti_green_level = 0;
  f->n_dipendenti = 0;  // no smoke
  auto screen = [&] {
    draw();
    std::vector<uint8_t> px(2048 * 1040 * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, 0, 0, 2048, 1040, px.data()));
    return px;
  };
  f->pianta_alberi = 0;
  f->pannelli_fotovoltaici = 0;
  const std::vector<uint8_t> bare = screen();
  f->pianta_alberi = 1;
  f->pannelli_fotovoltaici = 1;
  f->image_blend = 4210816;
  const std::vector<uint8_t> changed = screen();
  EXPECT_NE(changed, bare);
  mv::surface_free(f->scene_surf);
  f->scene_surf = -4;
  EXPECT_EQ(screen(), changed) << "the composed scene is stale";
}

// The column, the year bar, the cards, the report and the staff or choice panel's shapes
// are composed into the scene's picture too, each band again alone when what it shows changes: after each change the
// screen above the sea line is the one a freshly composed picture gives.
TEST_F(FactoryScreen, TheComposedInterfaceFollowsItsChanges) {
  f->livello_mare = 100;
  f->anti_green_level = 0;
  auto screen = [&] {
    // The same chimney smoke on every screen compared.
    mv::effect_clear();
    mv::random_set_seed(1);
    draw();
    draw();  // a changed report goes into the picture from its second frame
    std::vector<uint8_t> px(2048 * 1040 * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, 0, 0, 2048, 1040, px.data()));
    return px;
  };
  auto fresh = [&] {
    for (int* surf : {&f->scene_surf, &f->top_base, &f->report_base, &f->panel_base}) {
      mv::surface_free(*surf);
      *surf = -4;
    }
    return screen();
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"a month's figures", [&] { f->co2 = 1234; f->mese = 3; }},
      {"a new year", [&] { f->_current_year = 2061; }},
      {"a loss", [&] { f->last_year_profit = -500; }},
      {"the reputation", [&] { f->reputazione = 42; }},
      {"the other sub-tab", [&] { press(*staff_widget("Hire employees")); }},
      {"a choice tab", [&] { press(tab(1)); }},
      {"the staff tab", [&] { press(tab(0)); }},
      {"paused", [&] { game::globals().pausa = 1; }},
      {"running again", [&] { game::globals().pausa = 0; }},
  };
  std::vector<uint8_t> last = screen();
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    const std::vector<uint8_t> shown = screen();
    EXPECT_NE(shown, last) << "the change does not show";
    EXPECT_EQ(shown, fresh()) << "a composed band is stale";
    last = shown;
  }
}

// The chimneys' puffs rise over the backdrop and behind the factory, and where they are
// the frame drawn from the composed picture is the one drawn without it. At reputation 0
// there are none; at 30 they are dark, at 100 pale (rarer too).
TEST_F(FactoryScreen, TheSmokeShowsOverTheBackdropAsWithoutThePicture) {
  f->livello_mare = 100;
  f->anti_green_level = 0;
  staff(3, 0);
  // The frames of a fresh run of the smoke rule, composed or not: the screen above the sea
  // line after `frames` frames.
  auto run = [&](bool compose, int frames) {
    f->compose_scene = compose;
    mv::effect_clear();
    mv::random_set_seed(7);
    for (int k = 0; k < frames; ++k) draw();
    std::vector<uint8_t> px(2048 * 1040 * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, 0, 0, 2048, 1040, px.data()));
    return px;
  };
  // Pixels that differ between two screens in the sky above the chimneys, and how much
  // darker the first is there, summed over the three channels.
  auto smoke = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::pair<int, long> out{0, 0};
    for (int y = 0; y < 260; ++y)
      for (int x = 600; x < 1050; ++x) {
        const size_t i = (static_cast<size_t>(y) * 2048 + x) * 4;
        int d = 0;
        for (int c = 0; c < 3; ++c) d += b[i + c] - a[i + c];
        if (d != 0) ++out.first;
        out.second += d;
      }
    return out;
  };
  struct Case {
    double reputation;
    bool puffs;
  } cases[] = {{0, false}, {30, true}, {100, true}};
  long dark_at_30 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reputation);
    f->reputazione = c.reputation;
    const std::vector<uint8_t> cached = run(true, 60);
    if (c.reputation == 30) shot();
    const std::vector<uint8_t> clear_here = run(true, 1);
    const auto [changed, darker] = smoke(cached, clear_here);
    if (c.puffs) {
      EXPECT_GT(changed, 2000) << "no smoke over the backdrop";
    } else {
      EXPECT_EQ(changed, 0);
    }
    if (c.reputation == 30) dark_at_30 = darker;
    if (c.reputation == 100) {
      EXPECT_LT(darker, dark_at_30 / 2) << "pale smoke is as dark";
    }
    EXPECT_EQ(cached, run(false, 60)) << "the composed frame differs from the frame without the picture";
  }
  f->compose_scene = true;
}

// The year bar and the reputation card: composed on their surfaces, cut through by their
// transparent lines, and drawn over a soft shadow.
TEST_F(FactoryScreen, TheYearBarAndTheCards) {
  f->_current_year = 2075;
  draw();
  // The bar at (335, 20): the violet start cap, the elapsed years in violet at 0.85 up to
  // 695, the white cursor from 688, the grey track after it.
  EXPECT_TRUE(near_rgb(canvas(335 + 100, 20 + 65), {72, 40, 167}, 6));
  EXPECT_TRUE(near_rgb(canvas(335 + 400, 20 + 65), {83, 56, 164}, 6));
  EXPECT_TRUE(near_rgb(canvas(335 + 692, 20 + 65), {255, 255, 255}, 4));
  EXPECT_TRUE(near_rgb(canvas(335 + 900, 20 + 65), {147, 147, 147}, 4));
  // The gap cut under the track shows the sky, not the white base.
  const Px gap = canvas(335 + 600, 20 + 103), base = canvas(335 + 100, 20 + 147);
  EXPECT_TRUE(near_rgb(base, {255, 255, 255}, 4));
  EXPECT_FALSE(near_rgb(gap, {255, 255, 255}, 20));
  // The reputation card at (35, 50): white, cut by a clear line at 70..77, and a shadow
  // darkening the sky just under it.
  EXPECT_TRUE(near_rgb(canvas(35 + 20, 50 + 40), {255, 255, 255}, 4));
  EXPECT_FALSE(near_rgb(canvas(35 + 20, 50 + 73), {255, 255, 255}, 20));
  const Px shade = canvas(35 + 140, 50 + 122), sky = canvas(35 + 140, 50 + 140);
  EXPECT_LT(shade[0] + shade[1] + shade[2], sky[0] + sky[1] + sky[2] - 6);
}

TEST_F(FactoryScreen, AChoiceTabDrawsItsPanel) {
  f->scelta_energia_da_fare = "Buy efficient machinery|Sell the machinery ";
  press(tab(1));
  draw();
  shot();
  // The white panel from (1250, 220) to (2000, 900), over the grey column.
  EXPECT_TRUE(near_rgb(canvas(1300, 600), {255, 255, 255}, 3));
  EXPECT_TRUE(near_rgb(canvas(1990, 240), {255, 255, 255}, 3));
  // Left of it the grey column (0.85 of light grey over the room).
  const Px col = canvas(1225, 600);
  EXPECT_LT(col[0], 230);
  // The black divider on x 1625, from y 295 to 440, with the gap for "or" under it.
  auto darkest = [&](int y) {
    int v = 255;
    for (int x = 1623; x <= 1627; ++x) v = std::min(v, canvas(x, y)[0]);
    return v;
  };
  EXPECT_LT(darkest(350), 100);
  EXPECT_LT(darkest(600), 100);
  EXPECT_GT(darkest(445), 100);  // "or" in grey, not the black line
  // The two choice buttons in violet below the options.
  EXPECT_TRUE(near_rgb(canvas(1445, 725), {72, 40, 167}, 6));
  EXPECT_TRUE(near_rgb(canvas(1800, 725), {72, 40, 167}, 6));
  // The selected tab's icon is brown; the others violet (the icons' middles).
  EXPECT_TRUE(near_rgb(canvas(1625, 1025), {192, 104, 16}, 20));
  EXPECT_TRUE(near_rgb(canvas(1375, 1010), {72, 40, 167}, 20));
}

TEST_F(FactoryScreen, AStaffRowAndThePanel) {
  staff(2, 0);
  f->dipendente[1] = {"Ada", 5, 3, 50, 40, 1};
  press(tab(0));
  f->offerta = 100;
  f->domanda = 50;
  draw();
  shot();
  // The employee's "Dismiss" box in rgb(160, 0, 0), over the white panel.
  EXPECT_TRUE(near_rgb(canvas(1850, 375), {160, 0, 0}, 4));
  EXPECT_TRUE(near_rgb(canvas(1700, 300), {255, 255, 255}, 3));
  // Satisfaction 50 of 100: green on the bar's left half, red on its right.
  const Px green = canvas(1830 - 175 + 20, 350 + 25);
  EXPECT_GT(green[1], 150);
  EXPECT_LT(green[0], 60);
  EXPECT_TRUE(near_rgb(canvas(1830 - 175 + 80, 350 + 25), {255, 0, 0}, 10));
  // A skill of 5 lights the fifth star in its gold, while the second row's skill 3 leaves
  // its fifth star a faint grey on the white panel.
  const Px lit = canvas(1830 - 430 + 150, 350 + 15);
  EXPECT_GT(lit[0], 200);
  EXPECT_LT(lit[2], 120);
  const Px faint = canvas(1830 - 430 + 150, 430 + 15);
  EXPECT_LT(faint[0], 250);
  EXPECT_GT(faint[0], 180);
  // The supply bar, 2 px a product from x 1400: violet at 1590, nothing at 1610.
  EXPECT_TRUE(near_rgb(canvas(1590, 750 - 220 + 220 + 10), {72, 40, 167}, 6));
  EXPECT_TRUE(near_rgb(canvas(1610, 760), {255, 255, 255}, 3));
  // The demand bar in brown to 1500.
  EXPECT_TRUE(near_rgb(canvas(1480, 800), {192, 104, 16}, 6));
  EXPECT_TRUE(near_rgb(canvas(1520, 800), {255, 255, 255}, 3));
}

}  // namespace
