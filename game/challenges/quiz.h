#pragma once
// One multiple-choice question of the board game. Every instance builds the whole
// question bank in `contenuto` (rows 1..15, columns 0..5); the creator sets `index`, the
// row to ask (a number or its digit text: "14"). One step later alarm 0 creates one
// answer button per answer; the destroy handler applies the result on the board.
#include <array>
#include <string>
#include <vector>

#include "engine/instance.h"
#include "base/value.h"
#include "game/objects.h"

namespace game {

/// One row of the question bank: 0 kind, 1 media file, 2 unset, 3 question field
/// ("question|answer|>right answer|..."), 4 penalty in percent, 5 explanation, 6 title
/// (the video's rows only).
using ContentRow = std::array<mv::Value, 7>;
using ContentTable = std::array<ContentRow, 16>;

/// The question bank as every quiz builds it (rows 1..15; row 0 unused).
const ContentTable& question_bank();

/// What the question and the clip before it share: their copy of the bank, the row they
/// show and the greys of their panel.
class BankScreen : public mv::Instance {
 public:
  ContentTable contenuto;
  mv::Value index = 1;  // the row; every use reads it as a number
  int bck_ltgray = 0, bck_ltgray2 = 0;  // panel centre and edge colours

  /// Row `index` of `contenuto` (a text index reads as the number it writes out).
  const ContentRow& row() const;
};

class Quiz : public BankScreen {
 public:
  static constexpr int kObject = quiz;

  // contenuto: the question bank, rows 1..15; index: the row to ask
  std::string testo_domanda;     // the question, up to the first "|"
  double n_tasti = 0;            // number of answers
  std::vector<std::string> risposta = std::vector<std::string>(5);  // answers 1..n_tasti
  double giusta = 0;             // number of the marked answer
  std::vector<int> r = std::vector<int>(5, mv::noone);  // answer buttons 1..n_tasti
  double riposta_sbagliata = 0;  // 1 once a wrong answer was clicked
  double yy = 0;                 // vertical base of the button column
  double n = 0, i = 0;           // working fields of the parse and the button loop

  void on_pre_create() override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;
  void on_destroy() override;

  /// The row number `index` names.
  long row_number() const;
};

/// The question field split: the question, the answers (mark removed) and the right one.
struct ParsedQuestion {
  std::string question;
  std::vector<std::string> answers;  // answers[0] is answer 1
  int right = 0;                     // 1-based; 0 when no answer carries the mark
};
ParsedQuestion parse_question(const std::string& field);

}  // namespace game
