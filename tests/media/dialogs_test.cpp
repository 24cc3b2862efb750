// Dialog answers reach the asynchronous dialog event; the open-file filter is read as
// name and pattern pairs; the touch-device extensions are do-nothing stubs.
#include <string>
#include <vector>

#include "io/files.h"
#include "platform/dialogs.h"
#include "support/engine_fixture.h"

using namespace mv;

namespace {

struct Answer {
  double id;
  bool status;
  std::string result;
  uint64_t step;
};
std::vector<Answer> g_answers;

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
  EXPECT_EQ(get_open_filename("*.png|*.jpg|*.jpeg", ""), "/home/player/me.png");
  // The chosen picture may be opened where it lies.
  EXPECT_EQ(resolve_read_path("/home/player/me.png"), "/home/player/me.png");
}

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
  EXPECT_EQ(z, (std::vector<std::string>{"zenity", "--file-selection", "--title=Open",
                                         "--filename=a b;$(rm -rf x).png", "--file-filter=Pictures | *.png *.jpg"}));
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
