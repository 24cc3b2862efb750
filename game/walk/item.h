#pragma once
// `item`: an object of the walk that asks whether it is a good thing. A touch freezes the
// walk and opens the question; the item is parked outside the room (x -9999), so that a
// restore can bring it back.
#include <array>
#include <string>
#include <string_view>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class Item : public mv::Instance {
 public:
  static constexpr int kObject = item;

  std::string obj = "A piece of coal";  // the item's name
  int spr = 120;                        // its picture, chosen by name one step after create
  double positive = 0;                  // 1 a good item, 0 a bad one
  double time_preso = 0;                // the player's session_time when taken; 0 never
  double r = 0;                         // angle of the two halos
  int pop = mv::noone;                  // the question it opened

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_collision(mv::Instance& other) override;
  void on_draw() override;
};

struct ItemPicture {
  std::string_view name;
  int sprite;
};
/// The item names and their pictures; the question pop-up and the explanations key on the
/// same names.
inline constexpr std::array<ItemPicture, 15> kItemPictures{{
    {"A bike", 49},
    {"A leaf", 131},
    {"An electric motor", 115},
    {"A water canteen", 126},
    {"A simple cartoon packaging", 83},
    {"A solar panel", 44},
    {"An airplane", 41},
    {"A piece of coal", 120},
    {"A bus", 53},
    {"A city map", 63},
    {"A recycle bin", 121},
    {"A megaphone", 43},
    {"A car", 76},
    {"A cow", 103},
    {"A led", 129},
}};

/// The picture of an item's name; -1 for a name that is not an item's.
int item_sprite(const std::string& name);

}  // namespace game
