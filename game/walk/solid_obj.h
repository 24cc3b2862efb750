#pragma once
// `solid_obj`: a terrain block of the walk, 64 x image_xscale by 64 x image_yscale pixels
// from its top-left corner. It scrolls with the level and draws a grass strip along its
// top (or down its side when it is a narrow column), chosen by the blocks touching it.
#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class SolidObj : public mv::Instance {
 public:
  static constexpr int kObject = solid_obj;

  double grass = 1;  // 1 draws the strip; any other value draws nothing

  void on_create() override;
  void on_step() override;
  void on_draw() override;
};

}  // namespace game
