#include "game/widgets/input_text_mask.h"

namespace game {

void InputTextMask::on_create() {}
void InputTextMask::on_step() {}
void InputTextMask::on_left_pressed() {}
void InputTextMask::on_global_left_pressed() {}
void InputTextMask::on_alarm(int) {}
void InputTextMask::on_draw() {}

}  // namespace game
