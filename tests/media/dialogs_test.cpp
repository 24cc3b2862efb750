// Dialog answers reach the asynchronous dialog event; the open-file filter is read as
// name and pattern pairs; the touch-device extensions are do-nothing stubs.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "io/files.h"
#include "platform/dialogs.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using namespace mv;

namespace {

// One dialog event as the listener saw it, copied out because the map it came from can only be
// reached during the event.
struct Answer {
  double id;
  bool status;
  std::string result;
  uint64_t step;
};
std::vector<Answer> g_answers;

// kObject is the index instance_create_depth() is given, so it must match the place where SetUp()
// registers this object, the first.
struct Listener : Instance {
  static constexpr int kObject = 0;
  void on_async_dialog() override {
    int m = async_load();
    g_answers.push_back({ds_map_find_value(m, "id").num(), ds_map_find_value(m, "status").num() > 0.5,
                         ds_map_find_value(m, "result").str(), Engine::get().steps()});
  }
};

class Dialogs : public mvtest::EngineTest {
 protected:
  // g_answers is global and outlives a test, so it is emptied here before any event can add to it.
  // The listener is created last, once its object is registered and the room is running.
  void SetUp() override {
    EngineTest::SetUp();
    dialog_reset();
    g_answers.clear();
    register_object(object_def<Listener>("listener"));
    rooms({mvtest::make_room(0, "r")}, {0});
    engine().start();
    instance_create_depth(0, 0, 0, Listener::kObject);
  }
};

TEST_F(Dialogs, AnAnswerReachesTheAsyncEventWithIdStatusAndResult) {
  int first = get_string_async("Forza l'estrazione di questo numero:", "1");
  int second = get_string_async("Forza l'estrazione di questo numero:", "1");
  EXPECT_NE(first, second);
  steps(3);
  EXPECT_TRUE(g_answers.empty());  // nobody has answered yet
  // Answers carry no id: they go to the open requests in the order asked, "7" to first and the
  // cancel to second. One step delivers both.
  dialog_queue_string("7", true);
  dialog_queue_string("", false);
  steps(1);
  ASSERT_EQ(g_answers.size(), 2u);
  EXPECT_EQ(g_answers[0].id, first);
  EXPECT_TRUE(g_answers[0].status);
  EXPECT_EQ(g_answers[0].result, "7");
  EXPECT_EQ(g_answers[1].id, second);
  EXPECT_FALSE(g_answers[1].status);
  EXPECT_EQ(g_answers[1].result, "");
  EXPECT_EQ(async_load(), -1);  // only inside the event
}

// The reverse order of the test above: the queued answer survives two steps with no request and
// fires no event until one is made.
TEST_F(Dialogs, AnAnswerGivenBeforeTheRequestWaitsForIt) {
  dialog_queue_string("3", true);
  steps(2);
  EXPECT_TRUE(g_answers.empty());
  int id = get_string_async("prompt", "");
  steps(1);
  ASSERT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(g_answers[0].id, id);
  EXPECT_EQ(g_answers[0].result, "3");
}

TEST_F(Dialogs, TheOpenFileDialogTakesTheScriptedPathOrGivesEmpty) {
  EXPECT_EQ(get_open_filename("*.png|*.jpg|*.jpeg", ""), "");  // no display: cancelled
  dialog_queue_open_file("/home/player/me.png");
  // The scripted path is not held against the filter: here "*.png" is a name and only *.jpg and
  // *.jpeg are patterns, yet the .png comes back.
  EXPECT_EQ(get_open_filename("*.png|*.jpg|*.jpeg", ""), "/home/player/me.png");
  // The chosen picture may be opened where it lies.
  EXPECT_EQ(resolve_read_path("/home/player/me.png"), "/home/player/me.png");
}

// Parts between bars pair off as name, then patterns split at semicolons, so four parts make two
// filters. With three parts the leftover "*.jpeg" serves as its own pattern.
TEST(FileFilter, IsReadAsNameAndPatternPairs) {
  auto f = parse_file_filter("Pictures|*.png;*.jpg|All|*");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].name, "Pictures");
  EXPECT_EQ(f[0].patterns, (std::vector<std::string>{"*.png", "*.jpg"}));
  EXPECT_EQ(f[1].name, "All");
  // The avatar import's filter: a name "*.png" showing *.jpg, and a last name alone.
  auto g = parse_file_filter("*.png|*.jpg|*.jpeg");
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].name, "*.png");
  EXPECT_EQ(g[0].patterns, std::vector<std::string>{"*.jpg"});
  EXPECT_EQ(g[1].patterns, std::vector<std::string>{"*.jpeg"});
  EXPECT_TRUE(parse_file_filter("").empty());
}

TEST(FileFilter, BecomesOneArgumentPerFilterWithNoShell) {
  auto f = parse_file_filter("Pictures|*.png;*.jpg");
  // A name with shell characters stays one argument.
  auto z = open_file_command("zenity", f, "a b;$(rm -rf x).png");
  // zenity wants the name before the patterns, kdialog the patterns before the name.
  EXPECT_EQ(z, (std::vector<std::string>{"zenity", "--file-selection", "--title=Open",
                                         "--filename=a b;$(rm -rf x).png", "--file-filter=Pictures | *.png *.jpg"}));
  // With no suggested file name, kdialog gets "." as its start, since its filter is the argument
  // after that.
  auto k = open_file_command("kdialog", f, "");
  EXPECT_EQ(k, (std::vector<std::string>{"kdialog", "--getopenfilename", ".", "*.png *.jpg|Pictures"}));
}

TEST(TouchStubs, ReturnZeroOrEmpty) {
  EXPECT_EQ(gallery_has_permission(), 0);
  EXPECT_EQ(gallery_request_permission(), 0);
  EXPECT_EQ(gallery_open(), 0);
  EXPECT_EQ(gallery_save_folder(), "");
  EXPECT_EQ(gallery_open_to_file("/x/img.png"), 0);
  EXPECT_EQ(web_view_open(1, 2, 3, 4), 0);
  EXPECT_EQ(web_view_set_visible(1), 0);
  EXPECT_EQ(web_view_load_video("abcdefghijk"), "");
  EXPECT_EQ(web_view_close(), "");
  EXPECT_EQ(ex_device_vibrate(60), 0);
  EXPECT_EQ(ex_device_vibration_supported(), 0);
}

}  // namespace

// ---- The dialog program, played by a stand-in "zenity" on PATH ----

namespace {

// Runs the real launching code against a script in a temporary directory. A test calls program()
// before it opens a dialog, then reads the "args" file to see what was passed.
class DialogProgram : public Dialogs {
 protected:
  mvtest::TempDir bin;
  std::string old_path;
  void SetUp() override {
    Dialogs::SetUp();
    // Read before PATH is changed, and tested for null because a std::string cannot be built from
    // a null pointer.
    old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The temporary directory goes first, so the script is found ahead of an installed zenity.
    setenv("PATH", (bin.dir() + ":" + old_path).c_str(), 1);
    dialog_force_interactive(1);
  }
  // PATH and the forced mode belong to the whole process, so both are put back or later tests
  // would inherit them.
  void TearDown() override {
    dialog_reset();
    dialog_force_interactive(-1);
    setenv("PATH", old_path.c_str(), 1);
    Dialogs::TearDown();
  }
  // The stand-in writes its arguments, one a line, then answers `out` with `status`.
  void program(const std::string& out, int status) {
    // `out` becomes the format of the shell's printf: a caller writes \\n in C++ to get a line
    // end, and must avoid % and single quotes. Each run overwrites "args", so it holds the latest
    // call only.
    bin.write("zenity", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + bin.path("args") + "\"\nprintf '" + out +
                            "'\nexit " + std::to_string(status) + "\n");
    // A newly written file is not executable, and the script could not be started without this.
    std::filesystem::permissions(bin.path("zenity"), std::filesystem::perms::owner_all);
  }
  // Steps the engine until n answers have come since SetUp(), counting earlier ones. The program
  // is a separate process that needs real time, hence the 1 ms sleeps. It gives up silently after
  // 5000 rounds, so callers assert the count themselves.
  void wait_for_answers(size_t n) {
    for (int i = 0; i < 5000 && g_answers.size() < n; ++i) {
      steps(1);
      ::usleep(1000);
    }
  }
};

TEST_F(DialogProgram, TheOpenFileDialogRunsWithAnArgumentVector) {
  program("/home/player/my picture.png\\n", 0);
  std::string got = get_open_filename("Pictures|*.png;*.jpg", "x; rm -rf ~ $(reboot)");
  EXPECT_EQ(got, "/home/player/my picture.png");
  // The suggested name arrives whole on one line, with its semicolon and $( ) unexpanded.
  EXPECT_EQ(bin.read("args"),
            "--file-selection\n--title=Open\n--filename=x; rm -rf ~ $(reboot)\n--file-filter=Pictures | *.png *.jpg\n");
  EXPECT_EQ(resolve_read_path(got), got);
  // The exit status decides: a path is printed, but status 1 makes the result empty.
  program("/somewhere/else.png\\n", 1);  // cancelled
  EXPECT_EQ(get_open_filename("Pictures|*.png", ""), "");
}

TEST_F(DialogProgram, TheTextEntryAnswersThroughTheAsyncEvent) {
  program("12\\n", 0);
  int id = get_string_async("Forza l'estrazione di questo numero:", "1");
  wait_for_answers(1);
  ASSERT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(g_answers[0].id, id);
  EXPECT_TRUE(g_answers[0].status);
  EXPECT_EQ(g_answers[0].result, "12");
  // Checked before the next dialog runs, which would replace the file.
  EXPECT_EQ(bin.read("args"), "--entry\n--title=\n--text=Forza l'estrazione di questo numero:\n--entry-text=1\n");
  program("ignored\\n", 1);
  int cancelled = get_string_async("prompt", "");
  // Two, not one, because the first answer is still in the list.
  wait_for_answers(2);
  ASSERT_EQ(g_answers.size(), 2u);
  EXPECT_EQ(g_answers[1].id, cancelled);
  EXPECT_FALSE(g_answers[1].status);
  EXPECT_EQ(g_answers[1].result, "");
}

TEST_F(DialogProgram, NoDialogProgramMeansCancel) {
  // The directory is empty, as program() was not called. TearDown() still restores the PATH saved
  // in SetUp().
  setenv("PATH", bin.dir().c_str(), 1);  // neither zenity nor kdialog
  EXPECT_EQ(get_open_filename("*.png|*.png", ""), "");
  int id = get_string_async("prompt", "");
  // One step is enough here: with no program to wait for, the cancel comes at once.
  steps(1);
  ASSERT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(g_answers[0].id, id);
  EXPECT_FALSE(g_answers[0].status);
}

}  // namespace
