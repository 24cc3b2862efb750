#pragma once
// The credits roll of end_room: the title, the credits and four logos scroll up over
// slowed music, then the text and the music fade, a white cover closes and the game
// restarts.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

class Outro : public mv::Instance {
 public:
  static constexpr int kObject = outro;

  double yy = 0;            // scroll distance, +2 per frame
  double screen_alpha = 0;  // the white cover of the GUI pass
  std::string testo;        // the credits text

  void on_pre_create() override;
  void on_create() override;
  void on_draw() override;
  void on_draw_gui() override;

  /// The 101-line credits text.
  static const std::string& credits_text();
};

}  // namespace game
