#include "game/challenges/quiz.h"

namespace game {

const ContentTable& question_bank() {
  static const ContentTable bank{};
  return bank;
}

ParsedQuestion parse_question(const std::string&) { return {}; }

void Quiz::on_pre_create() {}
void Quiz::on_create() {}
void Quiz::on_alarm(int) {}
void Quiz::on_step() {}
void Quiz::on_draw() {}
void Quiz::on_destroy() {}
const ContentRow& Quiz::row() const { return contenuto[0]; }
long Quiz::row_number() const { return 0; }

}  // namespace game
