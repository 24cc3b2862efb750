#include "game/challenges/ruota.h"

namespace game {

const std::array<const char*, 21> kRuotaContenuto = {
    "",           "domanda[9]", "domanda[10]", "minigioco",  "domanda[7]", "domanda[8]",
    "minigioco",  "domanda[11]", "domanda[13]", "domanda[5]", "bonus",      "minigioco",
    "domanda[6]", "video[14]",  "domanda[12]", "bonus",      "domanda[4]", "domanda[3]",
    "video[15]",  "domanda[1]", "domanda[2]"};

void Ruota::on_pre_create() {}
void Ruota::on_create() {}
void Ruota::on_alarm(int) {}
void Ruota::on_key_pressed(int) {}
void Ruota::on_async_dialog() {}
void Ruota::on_draw_end() {}

std::string Ruota::token(const mv::Value& n) { return "|" + n.str() + "|"; }
void Ruota::numbering() {}
const std::string& Ruota::content_of_last() const { return contenuto[0]; }
int Ruota::icon_frame(const mv::Value&) { return 0; }

}  // namespace game
