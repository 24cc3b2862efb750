#include "game/widgets/tasto.h"

namespace game {

void Tasto::on_create() {}
void Tasto::on_destroy() {}
void Tasto::on_mouse_enter() {}
void Tasto::on_mouse_leave() {}
void Tasto::on_left_pressed() {}
void Tasto::on_alarm(int) {}
void Tasto::on_async_social() {}
void Tasto::on_draw() {}
void Tasto::on_draw_end() {}
void Tasto::avatar_request() {}
void Tasto::avatar_finish() {}
bool Tasto::make_round_avatar(int) { return false; }

}  // namespace game
