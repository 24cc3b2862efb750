// The developer tools headless: the web-view test object's calls and debug lines, the map
// marker's level, sprites, drift, pulse and grid, and the screen exporter's file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/devtools/tools.h"
#include "game/devtools/web_view.h"
#include "game/flow/ctrl.h"
#include "io/image.h"
#include "platform/window.h"
#include "support/game_fixture.h"

namespace {

using game::Ctrl;
using game::TestMap;

// Tests look up one Ctrl, one TestMap and one export_texture instance here without creating them,
// so this room has to contain all three.
constexpr int kToolsRoom = 11;

// The list is a function-local static because capture() has no fixture to refer to. It is shared
// by the tests of the process, which is why SetUp() and enter() empty it.
std::vector<std::string>& debug_lines() {
  static std::vector<std::string> v;
  return v;
}
void capture(const std::string& s) { debug_lines().push_back(s); }

class ToolsTest : public mvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    debug_lines().clear();
    mv::set_debug_sink(capture);
  }
  // The sink goes first, so lines written while the base class tears down do not reach the list.
  void TearDown() override {
    mv::set_debug_sink(nullptr);
    GameTest::TearDown();
  }
  // Starting the room may write debug lines of its own. They are dropped here, so a test compares
  // just what follows its own actions.
  void enter() {
    start(kToolsRoom);
    debug_lines().clear();
  }
};

// The rectangle starts a quarter in and is half as large as the display, which centres it: on a
// 1920 x 1080 display it is 480, 270, 960, 540, and 480 + 960 leaves 480 on the right.
TEST_F(ToolsTest, WebViewOpensCentredOnTheDisplayWithTheClip) {
  enter();
  const auto& calls = game::web_view_calls();
  // Fatal on purpose: the lines below index calls[0] to calls[2] and would read past the end of a
  // shorter list.
  ASSERT_EQ(calls.size(), 3u);
  const double dw = mv::display_get_width(), dh = mv::display_get_height();
  EXPECT_EQ(calls[0].name, "web_view_open");
  ASSERT_EQ(calls[0].arguments.size(), 4u);
  EXPECT_EQ(calls[0].arguments[0].num(), dw / 4);
  EXPECT_EQ(calls[0].arguments[1].num(), dh / 4);
  EXPECT_EQ(calls[0].arguments[2].num(), dw / 2);
  EXPECT_EQ(calls[0].arguments[3].num(), dh / 2);
  EXPECT_EQ(calls[1].name, "web_view_set_visible");
  EXPECT_TRUE(mv::truthy(calls[1].arguments.at(0)));
  EXPECT_EQ(calls[2].name, "web_view_load_video");
  // Just the length is compared, so another clip string of 11 characters passes as well.
  EXPECT_EQ(calls[2].arguments.at(0).str().size(), 11u);
  step(30);
  EXPECT_EQ(game::web_view_calls().size(), 3u);  // once, at creation
}

TEST_F(ToolsTest, WebViewMessagesWriteOnlyForTheirType) {
  enter();
  struct Case {
    const char* name;
    // An empty optional means the key is absent from the message, which differs from a Value that
    // holds nothing. The "no data" row still expects the heading, followed by the text of a
    // default Value.
    std::optional<mv::Value> type, data;
    std::vector<std::string> want;
  };
  // The type has to be the string "webview_callback"; a missing, different or numeric type writes
  // nothing. Numeric data is written with two decimals, so 2.5 becomes "2.50".
  const Case cases[] = {
      {"no type", std::nullopt, mv::Value("x"), {}},
      {"another type", mv::Value("other"), mv::Value("x"), {}},
      {"a number as type", mv::Value(3), mv::Value("x"), {}},
      {"a message", mv::Value("webview_callback"), mv::Value("hello"), {game::kWebViewHeading, "hello"}},
      {"a number", mv::Value("webview_callback"), mv::Value(2.5), {game::kWebViewHeading, "2.50"}},
      {"no data", mv::Value("webview_callback"), std::nullopt,
       {game::kWebViewHeading, mv::string(mv::Value())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one list, so without this the lines of one message would be counted for the
    // next.
    debug_lines().clear();
    game::web_view_post_message(c.type, c.data);
    EXPECT_TRUE(debug_lines().empty());  // delivered in the step, not at once
    step();
    EXPECT_EQ(debug_lines(), c.want);
  }
}

TEST_F(ToolsTest, EveryLeftReleaseIsReported) {
  enter();
  // The points lie near the top-left corner, at the middle of the 2048 x 1152 area and near the
  // bottom-right corner, so the report is shown not to depend on one spot. The line comes with the
  // release; the press step must stay silent.
  for (auto [x, y] : {std::pair{5.0, 5.0}, std::pair{1024.0, 576.0}, std::pair{2000.0, 1100.0}}) {
    debug_lines().clear();
    mouse_gui(x, y);
    press();
    step();
    EXPECT_TRUE(debug_lines().empty());
    release();
    step();
    EXPECT_EQ(debug_lines(), std::vector<std::string>{game::kFiringLeftPress});
  }
}

TEST_F(ToolsTest, MarkerFrameFollowsTheLevelAndLeavesItAlone) {
  enter();
  Ctrl* c = first<Ctrl>();
  TestMap* m = first<TestMap>();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(m, nullptr);
  // The frame is the level times 0.18 with the level held to 0..100: 50 gives 9, 150 counts as 100
  // and gives 18, and -20 counts as 0.
  struct Case { double level, frame; };
  for (Case k : {Case{1, 0.18}, Case{0, 0}, Case{50, 9}, Case{100, 18}, Case{150, 18},
                 Case{-20, 0}}) {
    SCOPED_TRACE(k.level);
    c->current_player = 1;
    c->livello_mare_giocatore[1] = k.level;
    step(2);
    EXPECT_NEAR(m->image_index, k.frame, 1e-9);
    EXPECT_EQ(c->livello_mare_giocatore[1], k.level);  // the board's own value stays
  }
}

// On Windows the marker has its own sprite at scale 1, on Android and iOS another sprite at scale
// 2. The backing picture depends on the player alone: player 1 has 60 on both kinds of system.
TEST_F(ToolsTest, MarkerTakesThePlayersSpriteAndBackingPicture) {
  struct Case { int os, player, sprite, backing; double scale; };
  const Case cases[] = {
      {mv::os_windows, 1, 97, 60, 1}, {mv::os_windows, 2, 136, 101, 1},
      {mv::os_windows, 3, 25, 77, 1}, {mv::os_windows, 4, 86, 75, 1},
      {mv::os_android, 1, 11, 60, 2}, {mv::os_ios, 2, 40, 101, 2},
      {mv::os_android, 3, 65, 77, 2}, {mv::os_ios, 4, 27, 75, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sprite);
    fresh_game();
    // The override comes before start(), so the instances the room creates already run under the
    // row's system.
    mv::set_os_override(k.os, -1);
    start(kToolsRoom);
    first<Ctrl>()->current_player = k.player;
    step();
    TestMap* m = first<TestMap>();
    EXPECT_EQ(m->sprite_index, k.sprite);
    EXPECT_EQ(m->back_sprite, k.backing);
    EXPECT_EQ(m->image_xscale, k.scale);
    // A matching record overwrites its flag, so the last record of that sprite decides. The
    // backing picture must be drawn at the marker's x, with frame 0 and scale 1, even where the
    // marker is doubled.
    bool backing_unscaled = false, marker_scaled = false;
    for (const auto& r : records()) {
      if (r.kind != mv::DrawRecord::Kind::sprite) continue;
      if (r.sprite == k.backing) backing_unscaled = r.xscale == 1 && r.x == m->x && r.frame == 0;
      if (r.sprite == k.sprite) marker_scaled = r.xscale == k.scale;
    }
    EXPECT_TRUE(backing_unscaled);
    EXPECT_TRUE(marker_scaled);
  }
  // The last row leaves os_ios in force.
  mv::set_os_override(mv::os_windows, -1);
}

TEST_F(ToolsTest, AnUnknownPlayerChangesNoSprite) {
  enter();
  step();
  TestMap* m = first<TestMap>();
  // Player 3 first brings in a known pair, 25 and 77. Player 0 has no pair of its own, so both
  // must survive the two steps that follow.
  first<Ctrl>()->current_player = 3;
  step();
  first<Ctrl>()->current_player = 0;
  step(2);
  EXPECT_EQ(m->sprite_index, 25);
  EXPECT_EQ(m->back_sprite, 77);
}

TEST_F(ToolsTest, MarkerDriftsAndPulsesOneMovePastItsBounds) {
  enter();
  TestMap* m = first<TestMap>();
  const double y0 = m->ystart;
  EXPECT_DOUBLE_EQ(m->image_alpha, 0.8);
  // Rises first: the 34th move of 0.15 takes it past ystart - 5, and the next goes back.
  double lowest = y0, highest = y0, alpha_min = 1, alpha_max = 0;
  // A full drift takes 136 moves: 34 up from the start, 68 down to the other bound and 34 back.
  // 400 steps therefore pass both bounds more than once, and the shorter alpha pulse does too.
  for (int i = 0; i < 400; ++i) {
    step();
    lowest = std::min(lowest, m->y);
    highest = std::max(highest, m->y);
    alpha_min = std::min(alpha_min, m->image_alpha);
    alpha_max = std::max(alpha_max, m->image_alpha);
    // The first step fixes the starting directions, which the extremes alone would not show: y
    // shrinks, so the marker rises, and alpha falls.
    if (i == 0) {
      EXPECT_NEAR(m->y, y0 - 0.15, 1e-9);
      EXPECT_NEAR(m->image_alpha, 0.8 - 0.0075, 1e-9);
    }
  }
  EXPECT_NEAR(lowest, y0 - 5.1, 1e-6);
  EXPECT_NEAR(highest, y0 + 5.1, 1e-6);
  EXPECT_NEAR(alpha_min, 0.7475, 1e-6);  // 0.8 less 7 moves: the first below 0.75
  EXPECT_NEAR(alpha_max, 0.8525, 1e-6);
}

TEST_F(ToolsTest, GridScrollsThirtyThreeOffsets) {
  enter();
  TestMap* m = first<TestMap>();
  // seen[i] is the offset after i steps. It counts 0 to 32, which makes 33 values, and step 33
  // brings it back to 0.
  std::vector<double> seen;
  for (int i = 0; i < 34; ++i) {
    seen.push_back(m->a);
    step();
  }
  EXPECT_EQ(seen[32], 32);
  EXPECT_EQ(seen[33], 0);
  // With 32 px between lines, the vertical ones span 2048 + 64 = 2112 px, giving 66, and the
  // horizontal ones 1152 + 64 = 1216 px, giving 38.
  int lines = 0;
  for (const auto& r : records())
    if (r.kind == mv::DrawRecord::Kind::shape && r.text == "draw_line_width_colour") ++lines;
  // Vertical lines from -32 below 2048 + 32, horizontal from -32 below 1152 + 32.
  EXPECT_EQ(lines, 66 + 38);
}

TEST_F(ToolsTest, MarkerWithoutTheBoardControllerShowsItsLowestFrame) {
  start(8);  // a demo room: no ctrl
  TestMap& m = mv::the<TestMap>(mv::instance_create_depth(100, 100, 0, game::test_map));
  // Starting from 7 shows that the marker writes frame 0 itself when there is no Ctrl to read a
  // level from; the sprite must stay as created.
  m.image_index = 7;
  const int sprite = m.sprite_index;
  step(3);
  EXPECT_EQ(m.image_index, 0);
  EXPECT_EQ(m.sprite_index, sprite);
  EXPECT_EQ(room(), 8);
}

TEST_F(ToolsTest, PressOnTheMarkerDoesNothing) {
  enter();
  step();
  TestMap* m = first<TestMap>();
  Ctrl* c = first<Ctrl>();
  const double level = c->livello_mare_giocatore[1];
  // Comparing the total number of instances catches any object the press might create or destroy,
  // beyond the pop_up checked by name.
  const int instances = static_cast<int>(engine().instances().size());
  // The click lands 40 px above the marker's own position, not on its origin.
  click_room(m->x, m->y - 40);
  step(3);
  EXPECT_EQ(c->livello_mare_giocatore[1], level);
  EXPECT_EQ(static_cast<int>(engine().instances().size()), instances);
  EXPECT_EQ(count(game::pop_up), 0);
  EXPECT_EQ(room(), kToolsRoom);
}

TEST_F(ToolsTest, ExporterWritesTheRoomSizedPictureOnceIntoTheSaveFolder) {
  enter();
  const std::string file = save_dir() + "/texture.png";
  // Nine steps must leave no file and the tenth writes it, so the delay is checked from both
  // sides.
  step(9);
  EXPECT_FALSE(std::filesystem::exists(file));
  step();
  ASSERT_TRUE(std::filesystem::exists(file));
  mv::Image img;
  std::string err;
  ASSERT_TRUE(mv::image_load(file, img, err)) << err;
  EXPECT_EQ(img.width, 2048);
  EXPECT_EQ(img.height, 1152);
  // Deleting the picture makes a second export visible. The exporter still exists during the next
  // 30 steps, as the count below confirms, so the absence of the file is its own doing.
  std::filesystem::remove(file);
  step(30);
  EXPECT_FALSE(std::filesystem::exists(file));  // one export per instance
  EXPECT_EQ(count(game::export_texture), 1);
}

}  // namespace
