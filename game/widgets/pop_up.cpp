#include "game/widgets/pop_up.h"

namespace game {

void PopUp::on_create() {}
void PopUp::on_alarm(int) {}
void PopUp::on_destroy() {}
void PopUp::on_draw() {}

}  // namespace game
