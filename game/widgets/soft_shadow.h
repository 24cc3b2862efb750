#pragma once
// Soft shadows drawn from a cached picture.
//
// A soft shadow is 36 faint copies of a picture or a shape, one for each direction
// a = 0, 10, ..., 350, at (x + lengthdir_x(radius, a) + dx, y + lengthdir_y(radius, a) + dy).
// Drawn one by one that is 36 blends of the whole area every frame. Normal blending is
// associative, so the copies are composed once into a surface (`SoftShadow`) and that
// surface is drawn once a frame, with the same picture on screen:
// - black shadows: the copies are drawn in black into a surface cleared to transparent
//   black, so only the alpha accumulates; the picture is drawn untinted;
// - shapes drawn in the colour in force: the copies are drawn in white into a surface
//   cleared to transparent white; the picture is drawn tinted with the colour in force.
// The picture is placed on whole pixels with a margin and the copies keep their fractional
// offsets inside it, so sampling and edges fall exactly where the copies would. The
// picture is the exact result of the copies; drawn one by one they are rounded to whole
// levels at every blend and drift from it by up to about a dozen levels.
//
// The picture is composed again when what it was composed for changes: the key the caller
// gives (for a surface: its id and size), the fractional part of the position, the look,
// or the picture itself was lost. A surface redrawn in place keeps its id: call
// `invalidate()` after redrawing it. Call `free()` wherever the shadowed panel's own
// surfaces are freed (at the latest before the room changes).
#include <functional>
#include <initializer_list>
#include <vector>

namespace game {

/// Where the copies lie and how faint each one is.
struct ShadowLook {
  double radius = 4;      // distance of every copy from the shadowed thing
  double dx = 0, dy = 2;  // added to every copy's offset
  double alpha = 0.02;    // opacity of each copy
};

/// The rectangle one copy covers, relative to the point it is drawn at.
struct ShadowArea {
  double left = 0, top = 0, right = 0, bottom = 0;
};

/// Where one copy lies relative to the shadowed thing.
struct ShadowOffset {
  double dx = 0, dy = 0;
  bool operator==(const ShadowOffset&) const = default;
};

/// The 36 offsets of a look, in the order they are drawn (a = 0, 10, ..., 350).
std::vector<ShadowOffset> shadow_offsets(const ShadowLook& look);

class SoftShadow {
 public:
  /// Draws one copy with its reference point at (x, y), in colour `col` at opacity
  /// `alpha` (the drawing colour and alpha are also set to them).
  using Copy = std::function<void(double x, double y, int col, double alpha)>;

  /// The black shadow of `copy` around (x, y): composed (when needed) and drawn once.
  void draw_black(double x, double y, const ShadowArea& area, const ShadowLook& look,
                  std::initializer_list<double> key, const Copy& copy);
  /// The shadow of a shape drawn in the colour in force: composed in white (when needed)
  /// and drawn tinted with the colour in force.
  void draw_in_colour(double x, double y, const ShadowArea& area, const ShadowLook& look,
                      std::initializer_list<double> key, const Copy& copy);

  /// Like draw_in_colour, for copies at any offsets from (x, y), each at opacity `alpha`
  /// (an outline of several rings, say).
  void draw_in_colour(double x, double y, const ShadowArea& area,
                      const std::vector<ShadowOffset>& offsets, double alpha,
                      std::initializer_list<double> key, const Copy& copy);

  /// The shadowed thing was redrawn in place: the next draw composes again.
  void invalidate();
  /// Releases the cached picture (a later draw makes it again).
  void free();
  /// The cached picture's surface id, -4 when there is none.
  int picture() const { return surf_; }
  /// How many times the picture has been composed (tests read it).
  int compositions() const { return compositions_; }

 private:
  // The copies, all at opacity `alpha`, at `offsets` from (x, y) in that order: black
  // ones (`in_colour` false) or of a shape drawn in the colour in force.
  void draw_copies(bool in_colour, double x, double y, const ShadowArea& area,
                   const std::vector<ShadowOffset>& offsets, double alpha,
                   std::initializer_list<double> key, const Copy& copy);

  int surf_ = -4;
  std::vector<double> key_;  // what the picture was composed for
  std::vector<ShadowOffset> offsets_;
  int compositions_ = 0;
};

/// The black shadow of a surface drawn at (x, y) with the given scale (copies tinted black
/// at `look.alpha`). Draws only the shadow.
void draw_surface_soft_shadow(SoftShadow& cache, int surf, double x, double y,
                              const ShadowLook& look = {}, double xscale = 1,
                              double yscale = 1);
/// The black shadow of a sprite's frame drawn at (x, y) with the given scale. Draws only
/// the shadow.
void draw_sprite_soft_shadow(SoftShadow& cache, int spr, double subimg, double x, double y,
                             double xscale, double yscale, const ShadowLook& look);
/// A surface with its soft shadow: the shadow (radius 4, 2 pixels down, black at 0.02),
/// then the surface once plainly: untinted, at the alpha in force.
void draw_surface_soft(SoftShadow& cache, int surf, double x, double y);

}  // namespace game
