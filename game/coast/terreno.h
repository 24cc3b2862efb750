#pragma once
// `terreno`: a building plot of the coast game. A column of ground 344 px wide whose `x`
// is its left edge and `y` its ground level; it carries at most one building or tree and
// is in one of five states:
//   "libero" free, "progetto" a project waiting for the mayor, "costruita" built,
//   "abusiva" illegal, "inagibile" unusable (flooded with something standing on it).
// The mayor's buttons (tasto) change the state; the plot's own handlers flood, sink,
// offer the buttons, give it random content and draw it.
#include <array>
#include <cstdint>
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

inline constexpr int kTreeSprite = 106;
/// The plot's own sprite: 344 px wide, its ground column's height.
inline constexpr int spr_terreno = 239;
/// The alert sign over an illegal or unusable building, and the notice icon.
inline constexpr int spr_alert = 9;
inline constexpr int spr_notice = 142;
/// Art laid over the ground: strata over the column, the grass's edge over the band.
inline constexpr int spr_plot_strata = 257;
inline constexpr int spr_plot_grass = 258;

inline constexpr std::string_view kLibero = "libero", kProgetto = "progetto",
                                  kCostruita = "costruita", kAbusiva = "abusiva",
                                  kInagibile = "inagibile";

/// One entry of the building catalogue: the number that names its sprite ("building"
/// followed by it), its full weight in t, its tax in C a year and its drawing scale.
struct Building {
  int index;
  double peso;
  double tax;
  double scale;
};
/// The catalogue in the order a draw picks from it (building 29 stands twice).
extern const std::array<int, 18> kBuildingDraw;
/// The catalogue entry of a building number (weight 300, tax 2, scale 0.5 by default).
Building building_of(int index);

class Terreno : public mv::Instance {
 public:
  static constexpr int kObject = terreno;

  std::string stato = "libero";  // one of the five states above
  std::string type = "build";    // "build" or "tree"
  double index = 0;              // building number from the catalogue
  int build = -4;                // sprite of the building or tree, -4 for none
  double scale = 1;
  double peso_costruzione = 0;   // full weight of the building in t
  double peso_prov = 0;          // the load carried now in t
  double max_peso = 300;         // load capacity in t, recomputed every step
  double forza_extra = 0;        // extra capacity of this plot's ground
  double tax = 0;                // tax per year while built
  double albero = 0;             // 1 while the plot counts as a tree
  double build_time = 0;         // rows of the sprite, from its top, still hidden
  int build_surf = -4;           // surface of the building's reveal
  double hover = 0;              // 1 while the mouse is over the plot's column
  int near_l = -4, near_r = -4;  // the neighbour plots (a plot at an end is its own)
  double sommerso = 0;           // 1 once the plot's ground has been under the sea
  double tempo_abusiva = 0;      // random-event runs that found a project waiting
  double progetto_davanti_albero = 0;  // the pending project stands where a tree was
  double destroy_effect = 0;     // 1: burst the demolition smoke once
  int tasto_demolisci = -4, tasto_approva = -4, tasto_rifiuta = -4;
  double up = 1;                 // a project's alpha pulse rises while 1
  int color = 32768;             // colour of the band's upper edge
  double r = 0;                  // the tree event's last die

  void on_create() override;
  void on_room_start() override;
  void on_begin_step() override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_draw() override;
  void on_room_end() override;

  /// A random building from the catalogue: `index`, `build`, `scale`, weight and tax.
  void draw_building();
  /// A tree's fields: sprite 106, 10 t, scale 0.5, no tax, counts as a tree.
  void set_tree();

  /// Called as each frame's drawing begins, before any plot draws. On OpenGL, when the
  /// plots drawn side by side are all at rest (none under the mouse, none bursting into
  /// smoke), each draws its ground in its turn and the last one then draws what stands on
  /// them all: first what stays the same from frame to frame (the standing buildings),
  /// then the still layer's mark, then what moves (the projects' pulse, their notices, a
  /// reveal or removal). What stands on a plot never reaches into another plot's column,
  /// so the picture is the one drawn plot by plot; what is under the mark can be kept.
  static void plan_drawing();
  /// Called after the plots' turn: draws what a plan left undrawn (a planned plot that
  /// never came to draw its ground), so that nothing is lost.
  static void finish_drawing();

 private:
  void find_neighbours();
  // The state the plot's buttons were made for: stato, type and whether it can be removed.
  std::string buttons_for_;
  void compose(int w, int h, int cut);
  // What the composition surface last received: the sprite, the cut and its extent. The
  // same composition again would change only the soft edges, so it is skipped.
  std::array<double, 5> composed_{-1, -1, -1, -1, -1};
  int unseen_ = 0;  // frames the building's picture has been drawn out of the view
  // Whether anything the plot draws can show in the view: all of it (ground, band, slopes,
  // building, signs, labels) lies within its column, a pixel wider on each side. Always
  // true headless and with the coast's shortcuts off.
  bool in_sight() const;
  void draw_building_sprite();
  void draw_labels();
  // The plot's ground, band, slopes and texture; then what stands on it and its labels.
  void draw_ground();
  void draw_over();
  // Whether what stands on the plot looks the same from frame to frame.
  bool over_still() const;
  static void draw_planned_overs();
  // The drawing state as the plot's ground left it and as what stands on it left it,
  // handed to the next drawing when the plan draws them apart.
  struct Pen {
    int colour = 0, font = -1, halign = 0, valign = 0, blend = 0;
    double alpha = 1;
    static Pen now();
    void apply() const;
  };
  Pen after_ground_, after_over_;
  uint64_t planned_for_ = ~uint64_t{0};  // the frame whose plan holds this plot
  bool ground_drawn_ = false;            // in that frame
};

}  // namespace game
