// The question bank and its parsing, the answer buttons of the set-up, the display and the
// result on the board.
#include <string>

#include "board_fixture.h"
#include "base/strings.h"
#include "game/flow/ctrl.h"
#include "game/widgets/tasto.h"
#include "gfx/draw.h"

using namespace mv;
using game::Quiz;

namespace {

class Questions : public chtest::BoardTest {
 protected:
  // The index has to be written between creation and the first step, because the set-up reads it
  // in that step. Afterwards the quiz has its question and its buttons.
  Quiz& ask(const Value& index) {
    Quiz& q = create_on_layer<Quiz>(1745, 1000, "oltre_sopra");
    q.index = index;
    steps(1);  // the set-up runs one step after creation
    return q;
  }
  // Collects every button in the room, whichever quiz made it, so tests that count them must clear
  // away earlier ones first.
  std::vector<game::Tasto*> buttons() {
    std::vector<game::Tasto*> out;
    each<game::Tasto>([&](game::Tasto& t) { out.push_back(&t); });
    return out;
  }
};

TEST_F(Questions, EveryRowParsesToItsQuestionAnswersAndPenalty) {
  // The right answer is numbered from 1, as in the game, and its text is listed too, so a shifted
  // number cannot pass unnoticed.
  struct Row { int row; int answers; int right; double penalty; const char* right_text; const char* question; };
  const Row rows[] = {
      {1, 2, 2, 15, "No", "Has the sea level remained constant throughout the history of the Earth?"},
      {2, 3, 1, 5, "It helps to raise sea level", "How does subsidence (slow lowering of the soil) in some areas of the planet affect sea level?"},
      {3, 4, 2, 10, "does not make available more drinking water", "A higher sea level..."},
      {4, 4, 3, 5, "coastal populations may be forced to move", "What will the Mediterranean look like in the future?"},
      {5, 3, 2, 15, "ice sheets melt due to global warming", "Why does the sea level rise?"},
      {6, 2, 1, 15, "True", "Since the industrial era the sea level has risen faster than before."},
      {7, 3, 1, 10, "build on the beaches that will be flooded", "Along coastlines impacted by sea level rise which of the following actions is unwise to do?"},
      {8, 4, 2, 10, "Bangkok", "Which of these cities is most at risk from rising sea levels?"},
      {9, 3, 2, 10, "The Bengal tiger", "Within 50-80 years, the mangrove forest of Bangladesh could be practically submerged by the sea. Which animal is here at risk of extinction?"},
      {10, 3, 2, 10, "They have less and less grass to feed on", "The Black Bulls of the Camargue are at risk. Why?"},
      {11, 3, 3, 10, "Rice growing in sea water", "What has been invented to fight coastal permanent flooding?"},
      {12, 3, 3, 10, "between 700 thousand and 10 million square kilometers", "The Great Pacific Garbage Patch is a huge plastic island. What is its size?"},
      {13, 3, 3, 5, "They can make ice sheets melt faster", "Microplastics have been found even in ice sheets. How do they affect them?"},
      {14, 3, 3, 10, "Lidomare-2", "What is the name of the project?"},
      {15, 3, 2, 10, "More than 1 degree", "what is the expected temperature rise for the year 2050?"},
  };
  const game::ContentTable& bank = game::question_bank();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    const game::ContentRow& row = bank[r.row];
    EXPECT_EQ(row[0], "quiz testo");
    // Only rows 14 and 15 name a clip; the column is an empty string in the others, not undefined
    // like the next one.
    EXPECT_EQ(row[1], r.row == 14 ? "video1.webm" : r.row == 15 ? "video2.webm" : "");
    EXPECT_TRUE(row[2].is_undefined()) << "column 2 is never set";
    EXPECT_EQ(row[4], r.penalty);
    EXPECT_EQ(row[5].str().empty(), r.row >= 14) << "only the video questions lack an explanation";
    const game::ParsedQuestion p = game::parse_question(row[3].str());
    EXPECT_EQ(p.question, r.question);
    // Fatal, because the right answer is used as an index into this list just below.
    ASSERT_EQ(static_cast<int>(p.answers.size()), r.answers);
    EXPECT_EQ(p.right, r.right);
    // The number counts from 1 and the vector from 0: for row 1, right is 2 and answers[1] is
    // "No".
    EXPECT_EQ(p.answers[r.right - 1], r.right_text);
    for (const std::string& a : p.answers) EXPECT_EQ(a.find('>'), std::string::npos);
  }
  // Every row asks its own question.
  for (int a = 1; a <= 15; ++a)
    for (int b = a + 1; b <= 15; ++b)
      EXPECT_NE(game::parse_question(bank[a][3].str()).question, game::parse_question(bank[b][3].str()).question)
          << "rows " << a << " and " << b;
  // Texts are the game's own, typos included.
  EXPECT_NE(bank[6][5].str().find("untill mid 800's"), std::string::npos);
  EXPECT_NE(bank[6][5].str().find("1°C"), std::string::npos);
  EXPECT_NE(bank[9][5].str().find("stills land"), std::string::npos);
}

// A field is split at its bars: the first part is the question, the rest are answers, and '>'
// marks the right one. In "Q|a|b>c" the second answer holds the mark, so right is 2 and the text
// becomes "bc" once the mark is removed.
TEST_F(Questions, MarkRulesOfTheQuestionField) {
  struct Case { const char* field; int right; std::vector<std::string> answers; const char* question; };
  const Case cases[] = {
      {"Q|>a|b", 1, {"a", "b"}, "Q"},
      {"Q|a|b>c", 2, {"a", "bc"}, "Q"},             // a mark inside an answer also marks it
      {"Q|>a|>b|c", 2, {"a", "b", "c"}, "Q"},       // two marks: the later one wins
      {"Q>x|a|>b", 2, {"a", "b"}, "Q>x"},           // a mark in the question marks nothing
      {"Q|a||>b|", 3, {"a", "", "b", ""}, "Q"},     // empty answers from adjacent and final bars
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const game::ParsedQuestion p = game::parse_question(c.field);
    EXPECT_EQ(p.question, c.question);
    EXPECT_EQ(p.answers, c.answers);
    EXPECT_EQ(p.right, c.right);
  }
}

TEST_F(Questions, SetUpMakesOneButtonPerAnswerInItsColumn) {
  engine().start(game::rm_game);
  // The index may be a number or a string holding one, and both forms are tried. An empty list of
  // texts skips the comparison of the captions.
  struct Case { Value index; std::vector<double> ys; double right; std::vector<std::string> texts; };
  const Case cases[] = {
      {1.0, {625, 750}, 2, {"Yes", "No"}},
      {"9", {575, 700, 825}, 2, {"The box jellyfish", "The Bengal tiger", "The mangrove snake"}},
      {3.0, {465, 590, 715, 840}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index.str());
    Quiz& q = ask(c.index);
    auto bs = buttons();
    // Fatal, because the loop below uses the button count to index the expected positions.
    ASSERT_EQ(bs.size(), c.ys.size());
    EXPECT_EQ(q.n_tasti, static_cast<double>(c.ys.size()));
    EXPECT_EQ(q.giusta, c.right);
    for (size_t k = 0; k < bs.size(); ++k) {
      EXPECT_EQ(bs[k]->x, 515);
      // Buttons stand 125 apart, but the first position depends on the count: 625 for two answers,
      // 575 for three and 465 for four.
      EXPECT_EQ(bs[k]->y, c.ys[k]);
      // Buttons are numbered from 1, the same count that giusta uses, so the two can be compared
      // directly.
      EXPECT_EQ(bs[k]->index, static_cast<double>(k + 1));
      EXPECT_EQ(bs[k]->image_xscale, 1000);
      EXPECT_EQ(bs[k]->layer, layer_get_id("tasti_quiz"));
      // Slot 0 of r is not an answer: the first button's id is in r[1].
      EXPECT_EQ(q.r[k + 1], bs[k]->id);
      if (!c.texts.empty()) {
        EXPECT_EQ(bs[k]->text, c.texts[k]);
      }
    }
    // The next case counts all buttons in the room, so those of this one have to go before another
    // quiz is set up.
    for (auto* b : bs) engine().destroy(b, false);
    engine().destroy(&q, false);
    steps(1);
  }
}

TEST_F(Questions, NoIndexGivenAsksTheDefaultRow) {
  engine().start(game::rm_game);
  game::globals().test = 2;
  // Created directly, since ask() would write an index and the fallback to globals().test would
  // not be reached.
  Quiz& q = create_on_layer<Quiz>(1745, 1000, "oltre_sopra");
  steps(1);
  EXPECT_EQ(q.index, 2.0);
  EXPECT_EQ(q.testo_domanda, game::parse_question(game::question_bank()[2][3].str()).question);
}

TEST_F(Questions, DisplayFadesTheBackdropAndCentresTheQuestion) {
  engine().start(game::rm_game);
  Quiz& q = create_on_layer<Quiz>(1745, 1000, "oltre_sopra");
  q.index = 3;  // four answers: centred higher
  steps(1);
  // Looks the question up by its text among the recorded draws; -1 means it was not drawn, which
  // cannot be mistaken for a real position here.
  auto question_y = [] {
    for (const DrawRecord& r : draw_records())
      if (r.kind == DrawRecord::Kind::text && r.text == "A higher sea level...") return r.y;
    return -1.0;
  };
  EXPECT_EQ(question_y(), 310);
  for (auto* b : buttons()) engine().destroy(b, false);  // they set their own state
  // More steps than the fade needs, so the check also shows that it stops at 0.75 instead of
  // running on to full opacity.
  steps(30);
  EXPECT_NEAR(q.image_alpha, 0.75, 1e-5);
  // Alpha, font and alignment are shared by whatever draws next. The backdrop is drawn
  // translucent, so alpha must be back at 1 afterwards.
  EXPECT_NEAR(draw_get_alpha(), 1, 1e-5);
  EXPECT_EQ(draw_get_font(), 3);
  EXPECT_EQ(draw_get_halign(), 0);
  EXPECT_EQ(draw_get_valign(), 0);
}

// The result on the board: the penalty of a wrong answer raises the current player's
// level; a right answer leaves the level and sets the last rise to 0; every answer hands
// the explanation and the result pop-up to the board controller.
TEST_F(Questions, ResultOnTheBoard) {
  // The expected level starts from 1: a wrong answer to row 1 gives 1 + 15 = 16, to row 14 gives 1
  // + 10 = 11. The two video rows also move the year on by 3.5, whether the answer was right or
  // wrong.
  struct Case { Value index; bool wrong; double level, last, year_step; bool explained; };
  const Case cases[] = {
      {1.0, true, 16, 15, 0, true},
      {1.0, false, 1, 0, 0, true},
      {"14", true, 11, 10, 3.5, false},
      {"15", false, 1, 0, 3.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index.str() + (c.wrong ? " wrong" : " right"));
    engine().start(game::rm_game);
    game::Ctrl& board = create_on_layer<game::Ctrl>(0, 0, "Instances");
    board.current_player = 1;
    board.livello_mare_giocatore[1] = 1;
    // Not 0, so that the 0 expected after a right answer proves a reset and not an untouched
    // field.
    board.incremento_mare_giocatore[1] = 4;  // an earlier turn's rise
    const double year = board._current_year;
    Quiz& q = ask(c.index);
    // Stands in for the click on an answer. It must be set before the quiz is destroyed, because
    // the result is worked out from it then.
    q.riposta_sbagliata = c.wrong ? 1 : 0;
    // Destroying the quiz is what applies the result. No step follows, so the checks read the
    // board before its alarm has counted down.
    instance_destroy(game::quiz);
    EXPECT_TRUE(buttons().empty());
    EXPECT_EQ(board.livello_mare_giocatore[1], c.level);
    EXPECT_EQ(board.incremento_mare_giocatore[1], c.last);
    // The result pop-up waits for this alarm, 10 steps after the quiz has closed.
    EXPECT_EQ(board.alarm[1], 10);
    EXPECT_EQ(board._current_year, year + c.year_step);
    // Rows 14 and 15 have no explanation in the bank, so the board's text stays empty for them.
    EXPECT_EQ(board.spiegone.empty(), !c.explained);
    // Clears the board controller as well, so the next case starts with a new one and its own
    // level, rise and year.
    for (auto& inst : engine().instances()) engine().destroy(inst.get(), false);
    steps(1);
  }
}

}  // namespace
