#include "game/flow/place_tasto.h"

namespace game {

void PlaceTasto::on_pre_create() {}
void PlaceTasto::on_create() {}
void PlaceTasto::on_destroy() {}
void PlaceTasto::on_step() {}
void PlaceTasto::on_left_pressed() {}
void PlaceTasto::on_draw() {}

}  // namespace game
