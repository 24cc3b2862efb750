#include "game/flow/intro.h"

namespace game {

void Intro::on_pre_create() {}
void Intro::on_create() {}
void Intro::on_step() {}
void Intro::on_key_down(int key) {}
void Intro::on_draw() {}

}  // namespace game
