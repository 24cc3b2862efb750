// The real data folder, headless: from the first logo through the onboarding to the
// board, through the twenty turns of a game to the verdict, the credits and the restart,
// with scripted input and counted steps. The mini-games are stood in for by handing back
// a result as a finished one does.
#include <filesystem>
#include <iostream>
#include <string>

#include "base/strings.h"
#include "game/challenges/quiz.h"
#include "game/challenges/video.h"
#include "game/widgets/input_text_mask.h"
#include "engine/datafile.h"
#include "io/files.h"
#include "flow_fixture.h"
#include "support/temp_dir.h"
#include "text/font.h"

using namespace flowtest;
using game::Ctrl;

namespace {

class GameRunTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    data_ = std::string(MV_BINARY_DIR) + "/data";
    if (!std::filesystem::exists(data_ + "/game.json")) GTEST_SKIP() << "no data folder built";
    // The mini-game rooms are stood in for below; their creation code may not exist yet.
    for (const char* key : {"platform_room", "coast_room", "factory_room"})
      if (!mv::creation_code(key)) mv::register_creation_code(key, [] {});
    mv::load_data_folder(data_);
    mv::set_file_roots(data_ + "/", save_.dir());
  }
  game::Tasto* button(std::string_view text) {
    game::Tasto* found = nullptr;
    mv::each<game::Tasto>([&](game::Tasto& t) {
      if (!found && t.text == text) found = &t;
    });
    return found;
  }
  void press(const game::Tasto& t) { click(t.x + t.image_xscale / 2, t.y + t.image_yscale / 2); }
  /// Waits up to `limit` steps for a button, lets it settle and presses it.
  bool press_when_there(std::string_view text, int limit = 1500) {
    if (!step_until([&] { return button(text) != nullptr; }, limit)) return false;
    steps(40);
    game::Tasto* t = button(text);
    if (!t) return false;
    press(*t);
    return true;
  }
  std::string data_;
  mvtest::TempDir save_;
};

}  // namespace

TEST_F(GameRunTest, WholeGameFromTheFirstLogoToTheRestart) {
  engine().start();
  ASSERT_EQ(engine().room(), 0);
  game::Intro& in = mv::the<game::Intro>();

  // The nickname: "Done" refuses a name shorter than three characters.
  ASSERT_TRUE(step_until([&] { return button("Done") != nullptr; }, 1000));
  EXPECT_GE(engine().steps(), 898u);
  mv::input().text_event("Mi");
  steps(45);
  press(*button("Done"));
  EXPECT_DOUBLE_EQ(in.slide, 1);
  // The press outside the field took its focus: click it again and type on.
  game::InputTextMask& field = mv::the<game::InputTextMask>();
  click(field.x + 10, field.y + 10);
  mv::input().text_event("a");
  steps(3);
  EXPECT_EQ(field.text, "Mia");
  press(*button("Done"));
  EXPECT_EQ(game::globals().player_name, "Mia");
  EXPECT_DOUBLE_EQ(in.slide, 2);

  ASSERT_TRUE(press_when_there("Skip"));
  EXPECT_DOUBLE_EQ(in.slide, 3.5);
  ASSERT_TRUE(press_when_there("Ok"));
  EXPECT_DOUBLE_EQ(in.slide, 5);
  ASSERT_TRUE(press_when_there("Ok"));
  ASSERT_TRUE(step_until([&] { return engine().room() == game::rm_game; }, 10));

  Ctrl& c = mv::the<Ctrl>();
  EXPECT_EQ(c.nome_giocatore[1], "Mia");
  EXPECT_EQ(cards(), (std::vector<int>{2, 3, 4}));
  steps(41);
  auto t = mv::drawn_texts();
  EXPECT_NE(std::find(t.begin(), t.end(), "Go to others place"), t.end());

  // Twenty turns, whatever the wheel draws: answer, watch, play or read each to its end.
  for (int turn = 1; turn <= 20; ++turn) {
    const double year = c._current_year;
    ASSERT_TRUE(press_when_there("SPIN", 10)) << "turn " << turn;
    ASSERT_DOUBLE_EQ(wheel().tiro, 1) << "turn " << turn;
    std::vector<std::string> seen;
    for (int guard = 0; guard < 5000 && mv::num_eq(c.fine_gioco, 0) &&
                         (mv::num_eq(c._current_year, year) || c.turn_in_progress());
         ++guard) {
      if (engine().room() != game::rm_game) {
        // A mini-game: hand its result back as a finished one does.
        steps(5);
        mv::with<Ctrl>(game::ctrl, [](Ctrl& k) {
          mv::surface_free(k.surf);
          mv::surface_free(k.bar_surf);
          mv::surface_free(k.location_surf);
        });
        game::globals().challenge_result = 5;
        game::globals().challenge = 1;
        mv::room_goto(game::rm_game);
        step();
        continue;
      }
      game::Tasto* answer = nullptr;
      mv::each<game::Tasto>([&](game::Tasto& b) {
        if (!answer && mv::num_eq(b.index, 1) && mv::num_eq(b.deactivate, 0)) answer = &b;
      });
      if (mv::first<game::Quiz>() && answer) {
        press(*answer);
      } else if (game::Tasto* w = button("I watched the video")) {
        press(*w);
      } else if (game::Tasto* ok = button("Ok"); ok && !popups().empty()) {
        seen.push_back(popups().front()->testo);
        press(*ok);
      } else {
        step();
      }
    }
    ASSERT_DOUBLE_EQ(c._current_year, year + 3.5) << "turn " << turn;
    ASSERT_FALSE(seen.empty()) << "turn " << turn;
    EXPECT_EQ(c.current_player, 1);
    if (seen.size() > 1) {
      // The opponents' rises come last, one per opponent, in order.
      ASSERT_GE(seen.size(), 4u);
      const char* places[] = {"Chalastra Plain, GR", "Basento Plain, IT", "Delta of Ebro, ES"};
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(seen[seen.size() - 3 + k].rfind(std::string("In ") + places[k], 0), 0u)
            << "turn " << turn << ": " << seen[seen.size() - 3 + k];
    }
    steps(3);
    if (turn < 20) {
      EXPECT_TRUE(popups().empty()) << "turn " << turn;
      steps(40);
    }
  }

  // 2100: the wheel's three mini-games were played, the verdict comes, then the credits
  // and a fresh game.
  ASSERT_DOUBLE_EQ(c._current_year, 2100);
  EXPECT_DOUBLE_EQ(game::globals().n_challenge, 4);
  ASSERT_TRUE(step_until([&] { return popups().size() == 1; }, 30));
  const std::string verdict = popups().front()->testo;
  EXPECT_EQ(verdict, mv::num_eq(c.pos_classifica_giocatore[1], 1) ? "Congratulations, you win!"
                                                                   : "Sorry, you lose!");
  ASSERT_TRUE(press_when_there("Ok", 10));
  ASSERT_TRUE(step_until([&] { return engine().room() == game::rm_end_room; }, 10));
  ASSERT_TRUE(step_until([&] { return engine().room() == 0; }, 3100));
  EXPECT_EQ(engine().count(game::ctrl), 0);
  EXPECT_EQ(engine().count(game::intro), 1);
}

TEST_F(GameRunTest, CreditsLinesTakeOneRowEachButTheTwoLongOnes) {
  // The logos stand in the credits' empty lines, so a line that wraps in the roll (width
  // 1800 in the credits font) pushes every later line onto them. Only the list of
  // scientific authors (line 10) and the citation (line 16) are too long for one row.
  const mv::text::Font* font = mv::text::font_get(0);
  ASSERT_NE(font, nullptr);
  const std::string& t = game::Outro::credits_text();
  int n = 0;
  for (size_t start = 0, pos; (pos = t.find("\r\n", start)) != std::string::npos;
       start = pos + 2, ++n) {
    const std::string line = t.substr(start, pos - start);
    const size_t rows = mv::text::layout(font, line, 100, 1800).lines.size();
    if (n == 10 || n == 16)
      EXPECT_EQ(rows, 3u) << "line " << n;
    else if (!line.empty())
      EXPECT_EQ(rows, 1u) << "line " << n << ": " << line;
  }
}
