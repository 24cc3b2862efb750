#include "game/flow/outro.h"

namespace game {

void Outro::on_pre_create() {}
void Outro::on_create() {}
void Outro::on_draw() {}
void Outro::on_draw_gui() {}
const std::string& Outro::credits_text() {
  static const std::string t;
  return t;
}

}  // namespace game
