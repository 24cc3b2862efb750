#pragma once
// The developer tools: the web-view test object, the map marker and the screen exporter.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

/// Opens a web view over the middle of the display with an online clip in it, and writes
/// debug lines for left-button releases and for the web view's messages.
class GmWvTest : public mv::Instance {
 public:
  static constexpr int kObject = GM_WV_TEST;
  double dw = 0, dh = 0;
  void on_create() override;
  void on_global_left_released() override;
  void on_async_social() override;
};

inline constexpr const char* kWebViewHeading = "-------- webview data recieved=---------";
inline constexpr const char* kFiringLeftPress = "firing left press";

/// Shows the board's current player's sea level as a frame of that player's marker,
/// drifting and pulsing over a scrolling grid, with the player's place behind it.
class TestMap : public mv::Instance {
 public:
  static constexpr int kObject = test_map;
  double a = 0;     // grid offset, 0 to 32
  double up = 0;    // 1: drifts down, else up
  double aup = 0;   // 1: alpha rises, else falls
  int back_sprite = -1;  // none until a player's marker chose one
  void on_create() override;
  void on_step() override;
  void on_left_pressed() override;
  void on_draw() override;
};

/// Marker sprites by player (1 to 4) on touch systems and elsewhere, and the backing
/// pictures they select.
inline constexpr int kMarkerTouch[5] = {-1, 11, 40, 65, 27};
inline constexpr int kMarkerDesktop[5] = {-1, 97, 136, 25, 86};
inline constexpr int kMarkerBacking[5] = {-1, 60, 101, 77, 75};

/// Ten steps after creation, saves the application surface as "texture.png" in the save
/// folder.
class ExportTexture : public mv::Instance {
 public:
  static constexpr int kObject = export_texture;
  int spr = -1;
  void on_create() override;
  void on_alarm(int n) override;
};

inline constexpr const char* kExportFile = "texture.png";

}  // namespace game
