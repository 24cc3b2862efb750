#pragma once
// The onboarding of intro_room: three logos, then the slides that ask for a nickname,
// offer an avatar picture and tell the story. Its create handler gives the game's
// globals their start values, so a game restarted after the credits starts clean.
#include <string>

#include "engine/instance.h"
#include "game/flow/solo_key.h"
#include "game/objects.h"

namespace game {

class Intro : public mv::Instance {
 public:
  static constexpr int kObject = intro;

  double time = 0;        // +2 per step; the button actions set it to 1201 or 1401
  double slide = 0;       // 0 logos, 1 nickname, 2 welcome, 3 avatar, 3.5 reply, 4, 5 story
  double ani_alpha = 0;   // opacity of the slide text
  double scale_ani = 0;   // extra scale of the welcome text
  std::string testo_slide;  // the reply of slide 3.5
  double torvel = 0;      // 1 from the start of the third logo
  int name = mv::noone;     // the nickname field
  int ok_nome = mv::noone;  // the single button of slides 1, 4 and 5
  int select = mv::noone;   // "Select image"
  int ok_skip = mv::noone;  // "Skip" (renamed "Done" by the avatar import)

  SoloHold ctrl_hold;  // the developer shortcut's Ctrl, held on its own

  void on_pre_create() override;
  void on_create() override;
  void on_step() override;
  void on_key_down(int key) override;
  void on_draw() override;
};

}  // namespace game
