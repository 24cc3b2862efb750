#pragma once
// `input_text_mask`: the one-line text field of the nickname slide. It takes what the
// player types through `keyboard_string` and holds it in `text`.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

/// Whether `name` may be taken as a nickname: at least three characters that are not spaces.
bool nickname_acceptable(const std::string& name);

class InputTextMask : public mv::Instance {
 public:
  static constexpr int kObject = input_text_mask;

  std::string text;                  // the field's content
  std::string last_keyboard_string;  // the buffer as the field last took or set it
  bool active = true;                // the field has the focus
  double a = 0.5;                    // caret alpha
  double up = 1;                     // caret direction: 1 rising, 0 falling
  double time = 0;                   // steps since creation

  void on_create() override;
  void on_step() override;
  void on_left_pressed() override;
  void on_global_left_pressed() override;
  void on_alarm(int n) override;
  void on_draw() override;

 private:
  /// A press on the field: the focus comes here and the typed-text buffer restarts from
  /// the field's text.
  void take_focus();
};

}  // namespace game
