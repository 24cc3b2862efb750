#pragma once
// `ctrl_costruzioni`: the coast game's controller. It keeps the year (2030 to 2100), the
// municipal fund, the height of the sea, the tree count and the count of submerged plots;
// it opens the mayor's tutorial, collects the taxes once a year, flashes the fund card when
// the fund cannot pay, ends the game in 2100 with the submerged share as the result, moves
// the camera along the coast and draws the interface, the sea and the end fade.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"
#include "game/widgets/soft_shadow.h"

namespace game {

/// The coast's backdrop, drawn behind everything at (view x, -1000).
inline constexpr int spr_coast_backdrop = 73;
/// The sea's moving crest along its line and its depth below it.
inline constexpr int spr_sea_crest = 259;
inline constexpr int spr_sea_depth = 260;
/// Sound of the coast game: its music, looped until the end fade.
inline constexpr int snd_coast_music = 38;
/// Number of plots of the coast; steps of one year.
inline constexpr int kCoastPlots = 23;
inline constexpr int kCoastYearSteps = 240;

class CtrlCostruzioni : public mv::Instance {
 public:
  static constexpr int kObject = ctrl_costruzioni;

  double start_year = 2030;
  double _current_year = 2030;
  double target_year = 2100;
  double year_ctrl_update = 0;  // the year the year bar was last drawn for
  int bar_surf = -4, soldi_surf = -4, coast_surf = -4;
  /// Height of the sea above the room's bottom edge: the surface lies at
  /// y = room_height - water_level. Only grows.
  double water_level = 50;
  double soldi = 500;        // the municipal fund
  double alberi = 0;         // trees counted at the last year tick
  double terreni_sommersi = 0;
  double notifica_destra = 0, notifica_sinistra = 0;  // projects beyond the view
  double serve_soldi = 0;    // 1 while the fund card flashes for lack of money
  double sup = 1, salpha = 0.5;  // the flash's direction and opacity
  /// 1 once the end text has been read: the end fade starts when no pop-up is open.
  double challenge_end = 0;
  double alpha_screen = 0;   // the white end fade
  double flickVelX = 0;      // horizontal camera velocity on touch systems
  double perc = 0;           // the result in percent
  std::string only;          // "only " for a small result
  int pop = -4;              // the last pop-up opened
  int violet = 0, dkk_gray = 0;
  /// False: the backdrop drawn whole and every plot drawn in its turn, with nothing kept
  /// or left out (the tests compare the two).
  bool draw_shortcuts = true;

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_gesture(mv::GestureEvent kind) override;
  void on_draw_begin() override;
  void on_draw_end() override;
  void on_draw_gui_end() override;
  void on_room_end() override;

 private:
  // The cards' shadows depend only on their shapes, which never change; the bar's is
  // made again whenever the bar is redrawn.
  SoftShadow bar_shadow_, soldi_shadow_, coast_shadow_;
  // What the cards' pictures show: a card is composed again only when that changes.
  std::string soldi_shown_, coast_shown_;
  void year_tick();
  void finish();
  void draw_year_bar();
  void draw_card(int& surf, std::string& shown, const std::string& amount, const char* label);
  void draw_notice(double cx, double text_x, double icon_x, double count);
  void draw_sea_surface();
  bool draw_backdrop_around_ground();
};

}  // namespace game
