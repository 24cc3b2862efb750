#pragma once
// The clip shown before the video questions (rows 14 and 15). One step after creation it
// opens the clip (a local file on Windows and macOS, the web view elsewhere); when the
// clip ends, or when "I watched the video" is clicked, its destroy handler creates the
// quiz of the same row and restarts the board music.
#include <string>

#include "engine/instance.h"
#include "base/value.h"
#include "game/challenges/quiz.h"
#include "game/objects.h"

namespace game {

class Video : public BankScreen {
 public:
  static constexpr int kObject = video;

  // contenuto: only rows 14 and 15 are written (column 6: the title); index: the row, 14
  // or 15 (the dispatch gives "14" or "15")
  std::string video_string;      // "" before alarm 0; the file name; "mobile" elsewhere
  int v = -4;                    // clip handle
  std::string fname;             // working_directory + file name
  double w = 0, h = 0;           // frame size in pixels
  double chan = 0;               // bytes per pixel of the frame buffer
  int buff = -1;                 // the frame buffer
  int surf_video = -1;           // the frame surface
  double video_position = 0;     // play position on the last step the clip was playing
  double dw = 0, dh = 0;         // web-view rectangle scale
  std::string titolo;            // the title drawn
  int tasto_ok = mv::noone;      // the watched button
  bool started = false;          // playback was seen running at least once

  void on_pre_create() override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;
  void on_destroy() override;

  /// Creates the "I watched the video" button below the picture area.
  void offer_watched_button();
};

/// The online clip identifiers used on touch systems (11 characters each).
inline constexpr const char* kVideoOnline14 = "mvOurMissn1";
inline constexpr const char* kVideoOnline15 = "mvColosseo2";

}  // namespace game
