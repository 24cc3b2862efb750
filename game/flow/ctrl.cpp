#include "game/flow/ctrl.h"

namespace game {

void Ctrl::on_pre_create() {}
void Ctrl::on_create() {}
void Ctrl::on_destroy() {}
void Ctrl::on_room_start() {}
void Ctrl::on_step() {}
void Ctrl::on_alarm(int n) {}
void Ctrl::on_key_pressed(int key) {}
void Ctrl::on_key_down(int key) {}
void Ctrl::on_draw() {}
void Ctrl::on_draw_end() {}
void Ctrl::on_draw_gui_end() {}
bool Ctrl::turn_in_progress() const { return false; }
bool Ctrl::chain_step_pending() const { return false; }
void Ctrl::open_quit_question() {}
void Ctrl::restore_pause_after_quit() {}
const char* Ctrl::credits_menu_text() { return ""; }

}  // namespace game
