// The board screen on real OpenGL off screen, with the real data folder: the fade-in's
// veil, the right panel, the year bar's track and progress, the place panel, the loading
// screen, the round avatars, the backdrop, the level labels, and the board under the
// spinning wheel. MV_FLOW_SHOT=file.png
// writes the board as the test sees it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "gfx/backend.h"
#include "gfx/frame.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/layer_cache.h"
#include "engine/datafile.h"
#include "io/files.h"
#include "support/temp_dir.h"
#include "support/gl_probe.h"

using namespace flowtest;
using game::Ctrl;

namespace {

using Px = std::array<int, 4>;

using mvtest::near_rgb;

class BoardGlTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    const std::string data = std::string(MV_BINARY_DIR) + "/data";
    if (!std::filesystem::exists(data + "/game.json")) GTEST_SKIP() << "no data folder built";
    std::string err;
    if (!gl_.start(err)) GTEST_SKIP() << "no off-screen OpenGL: " << err;
    for (const char* key : {"platform_room", "coast_room", "factory_room"})
      if (!mv::creation_code(key)) mv::register_creation_code(key, [] {});
    mv::load_data_folder(data);
    mv::set_file_roots(data + "/", save_.dir());
  }
  void TearDown() override {
    gl_.stop();
    FlowTest::TearDown();
  }
  Px canvas(int x, int y) { return mvtest::texture_pixel(0, x, y); }
  /// The whole canvas, as the last frame left it.
  static std::vector<uint8_t> screen() {
    std::vector<uint8_t> px(size_t{2048} * 1152 * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, 0, 0, 2048, 1152, px.data()));
    return px;
  }
  static size_t bytes_apart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    return differ;
  }
  /// Enters the board room and ends its fade-in at once (software GL is slow).
  Ctrl& board_shown() {
    engine().start(game::rm_game);
    step();
    ctrl().screen_alpha = 0.025;
    step();
    step();
    return ctrl();
  }
  /// One step with the wheel turning at full speed (half a wedge a frame).
  void spin_step(game::Ruota& w) {
    w.tiro = 1;
    w.estratto = 0;
    w.f = 9;
    step();
  }
  /// The board with the wheel spinning, grown to full size, the board's picture kept.
  game::Ruota& wheel_spinning() {
    board_shown();
    game::Ruota* w = mv::first<game::Ruota>();
    if (!w) throw std::runtime_error("no wheel on the board");
    for (int i = 0; i < 16; ++i) spin_step(*w);
    return *w;
  }
  /// Where the wheel stands, to draw the same frames again from there.
  struct WheelAt {
    double ang, scale;
    mv::Value index, previous;
  };
  static WheelAt wheel_at(const game::Ruota& w) { return {w.ang, w.scale, w.index, w.previous_index}; }
  static void put_back(game::Ruota& w, const WheelAt& at) {
    w.ang = at.ang;
    w.scale = at.scale;
    w.index = at.index;
    w.previous_index = at.previous;
  }
  mvtest::OffscreenGl gl_;
  mvtest::TempDir save_;
};

bool grey(const Px& p, int tol) { return std::abs(p[0] - p[2]) <= tol && std::abs(p[1] - p[2]) <= tol; }

}  // namespace

TEST_F(BoardGlTest, FadeInPanelsYearBarAndLoadingScreen) {
  engine().start(game::rm_game);
  step();
  // The first frame of the fade-in: the veil at 0.975 over everything.
  for (auto [x, y] : {std::pair{900, 600}, std::pair{100, 1000}, std::pair{1800, 300}}) {
    Px p = canvas(x, y);
    EXPECT_GE(std::min({p[0], p[1], p[2]}), 245) << x << "," << y;
  }
  Ctrl& c = ctrl();
  c.screen_alpha = 0.025;  // the fade-in's last frame (software GL is slow)
  step();
  step();
  ASSERT_DOUBLE_EQ(c.in, 0);

  if (const char* shot = std::getenv("MV_FLOW_SHOT")) {
    std::string e;
    mv::gfx::save_canvas_png(shot, e);
  }
  // The right panel's grey, darker towards the right edge, below the cards.
  EXPECT_TRUE(near_rgb(canvas(2040, 900), {145, 145, 145}, 4));
  // The year bar's track in the middle, with no progress in 2030.
  EXPECT_TRUE(near_rgb(canvas(900, 85), {147, 147, 147}, 4));

  // The place panel's white rule under the place name (not tinted by the colour in force).
  EXPECT_TRUE(near_rgb(canvas(1400, 1015), {255, 255, 255}, 10));

  // In 2100 the violet progress (at 0.85) covers the track there.
  c._current_year = 2100;
  step();
  EXPECT_TRUE(near_rgb(canvas(900, 85), {83, 56, 164}, 6));
  c._current_year = 2099;  // keep the verdict away; the bar follows the year back
  step();

  // Fading out to a mini-game: white, then "LOADING..." in grey at the centre.
  c.out = 1;
  c.screen_alpha = 0.975;  // the fade-out's last frame
  step();
  ASSERT_DOUBLE_EQ(c.loading, 1);
  EXPECT_TRUE(near_rgb(canvas(10, 10), {255, 255, 255}, 1));
  EXPECT_TRUE(near_rgb(canvas(1600, 1100), {255, 255, 255}, 1));
  int darkest = 255;
  for (int y = 556; y < 596; y += 2)
    for (int x = 904; x < 1144; x += 2) darkest = std::min(darkest, canvas(x, y)[0]);
  EXPECT_LT(darkest, 128) << "the loading text";
}

TEST_F(BoardGlTest, AvatarsAreCutRoundWhateverAlphaTheLastDrawerLeft) {
  // The onboarding's last button may still be fading in when the board is first entered,
  // leaving its alpha in force for the controller's creation.
  mv::draw_set_alpha(0.5);
  board_shown();
  EXPECT_DOUBLE_EQ(mv::draw_get_alpha(), 1) << "the board's frame ends at alpha 1";
  // The top card shows Javelin's portrait, an opaque square cut into an 85-pixel disc
  // centred at (1732, 533.25). Just inside the square's corner, outside the disc and its
  // white ring, the right panel's grey shows; the middle is the portrait at full strength.
  const Px corner = canvas(1694, 495);
  EXPECT_TRUE(grey(corner, 4)) << corner[0] << "," << corner[1] << "," << corner[2];
  const Px face = canvas(1732, 533);
  EXPECT_GT(face[0] - face[2], 60) << face[0] << "," << face[1] << "," << face[2];
}

TEST_F(BoardGlTest, TheBoardStandsOnItsBackdrop) {
  board_shown();
  // Below the place panel, the sandy shore of the room's backdrop (warm), not the plain
  // pale blue-grey of the room's colour.
  const Px shore = canvas(1000, 1140);
  EXPECT_GT(shore[0] - shore[2], 8) << shore[0] << "," << shore[1] << "," << shore[2];
}

TEST_F(BoardGlTest, EachLevelLabelIsCentredOverItsOwnColumn) {
  Ctrl& c = board_shown();
  c.livello_mare_giocatore[4] = 20;  // a column of 40 px, label "20%"
  mv::surface_free(c.surf);
  step();
  // Player 4's column stands at x 77.5 of the panel, drawn at 0.75 from x 1636: 1694.1.
  // Its label's top is 90 px above the column's top step (y 507.5 - 40 - 90), at 0.75:
  // y 283. Find the label's dark pixels in the band under that.
  int left = 9999, right = -1;
  for (int y = 283; y < 300; ++y)
    for (int x = 1645; x < 1735; ++x)
      if (canvas(x, y)[0] < 90) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0) << "no label found";
  EXPECT_NEAR((left + right) / 2.0, 1694.1, 3);
}

// The columns step down to the left by 62.5 px while each label floats 90 px above its
// column's top step, level with the row above; the column's art has to reach up under
// the label so that it reads with its own player. Just below each label's lowest dark
// pixel the column shows, not the panel's grey.
TEST_F(BoardGlTest, EachLevelLabelStandsOnItsOwnColumn) {
  Ctrl& c = board_shown();
  const double levels[] = {2, 1, 7, 20};
  for (int p = 1; p <= 4; ++p) c.livello_mare_giocatore[p] = levels[p - 1];
  mv::surface_free(c.surf);
  step();
  for (int p = 1; p <= 4; ++p) {
    const double u = (p - 1) * 62.5;
    const double x = 1636 + (265 - u) * 0.75;
    const double top = (320 + u - levels[p - 1] * 2 - 90) * 0.75;
    int bottom = -1;
    for (int y = static_cast<int>(top); y < top + 30; ++y)
      for (int dx = -12; dx <= 12; ++dx)
        if (canvas(static_cast<int>(x) + dx, y)[0] < 90) bottom = std::max(bottom, y);
    ASSERT_GE(bottom, 0) << "no label for player " << p;
    const Px under = canvas(static_cast<int>(x) + 2, bottom + 5);
    EXPECT_FALSE(grey(under, 8)) << "player " << p << ": " << under[0] << "," << under[1] << "," << under[2];
  }
}

// The board's soft shadows are pictures composed once: again when the year changes (the
// year bar is drawn anew), when the current player changes (the place panel), and when
// the renderer restarted and every surface was lost, after which the screen shows the
// same shadow as before.
TEST_F(BoardGlTest, ShadowPicturesAreComposedAgainWhenTheirPanelChangesOrIsLost) {
  Ctrl& c = board_shown();
  auto counts = [&] {
    return std::array<int, 4>{c.bar_shadow.compositions(), c.location_shadow.compositions(),
                              c.badge_shadow.compositions(), c.corner_shadow.compositions()};
  };
  // The strip under the year bar (1375 x 150 at (200, 20)), where only its shadow lies.
  auto strip = [&] {
    std::vector<uint8_t> px(900 * 8 * 4);
    mv::gfx::backend().flush();
    EXPECT_TRUE(mv::gfx::backend().texture_read(0, 250, 170, 900, 8, px.data()));
    return px;
  };
  const auto start = counts();
  for (int n : start) EXPECT_GE(n, 1);
  struct Step {
    const char* what;
    std::function<void()> change;
    std::array<int, 4> again;  // year bar, place panel, badge, corner icon
  };
  const Step changes[] = {
      {"nothing", [] {}, {0, 0, 0, 0}},
      {"the year", [&] { c._current_year = 2031; }, {1, 0, 0, 0}},
      {"the current player", [&] { c.current_player = 2; }, {0, 1, 0, 0}},
      {"the place panel freed", [&] { mv::surface_free(c.location_surf); }, {0, 1, 0, 0}},
  };
  for (const Step& s : changes) {
    const auto before = counts();
    s.change();
    step();
    const auto after = counts();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(after[k] - before[k], s.again[k]) << s.what << ", shadow " << k;
  }
  const auto shown = strip();
  const auto before = counts();
  mv::gfx::gl_stop_offscreen();
  std::string err;
  ASSERT_TRUE(mv::gfx::gl_start_offscreen(err)) << err;
  step();
  const auto after = counts();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(after[k] - before[k], 1) << "lost renderer, shadow " << k;
  const auto again = strip();
  int most = 0, darkest = 255;
  for (size_t i = 0; i < shown.size(); ++i) {
    most = std::max(most, std::abs(int(shown[i]) - int(again[i])));
    if (i % 4 == 0) darkest = std::min<int>(darkest, again[i]);
  }
  EXPECT_LE(most, 2) << "the shadow under the year bar after the restart";
  // The first rows under the bar are covered by about half of the copies.
  Px bare = canvas(700, 185);
  EXPECT_LT(darkest, bare[0] - 40) << "a shadow under the year bar at all";
}

TEST_F(BoardGlTest, BoardUnderTheSpinningWheelLooksAsDrawnAfreshAndShowsItsChanges) {
  game::Ruota& w = wheel_spinning();
  Ctrl& c = ctrl();
  mv::gfx::LayerCache* cache = mv::gfx::layer_cache();
  ASSERT_NE(cache, nullptr);
  struct Change {
    const char* what;
    std::function<void()> change;
  };
  const Change changes[] = {
      {"nothing", [] {}},
      {"the spin button moved", [] {
         mv::each<game::Tasto>([](game::Tasto& t) {
           if (t.text == "SPIN") t.x += 30;
         });
       }},
      {"the year", [&] { c._current_year = 2031; }},
      {"the current player", [&] { c.current_player = 2; }},
      {"the current player's level", [&] { c.livello_mare_giocatore[2] = 30; }},
  };
  for (const Change& ch : changes) {
    ch.change();
    // The frame as shown, then the same frame again (the wheel put back) drawn whole.
    const WheelAt at = wheel_at(w);
    const long reused = cache->counts().reused;
    spin_step(w);
    const bool copied = cache->counts().reused > reused;
    const auto shown = screen();
    put_back(w, at);
    cache->set_enabled(false);
    spin_step(w);
    cache->set_enabled(true);
    const auto fresh = screen();
    EXPECT_EQ(copied, std::string(ch.what) == "nothing") << ch.what;
    EXPECT_EQ(bytes_apart(shown, fresh), 0u) << ch.what;
    const long again = cache->counts().reused;
    for (int i = 0; i < 4; ++i) spin_step(w);  // the changed board kept again
    EXPECT_GT(cache->counts().reused, again) << ch.what;
  }
}

// While the wheel spins, its label (the number under the pointer and its 72 shadow copies)
// is copied from the pixels it left when it was last drawn the same. Through several
// wedges, every frame is the one drawn afresh, to the byte, and the label changes with
// the wedge: frames with a label seen before copy it, the others draw it.
TEST_F(BoardGlTest, SpinningWheelsKeptLabelLooksAsDrawnAfreshThroughSeveralWedges) {
  game::Ruota& w = wheel_spinning();  // each number two frames under the pointer
  mv::gfx::LayerCache* cache = mv::gfx::layer_cache();
  ASSERT_NE(cache, nullptr);
  const WheelAt at = wheel_at(w);
  const int frames = 12;
  std::vector<std::vector<uint8_t>> shown;
  std::vector<std::string> labels;
  std::vector<bool> copied;
  for (int i = 0; i < frames; ++i) {
    const long before = cache->counts().pieces_copied;
    spin_step(w);
    copied.push_back(cache->counts().pieces_copied > before);
    shown.push_back(screen());
    labels.push_back(w.index.str());
  }
  // The same frames from the same wheel, every piece drawn.
  put_back(w, at);
  cache->set_enabled(false);
  for (int i = 0; i < frames; ++i) {
    spin_step(w);
    EXPECT_EQ(w.index.str(), labels[i]) << "frame " << i;
    EXPECT_EQ(bytes_apart(shown[i], screen()), 0u) << "frame " << i << ", label " << labels[i];
  }
  cache->set_enabled(true);
  int changes = 0;
  for (int i = 1; i < frames; ++i) {
    const bool same = labels[i] == labels[i - 1];
    changes += !same;
    // A label just seen is copied; a new one is drawn (and kept).
    EXPECT_EQ(copied[i], same) << "frame " << i << ", label " << labels[i];
    // The label's panel (below the pointer) shows the change.
    std::vector<uint8_t> a(120 * 80 * 4), b(a.size());
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x)
        for (int k = 0; k < 4; ++k) {
          const size_t at = ((size_t(960 + y) * 2048) + 965 + x) * 4 + k;
          a[(y * 120 + x) * 4 + k] = shown[i][at];
          b[(y * 120 + x) * 4 + k] = shown[i - 1][at];
        }
    EXPECT_EQ(a == b, same) << "frame " << i << ", labels " << labels[i - 1] << " and " << labels[i];
  }
  EXPECT_GE(changes, 4);
}

// The icon at the wheel's centre hides its shadow's copies under its opaque middle, so
// they are drawn only around it: the screen is the one the whole copies give, to the
// byte, with the wheel at whole pixels and between them.
TEST_F(BoardGlTest, WheelIconsShadowAroundItsMiddleLooksAsDrawnWhole) {
  game::Ruota& w = wheel_spinning();  // grown to full size, the icon shown
  const double x = w.x, y = w.y;
  for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{0.25, 0.5}, std::pair{-0.5, 0.75}}) {
    w.x = x + dx;
    w.y = y + dy;
    const WheelAt at = wheel_at(w);
    spin_step(w);
    const auto banded = screen();
    put_back(w, at);
    game::Ruota::icon_shadow_in_bands = false;
    spin_step(w);
    game::Ruota::icon_shadow_in_bands = true;
    EXPECT_EQ(bytes_apart(banded, screen()), 0u) << "the wheel moved by " << dx << ", " << dy;
  }
  w.x = x;
  w.y = y;
}

// At rest the board's backdrop and panels are kept as a picture, the cards, the buttons
// and the wheel drawn over it (the wheel at rest at zero alpha). After a change over the
// picture (a button moved, a card's rank) or in it (the year, the current player, a
// level), the screen is the one the board drawn whole gives, to the byte.
TEST_F(BoardGlTest, StillBoardLooksAsDrawnAfreshAndShowsItsChanges) {
  Ctrl& c = board_shown();
  mv::each<game::Tasto>([](game::Tasto& t) { t.image_alpha = 1; });  // past their fade-in
  mv::gfx::LayerCache* cache = mv::gfx::layer_cache();
  ASSERT_NE(cache, nullptr);
  for (int i = 0; i < 4; ++i) step();
  struct Change {
    const char* what;
    std::function<void()> change;
    bool copied;  // the frame after it copies the picture
  };
  const Change changes[] = {
      {"nothing", [] {}, true},
      {"the spin button moved", [] {
         mv::each<game::Tasto>([](game::Tasto& t) {
           if (t.text == "SPIN") t.x -= 300;
         });
       }, true},
      {"a card's rank", [&] { c.pos_classifica_giocatore[2] = 1; }, true},
      {"the year", [&] { c._current_year = 2031; }, false},
      {"the current player", [&] { c.current_player = 2; }, false},
      {"the current player's level", [&] { c.livello_mare_giocatore[2] = 30; }, false},
  };
  for (const Change& ch : changes) {
    ch.change();
    const long reused = cache->counts().reused;
    step();
    EXPECT_EQ(cache->counts().reused > reused, ch.copied) << ch.what;
    const auto shown = screen();
    cache->set_enabled(false);
    step();
    cache->set_enabled(true);
    EXPECT_EQ(bytes_apart(shown, screen()), 0u) << ch.what;
    const long again = cache->counts().reused;
    for (int i = 0; i < 4; ++i) step();  // the changed board kept again
    EXPECT_GT(cache->counts().reused, again) << ch.what;
  }
}
