#pragma once
// `item`: an object of the walk that asks whether it is a good thing.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class Item : public mv::Instance {
 public:
  static constexpr int kObject = item;

  std::string obj = "A piece of coal";  // the item's name
  int spr = 120;                        // its picture
  double positive = 0;                  // 1 a good item, 0 a bad one
  double time_preso = 0;                // the player's session_time when it was taken
};

}  // namespace game
