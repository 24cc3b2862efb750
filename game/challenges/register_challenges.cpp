#include "engine/object.h"
#include "game/challenges/quiz.h"
#include "game/challenges/ruota.h"
#include "game/challenges/video.h"

namespace game {

// Registers this subsystem's object types and creation code.
void register_challenges() {
  auto wheel = mv::object_def<Ruota>("ruota");
  wheel.persistent = true;  // created once by the board controller, lives through every room
  mv::register_object(wheel);
  mv::register_object(mv::object_def<Quiz>("quiz"));
  mv::register_object(mv::object_def<Video>("video"));
}

}  // namespace game
