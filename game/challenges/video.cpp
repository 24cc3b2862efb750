#include "game/challenges/video.h"

namespace game {

void Video::on_pre_create() {}
void Video::on_create() {}
void Video::on_alarm(int) {}
void Video::on_step() {}
void Video::on_draw() {}
void Video::on_destroy() {}
const ContentRow& Video::row() const { return contenuto[0]; }

}  // namespace game
