#pragma once
// `tasto_scelta`: a choice button under the energy or product tab. It takes option
// `index` of the pending offer of the tab last clicked (the global `select`), applies the
// option's one-off effects and its flag to the factory controller, clears the offer and
// removes both choice buttons (tasto_scelta.cpp).
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class TastoScelta : public mv::Instance {
 public:
  static constexpr int kObject = tasto_scelta;

  // Creation parameters: the creating tab sets `text`, `index`, `depth` and, for the
  // refusal, `color`.
  std::string text;
  double index = 1;         // 1: option 1 (the single option); 2: option 2 (the refusal)
  int color = 0;            // fill; `violet` unless the tab gives another
  int text_color = 0xFFFFFF;
  int violet = 0;           // rgb(72, 40, 167)
  int dkk_gray = 0;         // rgb(147, 147, 147)
  int marroncino = 0;       // the refusal's brown
  double select = 0;
  double scale = 0.5;

  void on_create() override;
  void on_left_pressed() override;
  void on_draw() override;
};

}  // namespace game
