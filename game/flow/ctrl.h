#pragma once
// The board controller: the four players' table, the board year, the turn flow and the
// board room's fades, and the board's cached panels. Created at the first entry to the
// board room and persistent until the restart after the credits, so its fields live
// through every mini-game. Other objects read and write these fields through the object.
#include <array>
#include <string>

#include "engine/instance.h"
#include "game/flow/solo_key.h"
#include "game/objects.h"
#include "game/widgets/soft_shadow.h"

namespace game {

class Ctrl : public mv::Instance {
 public:
  static constexpr int kObject = ctrl;

  // Player table, indexed 1 to 4 (1 is the human); index 0 is never used.
  std::array<std::string, 5> nome_giocatore{};
  std::array<std::string, 5> loc_giocatore{};
  std::array<int, 5> avatar{-4, -4, -4, -4, -4};  // round 200 x 200 sprites, origin centre
  std::array<double, 5> livello_mare_giocatore{0, 1, 1, 1, 1};    // rise in percent
  std::array<double, 5> incremento_mare_giocatore{0, 0, 0, 0, 0};  // last rise
  std::array<double, 5> pos_classifica_giocatore{0, 4, 3, 2, 1};   // place 1 to 4

  int current_player = 1;  // whose results are applied and whose panels are shown
  int a = 2, b = 3, c = 4;  // the players of the three cards a room start creates

  double start_year = 2030;
  double _current_year = 2030;
  double target_year = 2100;
  double year_ctrl_update = 0;  // year the year bar was last drawn for
  double current_lv_mare = 0;   // current player's level at the last place-panel drawing

  double fine_gioco = 0;   // the year-2100 result pop-up has been shown
  double end_of_game = 0;  // that pop-up was confirmed; alarms 1 to 5 then do nothing
  std::string spiegone;    // explanation of the last question

  // Board room screen flags.
  double in = 1;            // fade-in running
  double out = 0;           // fade-out towards a mini-game asked for (the wheel sets it)
  double loading = 0;       // "LOADING..." shown
  double screen_alpha = 1;  // alpha of the white veil

  // Cached panels (-4: none). Freeing one forces a redraw.
  int surf = -4;            // sea-level panel, 635 x 615
  int bar_surf = -4;        // year bar, 1375 x 150
  int location_surf = -4;   // place panel, w x 160
  int back_blur_surf = -4;  // never created; the pop-up follow-ups free it
  // The soft shadows of the year bar, the place panel, the player badge and the corner
  // icon, each composed once into one picture (freed with the panels).
  SoftShadow bar_shadow, location_shadow, badge_shadow, corner_shadow;

  int pop = mv::noone;  // the pop-up just opened (its creation parameters go through it)
  int p = mv::noone;    // the card just created by the room start
  int spin = mv::noone; // the "SPIN" button just created by the room start
  int ds = -1;          // the ranking's priority queue, within one step
  double i = 0;         // loop counter
  int avsurf = -4;      // work surface of the avatar masking

  // Template row naming the question bank's columns; nothing reads it.
  std::array<std::array<std::string, 4>, 2> contenuto{};

  // Working values of the board drawing, each set before use in the same frame.
  int bck_gray = 0, bck_gray2 = 0, bck_ltgray = 0, bck_ltgray2 = 0;
  int bck = 0, bck_sel = 0, c_water = 0, violet = 0, dkk_gray = 0;
  double xx = 0, yy = 0, d = 0, k = 0, u = 0, um = 0, lv_mare = 0, lv_incr = 0;
  double year_bar = 0, w = 0, ww = 0, perc_sub = 0;
  std::string location;

  // Keys of the cached panels besides the level: the player they were drawn for, so
  // that a change of the current player alone redraws them.
  int surf_player = 0;
  int location_player = 0;

  // The global pause in force when the quit question opened; "No" restores it.
  double pausa_before_quit = 0;

  bool quit_paused = false;  // the quit question froze a mini-game

  SoloHold alt_hold;  // the developer shortcut's Alt, held on its own

  void on_pre_create() override;
  void on_create() override;
  void on_destroy() override;
  void on_room_start() override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_key_pressed(int key) override;
  void on_key_down(int key) override;
  void on_draw() override;
  void on_draw_end() override;
  void on_draw_gui_end() override;

  /// True from a spin's start until its turn is over: the wheel turning or about to
  /// dispatch, a question or clip open, a board chain pop-up open or about to open, the
  /// fade and hand-off to a mini-game, the mini-game itself and its result waiting.
  /// "SPIN", the player cards and the credits corner act only while it is false.
  bool turn_in_progress() const;
  /// True while a pop-up chain (the board's or a mini-game's) has armed its next step
  /// and waits for it; the quit question is refused then.
  bool chain_step_pending() const;
  /// Opens the quit question (the Escape key's action, once its guards have passed):
  /// freezes the running mini-game and remembers the earlier pause state.
  void open_quit_question();
  /// Restores the pause state that was in force when the quit question opened; the
  /// quit question's "No" calls it after closing the question.
  void restore_pause_after_quit();

  /// Frees the avatar sprites and the cached panels; the game's restart, which discards
  /// the controller without its destroy handler, calls it first.
  void release_resources();

  /// The credits text of the corner menu.
  static const char* credits_menu_text();
};

/// A player's name in a space `width` pixels wide, at (x, y), left and top aligned in the
/// current font: at its own size when it fits, else scaled down to the width and kept
/// centred on the row it would have filled.
void draw_player_name(double x, double y, const std::string& name, double width);

}  // namespace game
