#pragma once
// `terreno`: a building plot of the coast game. Only the fields its action buttons change
// are declared so far; the coast game fills in the rest.
#include <string>

#include "engine/instance.h"
#include "game/objects.h"

namespace game {

inline constexpr int kTreeSprite = 106;

class Terreno : public mv::Instance {
 public:
  static constexpr int kObject = terreno;

  /// "libero" free, "progetto" pending project, "costruita" built, "abusiva" illegal,
  /// "inagibile" unusable.
  std::string stato = "libero";
  std::string type = "build";   // "build" or "tree"
  int build = -4;               // sprite of the building or tree
  double scale = 1;
  double peso_costruzione = 0;  // weight of the building in t
  double peso_prov = 0;         // current load in t
  double tax = 0;               // tax per year
  double albero = 0;            // 1 while the plot holds a tree
  double build_time = 0;        // construction still to reveal
  int build_surf = -4;          // surface of the building's reveal
  double progetto_davanti_albero = 0;  // the pending project stands where a tree was
  double destroy_effect = 0;    // 1: burst the demolition effect once
};

}  // namespace game
