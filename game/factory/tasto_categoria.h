#pragma once
// `tasto_categoria`: one of the factory's three category tabs under the panel (0 staff,
// 1 energy choices, 2 product choices). A press selects it and rebuilds the panel's
// widgets; the selected choice tab draws the choice panel.
#include <string>
#include <vector>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class TastoCategoria : public mv::Instance {
 public:
  static constexpr int kObject = tasto_categoria;

  double index = 0;         // 0 staff, 1 energy, 2 product
  double select = 0;        // 1 on the selected tab
  double scale = 0.5;       // the icon's scale
  int violet = 0, dkk_gray = 0, marroncino = 0;
  double n_scelte = 0;      // options of the pending choice
  int s1 = -4, s2 = -4;     // the choice buttons made by the last press
  // The draw handler's working values.
  int color = 0;
  std::string title;
  double yy = 220;
  std::vector<std::string> scelta = std::vector<std::string>(3);
  double s = 1, t = 1;

  void on_create() override;
  void on_alarm(int n) override;
  void on_left_pressed() override;
  void on_draw() override;
};

/// The choice panel's shapes under its texts: the white panel and its shadow. Leaves white
/// and the alpha at 1.
void draw_choice_panel();


}  // namespace game
