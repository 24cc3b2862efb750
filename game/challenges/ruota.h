#pragma once
// The board game's wheel: 20 numbered wedges, drawn without repetition over a game. The
// drawn number (not the wedge it sits on) selects the turn's content from `contenuto`.
// Created once by the board controller and persistent; it draws and spins only on the
// board (room 7), in its draw-end handler.
#include <array>
#include <string>

#include "engine/instance.h"
#include "base/value.h"
#include "game/objects.h"

namespace game {

class Ruota : public mv::Instance {
 public:
  static constexpr int kObject = ruota;

  // Spin state. `image_alpha` (built in) is 1 while a spin is under way, 0 when idle.
  double tiro = 0;      // a spin is under way
  double f = 0;         // spin speed, degrees per step
  double ang = 0;       // rotation of the wheel; only grows
  double scale = 1.5;   // zoom of the drawn wheel
  mv::Value index = 0;           // number on the wedge under the pointer (text after a forced draw)
  mv::Value previous_index = 0;  // `index` before each wedge's pointer test (tick sound)
  double estratto = 0;           // this spin's result has been recorded
  mv::Value numero_estratto = 0; // copy of `index` taken at the stop
  mv::Value ultimo_estratto = 0; // the number drawn by the last stop
  std::string elenco_estratti;   // drawn numbers as a token list: |7||12|...
  std::string entered_values;    // working token list of the numbering
  double totale_spicchi = 20;    // numbers not drawn yet
  double spicchi = 20;           // wedges drawn and tested
  std::array<double, 21> numero{};          // numero[k]: number on wedge k (1..20); 0 unused
  std::array<std::string, 21> contenuto{};  // content of each number 1..20

  // Developer forced draw.
  double force = 0;              // the developer asked to force the drawn number
  mv::Value forced_index = -1;   // -1, or the accepted forced number
  mv::Value hack = "";           // request id of the open text dialog

  int q = mv::noone;    // the quiz or video the last dispatch created
  int pop = mv::noone;  // the bonus pop-up the last dispatch created
  int viola = 0;        // violet of the wedges, rim and pointer
  int bck_ltgray = 0;   // light grey of the backing panel and pointer
  double dir = 0, ico_dir = 0;  // shadow loop counters

  void on_pre_create() override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_key_pressed(int key) override;
  void on_async_dialog() override;
  void on_draw_end() override;

  /// The token of a number in a drawn-number list: "|" + its text + "|".
  static std::string token(const mv::Value& n);
  /// Fills wedges 1..totale_spicchi with the numbers whose tokens are in neither list.
  void numbering();
  /// Content lookup for the last drawn number (a text reads as the number it writes out).
  const std::string& content_of_last() const;
  /// The icon frame (sprite asset 81) for a wedge number: 0 bonus, 1 video, 2 question,
  /// 3 mini-game; 0 for anything else.
  static int icon_frame(const mv::Value& n);
  /// Every frame of the content icon is opaque within this many texels of its centre, and
  /// a texel beyond: drawn unscaled at full alpha it covers that square whatever lies under.
  static constexpr int kIconOpaqueHalf = 64;
  /// Off: the icon's shadow is drawn whole, under its middle too (the pictures compare the
  /// two ways).
  static inline bool icon_shadow_in_bands = true;
};

/// The content table, indexed 1..20 by drawn number (entry 0 is empty).
extern const std::array<const char*, 21> kRuotaContenuto;

}  // namespace game
