// The program's drawing paths end to end: `--headless --gl --screenshot`, the window
// without a display, and the window's key and mouse mapping.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/image.h"
#include "platform/input.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

namespace fs = std::filesystem;

// status is the exit code, or -1 when the command could not be started or its shell did not exit
// normally. output holds standard output and standard error together, in the order they arrived.
struct RunResult {
  int status;
  std::string output;
};

// The shell gets args and env as they stand, so it splits them at spaces. env goes in front of the
// program and can be a whole command prefix, such as `env -u DISPLAY`.
RunResult run_program(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " " + std::string(MV_BINARY_DIR) + "/marivelle " + args + " 2>&1";
  RunResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  // Reading to the end of the output comes first, so the child cannot block on a full pipe while
  // pclose waits for it.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("mv_runner_" + std::to_string(::getpid()));
    // This makes dir_ as well as rooms, and must come before the writes below, since ofstream
    // creates no folders.
    fs::create_directories(dir_ / "rooms");
    // One room with a red background and nothing in it.
    std::ofstream(dir_ / "game.json") << R"({"sprites": [], "rooms": ["rooms/r.json"], "room_order": [0]})";
    std::ofstream(dir_ / "rooms/r.json")
        << R"({"index": 0, "name": "r", "width": 2048, "height": 1152, "background_colour": 255, "layers": []})";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Runner, HeadlessGlWritesTheCanvasAtAStep) {
  fs::path shot = dir_ / "shot.png";
  RunResult r = run_program("--headless --gl --data " + dir_.string() + " --steps 3 --screenshot 2:" + shot.string());
  // Only a failed run that names the off-screen context is skipped; other failures reach the
  // assertion below.
  if (r.output.find("off-screen") != std::string::npos && r.status != 0)
    GTEST_SKIP() << "off-screen OpenGL is not available here: " << r.output;
  ASSERT_EQ(r.status, 0) << r.output;
  mv::Image img;
  std::string err;
  ASSERT_TRUE(mv::image_load(shot.string(), img, err)) << err;
  EXPECT_EQ(img.width, 2048);
  EXPECT_EQ(img.height, 1152);
  // Rows are stored top to bottom with four bytes a pixel, so pixel (700, 500) starts at byte (500
  // * 2048 + 700) * 4 = 4098800.
  const uint8_t* p = &img.rgba[(500 * 2048 + 700) * 4];
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
}

TEST_F(Runner, AScreenshotThatCannotBeWrittenIsAnError) {
  RunResult r = run_program("--headless --data " + dir_.string() + " --steps 2 --screenshot 1:/nonexistent/dir/x.png");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("x.png"), std::string::npos) << r.output;
}

TEST_F(Runner, NoDisplayGivesAMessageAndFailure) {
  // SDL_VIDEODRIVER goes too, since it could select a driver that needs no display.
  RunResult r = run_program("--data " + dir_.string() + " --steps 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("display"), std::string::npos) << r.output;
}

TEST_F(Runner, DrawingThroughOpenGlPlaysTheSameGameAsHeadless) {
  fs::path data = fs::path(MV_BINARY_DIR) / "data";
  if (!fs::exists(data / "game.json")) GTEST_SKIP() << "no data folder built";
  // Ctrl held skips the onboarding, so the board is drawn too.
  std::ofstream(dir_ / "skip.txt") << "0 key_down ctrl\n20 key_up ctrl\n";
  std::string common = "--headless --seed 7 --steps 90 --data " + data.string() + " --script " + (dir_ / "skip.txt").string();
  RunResult a = run_program(common + " --trace " + (dir_ / "null.jsonl").string());
  RunResult b = run_program(common + " --gl --trace " + (dir_ / "gl.jsonl").string());
  // This compares the two ways of drawing; a game that does not run headless is for the
  // game's own tests to catch.
  if (a.status != 0) GTEST_SKIP() << "the game does not run headless: " << a.output;
  if (b.status != 0 && b.output.find("off-screen") != std::string::npos) GTEST_SKIP() << b.output;
  ASSERT_EQ(b.status, 0) << b.output;
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string t1 = slurp(dir_ / "null.jsonl"), t2 = slurp(dir_ / "gl.jsonl");
  // slurp gives an empty string for a file it cannot open, so without this check two absent traces
  // would compare equal.
  EXPECT_GT(t1.size(), 1000u);
  // Comparing inside EXPECT_TRUE keeps both whole traces out of the failure message.
  EXPECT_TRUE(t1 == t2) << "the traces differ";
}

TEST(Window, KeysMapToTheEnginesCodes) {
  // SDL's letter keycodes are lower case while the expected codes are capitals. Left and right
  // Ctrl share one code, and keys outside the mapping must give vk_unmapped.
  struct { int sdl, key; } table[] = {
      {SDLK_LEFT, mv::vk_left}, {SDLK_UP, mv::vk_up},       {SDLK_RIGHT, mv::vk_right},
      {SDLK_DOWN, mv::vk_down}, {SDLK_LCTRL, mv::vk_control}, {SDLK_RCTRL, mv::vk_control},
      {SDLK_LALT, mv::vk_alt},  {SDLK_ESCAPE, mv::vk_escape}, {SDLK_SPACE, mv::vk_space},
      {SDLK_LSHIFT, mv::vk_shift}, {SDLK_BACKSPACE, mv::vk_backspace}, {SDLK_RETURN, mv::vk_enter},
      {SDLK_a, 'A'}, {SDLK_q, 'Q'}, {SDLK_z, 'Z'}, {SDLK_7, '7'}, {SDLK_F11, mv::vk_f11},
      {SDLK_CAPSLOCK, mv::vk_unmapped}, {SDLK_PERIOD, mv::vk_unmapped}, {0xE8, mv::vk_unmapped}};
  for (auto& t : table) EXPECT_EQ(mv::key_from_sdl(t.sdl), t.key) << SDL_GetKeyName(t.sdl);
}

TEST(Window, MouseMapsBackThroughTheLetterbox) {
  double cx, cy;
  // A window twice as wide as the canvas's shape: bars left and right.
  mv::window_to_canvas(2000, 500, 1000, 250, cx, cy);
  // The scale is the smaller of 2000 / 2048 and 500 / 1152, about 0.434. The picture is then 888.9
  // wide, with bars of (2000 - 888.9) / 2 = 555.6, and the window's centre is the canvas's centre.
  EXPECT_NEAR(cx, 1024, 1e-9);
  EXPECT_NEAR(cy, 576, 1e-9);
  mv::window_to_canvas(2000, 500, 555.5555555, 0, cx, cy);  // the left bar's edge
  // The looser tolerance allows for the bar's width being cut to seven decimals above.
  EXPECT_NEAR(cx, 0, 1e-3);
  // A tall window: bars above and below; half the canvas's size.
  mv::window_to_canvas(1024, 1000, 0, 500 - 288, cx, cy);
  // The scale is 1024 / 2048 = 0.5, so the picture is 576 high and starts at row (1000 - 576) / 2
  // = 212, which is 500 - 288.
  EXPECT_NEAR(cx, 0, 1e-9);
  EXPECT_NEAR(cy, 0, 1e-9);
  mv::window_to_canvas(1024, 1000, 1024, 500 + 288, cx, cy);
  EXPECT_NEAR(cx, 2048, 1e-9);
  EXPECT_NEAR(cy, 1152, 1e-9);
}

TEST(Window, HeadlessReportsAFixedWindowAndDisplay) {
  EXPECT_EQ(mv::window_get_width(), mv::kCanvasWidth);
  EXPECT_EQ(mv::display_get_width(), 1920);
  EXPECT_EQ(mv::display_get_gui_width(), 2048);
  EXPECT_EQ(mv::display_get_gui_height(), 1152);
  mv::window_set_fullscreen(true);
  EXPECT_TRUE(mv::window_get_fullscreen());
  // The setting outlives the test, so it is put back for those that follow in this process.
  mv::window_set_fullscreen(false);
}

}  // namespace
