#include "game/widgets/ico_snd.h"

namespace game {

void IcoSnd::on_create() {}
void IcoSnd::on_step() {}
void IcoSnd::on_draw_end() {}

}  // namespace game
