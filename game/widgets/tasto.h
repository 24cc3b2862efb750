#pragma once
// `tasto`: the one generic caption button. It carries no action of its own: its left
// press chooses the action from its `text` and from the objects that exist (see
// tasto_click.cpp). Its alarms 1 and 2 and its social event import the avatar picture
// (avatar_import.cpp).
#include <string>

#include "engine/instance.h"
#include "game/objects.h"
#include "game/widgets/soft_shadow.h"

namespace game {

/// The open-file dialog's filter of the avatar import: PNG and JPEG pictures as one entry.
inline constexpr const char* kAvatarPictureFilter =
    "Pictures (*.png, *.jpg, *.jpeg)|*.png;*.jpg;*.jpeg";

/// Windows and macOS: the desktop paths (the open-file dialog); every other system takes
/// the touch paths (the photo gallery).
bool desktop_system();

class Tasto : public mv::Instance {
 public:
  static constexpr int kObject = tasto;

  // Look and state. Creators set `text` (and the others they need) right after
  // instance_create_layer returns.
  std::string text;
  int marrone = 0;          // the standard brown, rgb(60, 46, 45)
  double entered = 0;       // the mouse is over the button
  double val = 3;           // outline radius of the current frame
  double index = -4;        // a quiz answer's number
  double deactivate = 0;    // 1: the guarded click actions ignore the button
  int color = 0;            // fill colour; the guarded click actions need `marrone`
  double time = 0;          // frames drawn since creation
  double loading = 0;       // 1: the draw-end pass covers the room with "LOADING..."
  int target = mv::noone;   // the instance the button acts on (a coast plot)
  int pop = mv::noone;      // the pop-up the button has just created ("Quit the game")
  /// The pop-up whose buttons this is (set by the pop-up that makes it): its "Yes",
  /// "No", "Ok" and "Resume" answer that pop-up, not whichever pop-up is oldest.
  int owner_popup = mv::noone;
  /// The box's soft shadow, composed once for its size, place and opacity.
  SoftShadow halo;
  /// The caption's outline (hundreds of faint copies), composed once for its text, rings
  /// and opacity.
  SoftShadow outline;

  // Avatar import.
  std::string avatar_img;   // path chosen in the open-file dialog ("" when cancelled)
  int tmp_img = -1;         // the picture as loaded, before it is cut
  int sprite = -1;          // the gallery picture as loaded
  std::string path;         // the gallery's picture file
  int avsurf = mv::noone;   // the 200 x 200 surface the round picture is made on
  double w = 0, h = 0;      // size of the loaded picture
  /// Whether the window was in full screen when "Select image" was clicked; every exit
  /// of the import gives that state back.
  bool fullscreen_before = false;
  /// The window left full screen for the dialog and has not got it back yet.
  bool import_pending = false;

  void on_create() override;
  void on_destroy() override;
  void on_room_end() override;
  void on_mouse_enter() override;
  void on_mouse_leave() override;
  void on_left_pressed() override;
  void on_alarm(int n) override;
  void on_async_social() override;
  void on_draw() override;
  void on_draw_end() override;

  // The avatar import's steps (avatar_import.cpp).
  void avatar_request();     // alarm 1
  void avatar_finish();      // alarm 2
  /// Cuts the loaded sprite into the round 200 x 200 avatar and makes it `your_avatar`.
  /// False, with the old avatar kept, when the sprite is unusable.
  bool make_round_avatar(int spr);
  /// Leaves full screen for the open-file dialog, remembering the state to give back.
  void leave_fullscreen_for_dialog();
  /// Gives back the full-screen state of the click, once, if the import took it away.
  void give_back_fullscreen();
};

}  // namespace game
