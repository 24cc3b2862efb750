// The headless runner: options, the script format, and scripted runs of the built
// program over a small fixture data folder, good and broken.
#include <SDL.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/runner.h"
#include "gfx/draw.h"
#include "io/image.h"
#include "platform/input.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;
using namespace mv;

namespace {

const std::string kProgram = MV_BINARY_DIR "/marivelle";
const std::string kFixture = MV_SOURCE_DIR "/tests/fixtures/runner";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Outcome {
  bool exited = false;  // ended by itself (not a signal, not the time limit)
  int status = -1;
  std::string err;
};

// Runs the program with a time limit, so a hang fails the test instead of stalling it.
Outcome run_program(const std::string& args, const fs::path& work) {
  std::string err = (work / "stderr.txt").string();
  std::string cmd = "timeout 60 " + kProgram + " " + args + " >/dev/null 2>" + err;
  int rc = std::system(cmd.c_str());
  Outcome o;
  if (WIFEXITED(rc)) {
    o.status = WEXITSTATUS(rc);
    o.exited = o.status != 124 && o.status < 128;
  }
  o.err = read_file(err);
  return o;
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique per process: several builds may run these tests at once.
    work_ = fs::temp_directory_path() /
            ("mv-runner-" + std::to_string(::getpid()) + "-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(work_);
    fs::create_directories(work_);
  }
  void TearDown() override { fs::remove_all(work_); }
  // A copy of the fixture data folder to break.
  fs::path copy_fixture() {
    fs::path d = work_ / "data";
    fs::copy(kFixture, d, fs::copy_options::recursive);
    return d;
  }
  void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path work_;
};

TEST_F(Runner, ScriptedHeadlessRunWritesOneTraceLinePerStep) {
  fs::path trace = work_ / "trace.jsonl";
  Outcome o = run_program("--headless --seed 3 --steps 12 --data " + kFixture + " --script " + kFixture +
                              "/script.txt --trace " + trace.string(),
                          work_);
  ASSERT_TRUE(o.exited) << o.err;
  EXPECT_EQ(o.status, 0) << o.err;
  std::istringstream lines(read_file(trace));
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j.at("step").get<int>(), n);
    EXPECT_EQ(j.at("room").get<int>(), 2);  // the first room of the fixture's order
    EXPECT_TRUE(j.at("texts").is_array());
    EXPECT_TRUE(j.at("instances").is_object());
    ++n;
  }
  EXPECT_EQ(n, 12);
}

TEST_F(Runner, StartRoomOptionStartsThereAndKeepsTheRoomOrder) {
  fs::path trace = work_ / "trace.jsonl";
  Outcome o = run_program("--headless --steps 2 --room 3 --data " + kFixture + " --trace " + trace.string(), work_);
  ASSERT_TRUE(o.exited) << o.err;
  EXPECT_EQ(o.status, 0) << o.err;
  std::istringstream lines(read_file(trace));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(nlohmann::json::parse(line).at("room").get<int>(), 3);
}

TEST_F(Runner, BadInputGivesAClearMessageAndAFailingStatus) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;  // applied to a copy of the fixture
    std::string extra_args;
    std::string message;                          // a part of the error
    int status = 1;                               // 2 for a bad option
  };
  const Case cases[] = {
      {"missing data folder", [](const fs::path& d) { fs::remove_all(d); }, "", "game.json: cannot be opened"},
      {"corrupt data file", [this](const fs::path& d) { write(d / "game.json", "{\"rooms\": [1, "); }, "",
       "game.json"},
      {"missing room file", [](const fs::path& d) { fs::remove(d / "rooms/second.json"); }, "",
       "rooms/second.json: cannot be opened"},
      {"room order names no room",
       [this](const fs::path& d) {
         write(d / "game.json", R"({"sprites": [], "rooms": ["rooms/first.json"], "room_order": [2, 9]})");
       },
       "", "room_order names room 9"},
      {"no sprite table",
       [this](const fs::path& d) { write(d / "game.json", R"({"rooms": ["rooms/first.json"], "room_order": [2]})"); },
       "", "game.json: no sprite table"},
      {"sprite index listed twice",
       [this](const fs::path& d) {
         write(d / "game.json", R"({"sprites": [
             {"index": 1, "name": "a", "width": 1, "height": 1, "frames": []},
             {"index": 1, "name": "b", "width": 1, "height": 1, "frames": []}],
             "rooms": ["rooms/first.json"], "room_order": [2]})");
       },
       "", "game.json: sprites: index 1 is listed twice"},
      {"sprite index too large",
       [this](const fs::path& d) {
         write(d / "game.json", R"({"sprites": [{"index": 1000000000000, "name": "a", "width": 1, "height": 1,
             "frames": []}], "rooms": ["rooms/first.json"], "room_order": [2]})");
       },
       "", "game.json: sprites: bad index 1000000000000"},
      {"number out of range",
       [this](const fs::path& d) { write(d / "rooms/first.json", R"({"index": 1e300, "name": "fixture_first"})"); },
       "", "game.json: number out of range: 1e+300"},
      {"unknown object index",
       [this](const fs::path& d) {
         write(d / "rooms/second.json",
               R"({"index": 3, "name": "fixture_second", "layers": [{"name": "Instances", "instances": [{"object": 99, "x": 1, "y": 2}]}]})");
       },
       "", "room 3 (fixture_second), layer \"Instances\", instance 1: unknown object index 99"},
      {"unknown creation code",
       [this](const fs::path& d) {
         write(d / "rooms/first.json", R"({"index": 2, "name": "fixture_first", "creation_code": "no_such_code"})");
       },
       "", "room 2 (fixture_first): unknown creation code 'no_such_code'"},
      {"malformed script line",
       [this](const fs::path& d) { write(d / "bad.txt", "0 key escape\nten key up\n"); }, "--script DATA/bad.txt",
       "script line 2: a line starts with a step number, not 'ten'"},
      {"unknown script command",
       [this](const fs::path& d) { write(d / "bad.txt", "4 jump high\n"); }, "--script DATA/bad.txt",
       "script line 1: unknown command 'jump'"},
      {"missing script", [](const fs::path&) {}, "--script DATA/none.txt", "cannot read the script"},
      {"script is a folder", [](const fs::path&) {}, "--script DATA/rooms", "cannot read the script"},
      {"script step overflows",
       [this](const fs::path& d) { write(d / "bad.txt", "9223372036854775800 key a\n+100 key b\n"); },
       "--script DATA/bad.txt", "script line 2: step number out of range: '+100'"},
      {"unknown option", [](const fs::path&) {}, "--fly", "unknown option: --fly", 2},
      {"bad step count", [](const fs::path&) {}, "--steps many", "--steps: not a whole number: many", 2},
      {"step count overflows", [](const fs::path&) {}, "--steps 99999999999999999999999",
       "--steps: out of range (0 to 9223372036854775807): 99999999999999999999999", 2},
      {"unknown start room", [](const fs::path&) {}, "--room 42", "--room: the data folder has no room 42", 2},
      {"bad start room", [](const fs::path&) {}, "--room first", "--room: not a whole number: first", 2},
      {"screenshot never drawn", [](const fs::path&) {}, "--screenshot 0:DATA/shot.png",
       "--screenshot: step 0 is never drawn", 2},
      {"screenshot after the last step", [](const fs::path&) {}, "--screenshot 9:DATA/shot.png",
       "--screenshot: step 9 comes after the last step (--steps 5)", 2},
  };
  for (const Case& c : cases) {
    fs::remove_all(work_ / "data");
    fs::path d = copy_fixture();
    c.damage(d);
    std::string extra = c.extra_args;
    if (auto p = extra.find("DATA"); p != std::string::npos) extra.replace(p, 4, d.string());
    // Drawing through OpenGL, the data folder loads while OpenGL starts: the same errors.
    for (const char* mode : {"--headless", "--headless --gl"}) {
      Outcome o = run_program(std::string(mode) + " --steps 5 --data " + d.string() + " " + extra, work_);
      EXPECT_TRUE(o.exited) << c.what << " (" << mode << "): " << o.err;
      EXPECT_EQ(o.status, c.status) << c.what << " (" << mode << ")";
      EXPECT_NE(o.err.find(c.message), std::string::npos) << c.what << " (" << mode << "): got " << o.err;
    }
  }
}

// The first room's pictures are decoded while OpenGL starts: a bad one is still reported,
// once, naming the sprite and the file, and the game plays on.
TEST_F(Runner, ABadPictureOfTheFirstRoomIsReportedAsItIsDrawn) {
  const fs::path data = work_ / "data";
  fs::copy(MV_BINARY_DIR "/data", data, fs::copy_options::recursive);
  write(data / "sprites/4_0.png", std::string("\x89PNG\r\n\x1a\n", 8) + "cut off");  // the first logo
  Outcome o = run_program("--headless --gl --steps 3 --data " + data.string(), work_);
  ASSERT_TRUE(o.exited) << o.err;
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string said = "marivelle: sprite 4: sprites/4_0.png: " + (data / "sprites/4_0.png").string() +
                           ": not a readable PNG";
  EXPECT_NE(o.err.find(said), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find(said), o.err.rfind(said)) << "reported more than once: " << o.err;
}

TEST(RunnerScript, ParsesEveryCommandAndCountsRelativeSteps) {
  std::string err;
  auto ev = parse_script(read_file(kFixture + "/script.txt"), err);
  ASSERT_TRUE(ev.has_value()) << err;
  ASSERT_EQ(ev->size(), 12u);
  EXPECT_EQ((*ev)[2].step, 5);  // "+3" after step 2
  EXPECT_EQ((*ev)[2].args, std::vector<std::string>{"Marco"});
  EXPECT_EQ((*ev)[3].command, "click");  // the same step, in the file's order
  EXPECT_EQ((*ev)[4].step, 6);          // "+1 key backspace" after the "+3"
  EXPECT_EQ((*ev)[4].command, "key");
  for (size_t k = 1; k < ev->size(); ++k) EXPECT_LE((*ev)[k - 1].step, (*ev)[k].step);
}

TEST(RunnerScript, TheReadmesExampleParses) {
  std::string readme = read_file(MV_SOURCE_DIR "/README.md");
  size_t at = readme.find("### Scripts");
  ASSERT_NE(at, std::string::npos);
  size_t open = readme.find("```", at);
  ASSERT_NE(open, std::string::npos);
  open = readme.find('\n', open) + 1;
  size_t close = readme.find("```", open);
  ASSERT_NE(close, std::string::npos);
  std::string err;
  auto ev = parse_script(readme.substr(open, close - open), err);
  ASSERT_TRUE(ev.has_value()) << err;
  EXPECT_GT(ev->size(), 5u);
}

TEST(RunnerScript, MalformedLinesNameTheLine) {
  struct Case { const char* text; const char* message; };
  const Case cases[] = {
      {"x key a", "script line 1: a line starts with a step number, not 'x'"},
      {"# fine\n5", "script line 2: a command follows the step number"},
      {"1 key", "script line 1: wrong number of arguments for 'key'"},
      {"1 key nosuchkey", "script line 1: unknown key 'nosuchkey'"},
      {"1 press thumb", "script line 1: unknown button 'thumb'"},
      {"1 click 10 abc", "script line 1: coordinates must be numbers"},
      {"1 click 1e400 5", "script line 1: coordinates must be numbers"},
      {"1 gui_mouse nan 5", "script line 1: coordinates must be numbers"},
      {"1 gui_click 5 -inf", "script line 1: coordinates must be numbers"},
      {"1 type \"open", "script line 1: unclosed quote"},
      {"-3 key a", "script line 1: a line starts with a step number, not '-3'"},
      {"+-3 key a", "script line 1: a line starts with a step number, not '+-3'"},
      {"99999999999999999999 key a", "script line 1: step number out of range: '99999999999999999999'"},
      {"9223372036854775807 key a\n+1 key b", "script line 2: step number out of range: '+1'"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(parse_script(c.text, err).has_value()) << c.text;
    EXPECT_EQ(err, c.message) << c.text;
  }
}

TEST(RunnerScript, KeyNames) {
  EXPECT_EQ(key_from_name("escape"), vk_escape);
  EXPECT_EQ(key_from_name("a"), 'A');
  EXPECT_EQ(key_from_name("7"), '7');
  EXPECT_EQ(key_from_name("38"), vk_up);
  EXPECT_EQ(key_from_name("nosuchkey"), -1);
}

struct Writer : Instance {
  static constexpr int kObject = 0;
  void on_draw_gui() override {
    draw_text(10, 20.5, "say \"hi\"\r\nback\\slash \xff caf\xc3\xa9");
  }
};

class Trace : public mvtest::EngineTest {};

TEST_F(Trace, LineIsJsonWithEveryTextEscaped) {
  register_object(object_def<Writer>("writer"));
  rooms({mvtest::make_room(4, "r")}, {4});
  engine().start(4);
  create_on_layer<Writer>(0, 0, "Instances");
  steps(2);
  auto j = nlohmann::json::parse(trace_line());
  EXPECT_EQ(j.at("step"), 1);
  EXPECT_EQ(j.at("room"), 4);
  ASSERT_EQ(j.at("texts").size(), 1u);
  const auto& t = j["texts"][0];
  EXPECT_EQ(t.at("s"), "say \"hi\"\r\nback\\slash \xef\xbf\xbd caf\xc3\xa9");  // a bad byte becomes U+FFFD
  EXPECT_EQ(t.at("x"), 10);
  EXPECT_EQ(t.at("y"), 20.5);
  EXPECT_EQ(t.at("gui"), true);
  EXPECT_EQ(j.at("instances"), nlohmann::json({{"0", 1}}));
}

// Draws its room's number; in its second step in room 4 it leaves for room 5.
struct RoomSayer : Instance {
  static constexpr int kObject = 1;
  int age = 0;
  void on_step() override {
    if (room() == 4 && ++age == 2) room_goto(5);
  }
  void on_draw_gui() override { draw_text(0, 0, "in " + std::to_string(room())); }
};

// The step that changes room drew the old room's frame: its line reports that room with
// its texts, and the next line the new room.
TEST_F(Trace, EachLineReportsTheRoomWhoseFrameItDrew) {
  ObjectDef def = object_def<RoomSayer>("sayer");
  def.persistent = true;  // it draws in both rooms
  register_object(def);
  rooms({mvtest::make_room(4, "a"), mvtest::make_room(5, "b")}, {4, 5});
  engine().start(4);
  create_on_layer<RoomSayer>(0, 0, "Instances");
  for (int want : {4, 4, 5}) {
    steps(1);
    auto j = nlohmann::json::parse(trace_line());
    EXPECT_EQ(j.at("room"), want) << j.dump();
    ASSERT_EQ(j.at("texts").size(), 1u) << j.dump();
    EXPECT_EQ(j["texts"][0].at("s"), "in " + std::to_string(want)) << j.dump();
  }
}

TEST(RunnerOptions, ParseAndReject) {
  std::string err;
  const char* good[] = {"marivelle", "--headless", "--seed", "5", "--steps", "10", "--os", "android"};
  auto o = parse_options(8, const_cast<char**>(good), err);
  ASSERT_TRUE(o.has_value()) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(*o->seed, 5u);
  EXPECT_EQ(o->steps, 10);
  EXPECT_EQ(o->os, "android");
  const char* bad_os[] = {"marivelle", "--os", "amiga"};
  EXPECT_FALSE(parse_options(3, const_cast<char**>(bad_os), err).has_value());
  EXPECT_EQ(err, "--os: unknown system 'amiga'");
  const char* missing[] = {"marivelle", "--trace"};
  EXPECT_FALSE(parse_options(2, const_cast<char**>(missing), err).has_value());
  EXPECT_EQ(err, "--trace needs a value");
  // Numbers are whole, in range for what they count, and a screenshot must be reachable.
  struct Bad { std::vector<const char*> args; const char* message; };
  const Bad bads[] = {
      {{"--seed", "18446744073709551616"}, "--seed: out of range (0 to 18446744073709551615): 18446744073709551616"},
      {{"--seed", "-1"}, "--seed: not a whole number: -1"},
      {{"--steps", "12x"}, "--steps: not a whole number: 12x"},
      {{"--room", "4294967296"}, "--room: out of range (0 to 2147483647): 4294967296"},
      {{"--screenshot", "99999999999999999999:a.png"},
       "--screenshot: out of range (0 to 9223372036854775807): 99999999999999999999"},
      {{"--screenshot", "11:a.png", "--steps", "10"}, "--screenshot: step 11 comes after the last step (--steps 10)"},
  };
  for (const Bad& b : bads) {
    std::vector<const char*> argv = {"marivelle"};
    argv.insert(argv.end(), b.args.begin(), b.args.end());
    err.clear();
    EXPECT_FALSE(parse_options(static_cast<int>(argv.size()), const_cast<char**>(argv.data()), err).has_value())
        << b.message;
    EXPECT_EQ(err, b.message);
  }
  const char* top[] = {"marivelle", "--seed", "18446744073709551615", "--screenshot", "10:a.png", "--steps", "10"};
  o = parse_options(7, const_cast<char**>(top), err);
  ASSERT_TRUE(o.has_value()) << err;
  EXPECT_EQ(*o->seed, 18446744073709551615u);
}

// A display for the window tests: the session's own, else a private Xvfb server that
// lives as long as the test.
class Display {
 public:
  Display() {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) {
      name_ = d;
      return;
    }
    // A number no other server holds (another test program may have its own).
    int n = 100 + ::getpid() % 800;
    while (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    std::string num = ":" + std::to_string(n);
    pid_ = ::fork();
    if (pid_ == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("Xvfb", "Xvfb", num.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    for (int i = 0; i < 100 && pid_ > 0; ++i) {
      if (fs::exists(socket)) {
        name_ = num;
        break;
      }
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;  // no Xvfb, or it failed
      else ::usleep(50000);
    }
  }
  ~Display() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  pid_t pid_ = -1;
};

// The game's own data, run for a few seconds in a real window (full screen) and headless
// with the same script: the script's input reaches the game at the same steps, the trace is the
// same line for line, --steps ends the run and --screenshot saves the canvas.
TEST_F(Runner, AScriptedRunInAWindowTracesAsItDoesHeadless) {
  const std::string data = MV_BINARY_DIR "/data";
  ASSERT_TRUE(fs::exists(data + "/game.json")) << "the data folder is not built";
  Display display;
  if (display.name().empty()) GTEST_SKIP() << "no display and no Xvfb to open a window on";
  // Skip the onboarding, then spin the board's wheel.
  write(work_ / "script.txt", "0 key_down ctrl\n40 key_up ctrl\n60 click 1845 1039\n");
  write(work_ / "no_spin.txt", "0 key_down ctrl\n40 key_up ctrl\n");
  const std::string common = "--seed 3 --steps 90 --data " + data + " --script ";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // A window always draws through OpenGL, so the headless run does too (what is drawn
  // into surfaces differs from the recording backend's).
  Outcome headless = run_program("--headless --gl " + common + (work_ / "script.txt").string() + " --trace " +
                                     (work_ / "headless.jsonl").string(),
                                 work_);
  Outcome still = run_program("--headless " + common + (work_ / "no_spin.txt").string() + " --trace " +
                                  (work_ / "still.jsonl").string(),
                              work_);
  ::setenv("DISPLAY", display.name().c_str(), 1);
  Outcome window = run_program(common + (work_ / "script.txt").string() + " --trace " +
                                   (work_ / "window.jsonl").string() + " --screenshot 90:" +
                                   (work_ / "shot.png").string(),
                               work_);
  ::unsetenv("DISPLAY");
  ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(headless.exited && headless.status == 0) << headless.err;
  ASSERT_TRUE(still.exited && still.status == 0) << still.err;
  ASSERT_TRUE(window.exited && window.status == 0) << window.err;
  std::string a = read_file(work_ / "headless.jsonl"), b = read_file(work_ / "window.jsonl");
  std::istringstream la(a), lb(b);
  std::string x, y;
  int n = 0;
  while (std::getline(la, x)) {
    ASSERT_TRUE(std::getline(lb, y)) << "the window's trace stops at step " << n;
    if (x != y) {
      size_t at = std::mismatch(x.begin(), x.end(), y.begin(), y.end()).first - x.begin();
      FAIL() << "step " << n << " differs at character " << at << ": headless \"" << x.substr(at, 80)
             << "\", window \"" << y.substr(at, 80) << "\"";
    }
    ++n;
  }
  EXPECT_FALSE(std::getline(lb, y)) << "the window ran past --steps";
  EXPECT_EQ(n, 90);
  EXPECT_NE(a, read_file(work_ / "still.jsonl")) << "the spin should show in the trace";
  Image shot;
  std::string err;
  ASSERT_TRUE(image_load((work_ / "shot.png").string(), shot, err)) << err;
  EXPECT_EQ(shot.width, 2048);
  EXPECT_EQ(shot.height, 1152);
}

// The window starts the GL driver beside SDL through EGL where it can. Where EGL finds no
// driver, the window starts, runs and draws as it does with it.
TEST_F(Runner, AWindowStartsAndDrawsTheSameWhetherOrNotItsDriverStartsBesideSdl) {
  const std::string data = MV_BINARY_DIR "/data";
  ASSERT_TRUE(fs::exists(data + "/game.json")) << "the data folder is not built";
  Display display;
  if (display.name().empty()) GTEST_SKIP() << "no display and no Xvfb to open a window on";
  struct Case {
    const char* name;
    const char* variable;  // set for the run (empty: none)
    const char* value;
  };
  const Case cases[] = {
      {"with", "", ""},
      {"no_egl_driver", "__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json"},
  };
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("DISPLAY", display.name().c_str(), 1);
  std::string first;
  for (const Case& c : cases) {
    if (*c.variable) ::setenv(c.variable, c.value, 1);
    const fs::path shot = work_ / (std::string(c.name) + ".png");
    Outcome o = run_program("--window --seed 3 --steps 3 --data " + data + " --screenshot 3:" + shot.string(), work_);
    if (*c.variable) ::unsetenv(c.variable);
    ASSERT_TRUE(o.exited && o.status == 0) << c.name << ": " << o.err;
    const std::string png = read_file(shot);
    ASSERT_FALSE(png.empty()) << c.name;
    if (first.empty()) first = png;
    else EXPECT_EQ(png, first) << c.name << ": the third frame differs";
  }
  ::unsetenv("DISPLAY");
  ::unsetenv("SDL_AUDIODRIVER");
}

// On a machine's first launch the first frame's drawing code is compiled by the start-up
// warm-up beside SDL, into Mesa's shader cache, where the window finds it: the first frame
// must meet no drawing state the warm-up did not (that would be compiled on the main thread
// before anything shows). The workers alone fill an empty cache in a launch whose window
// cannot be made (no GL library for SDL); a launch after it adds nothing.
TEST_F(Runner, TheFirstFrameFindsAllItsDrawingCodeInTheWarmUpsShaderCache) {
  const std::string data = MV_BINARY_DIR "/data";
  ASSERT_TRUE(fs::exists(data + "/game.json")) << "the data folder is not built";
  Display display;
  if (display.name().empty()) GTEST_SKIP() << "no display and no Xvfb to open a window on";
  auto entries = [](const fs::path& cache) {
    int n = 0;
    if (fs::exists(cache))
      for (const auto& e : fs::recursive_directory_iterator(cache))
        if (e.is_regular_file() && e.path().filename() != "index") ++n;
    return n;
  };
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("DISPLAY", display.name().c_str(), 1);
  for (const char* mode : {"", "--window "}) {
    const fs::path cache = work_ / (*mode ? "cache_window" : "cache_full_screen");
    ::setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    ::setenv("SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1", 1);
    Outcome workers = run_program(std::string(mode) + "--seed 3 --steps 1 --data " + data, work_);
    ::unsetenv("SDL_OPENGL_LIBRARY");
    EXPECT_NE(workers.status, 0) << mode << ": the window should not open without its GL library";
    const int warmed = entries(cache);
    if (warmed == 0) {
      ::unsetenv("MESA_SHADER_CACHE_DIR");
      GTEST_SKIP() << "no warm-up here, or the driver keeps no shader cache";
    }
    Outcome launch = run_program(std::string(mode) + "--seed 3 --steps 1 --data " + data, work_);
    ::unsetenv("MESA_SHADER_CACHE_DIR");
    ASSERT_TRUE(launch.exited && launch.status == 0) << mode << launch.err;
    EXPECT_EQ(entries(cache), warmed) << (*mode ? "a window" : "full screen")
                                      << ": the first frame compiled code the warm-up did not";
  }
  ::unsetenv("DISPLAY");
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST(RunnerWindow, LeavingFullScreenFitsTheLargest16By9WindowIn90PercentOfTheDisplay) {
  struct Case { int uw, uh, w, h; };
  const Case cases[] = {
      {1280, 720, 1152, 648},   // 16:9 display, no panel
      {1280, 690, 1104, 621},   // a panel takes 30 rows
      {1920, 1200, 1728, 972},  // 16:10: the width decides
      {1080, 1920, 960, 540},   // portrait
      {10, 10, 16, 9},          // never smaller than one 16 x 9 step
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    fit_window(c.uw, c.uh, w, h);
    EXPECT_EQ(w, c.w) << c.uw << "x" << c.uh;
    EXPECT_EQ(h, c.h) << c.uw << "x" << c.uh;
  }
}

// The game's window starts full screen; leaving full screen (F11, or the avatar import)
// gives the fitted window whatever size it had, and full screen comes back.
TEST(RunnerWindow, FullScreenAndBackOnARealDisplay) {
  Display display;
  if (display.name().empty()) GTEST_SKIP() << "no display and no Xvfb to open a window on";
  ::setenv("DISPLAY", display.name().c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* w = window_create("test", true, SDL_WINDOW_RESIZABLE);
  ASSERT_NE(w, nullptr) << SDL_GetError();
  window_attach(w);
  auto settle = [] {
    for (int i = 0; i < 20; ++i) {
      SDL_PumpEvents();
      SDL_Delay(10);
    }
  };
  settle();
  EXPECT_TRUE(window_get_fullscreen());
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  int fw, fh;
  fit_window(usable.w, usable.h, fw, fh);
  window_set_fullscreen(false);
  settle();
  EXPECT_FALSE(window_get_fullscreen());
  EXPECT_EQ(window_get_width(), fw);
  EXPECT_EQ(window_get_height(), fh);
  window_set_fullscreen(true);
  settle();
  EXPECT_TRUE(window_get_fullscreen());
  window_attach(nullptr);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ::unsetenv("DISPLAY");
}

// Full screen, the game draws the canvas straight into a window of its display's size, so
// the window must be that size for real: SDL reports the display's size at once, and on a
// server without a window manager (the private Xvfb) nothing else would make it so. The
// window's OpenGL framebuffer is its real size (a new context's viewport).
TEST(RunnerWindow, AFullScreenWindowCoversItsDisplayFromTheStart) {
  Display display;
  if (display.name().empty()) GTEST_SKIP() << "no display and no Xvfb to open a window on";
  ::setenv("DISPLAY", display.name().c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Rect bounds;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0) << SDL_GetError();
  SDL_Window* w = window_create("test", true, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  ASSERT_NE(w, nullptr) << SDL_GetError();
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ::unsetenv("DISPLAY");
    GTEST_SKIP() << "no OpenGL 3.3 context on this display: " << SDL_GetError();
  }
  int sw, sh;
  SDL_GetWindowSize(w, &sw, &sh);
  EXPECT_EQ(sw, bounds.w);
  EXPECT_EQ(sh, bounds.h);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], bounds.w) << "the window's framebuffer is narrower than its display";
  EXPECT_EQ(viewport[3], bounds.h) << "the window's framebuffer is lower than its display";
  SDL_GL_DeleteContext(c);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ::unsetenv("DISPLAY");
}

}  // namespace
