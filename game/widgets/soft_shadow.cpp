#include "game/widgets/soft_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/assets.h"
#include "engine/maths.h"
#include "gfx/backend.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

// The 36 copies in the order they were always drawn.
template <class F>
void each_offset(const ShadowLook& look, F&& f) {
  for (int a = 0; a < 360; a += 10) f(lengthdir_x(look.radius, a) + look.dx, lengthdir_y(look.radius, a) + look.dy);
}

}  // namespace

void SoftShadow::draw_black(double x, double y, const ShadowArea& area, const ShadowLook& look,
                            std::initializer_list<double> key, const Copy& copy) {
  draw(false, x, y, area, look, key, copy);
}

void SoftShadow::draw_in_colour(double x, double y, const ShadowArea& area,
                                const ShadowLook& look, std::initializer_list<double> key,
                                const Copy& copy) {
  draw(true, x, y, area, look, key, copy);
}

void SoftShadow::invalidate() { key_.clear(); }

void SoftShadow::free() {
  surface_free(surf_);
  surf_ = -4;
  key_.clear();
}

void SoftShadow::draw(bool white, double x, double y, const ShadowArea& area,
                      const ShadowLook& look, std::initializer_list<double> key,
                      const Copy& copy) {
  const int col = white ? c_white : c_black;
  const int tint = white ? draw_get_colour() : c_white;
  const double alpha = std::clamp(look.alpha, 0.0, 1.0);

  // The picture's top-left on whole pixels, one pixel of margin round every copy.
  const double reach = std::abs(look.radius);
  const double x0 = std::floor(x + std::min(area.left, area.right) - reach + look.dx) - 1;
  const double y0 = std::floor(y + std::min(area.top, area.bottom) - reach + look.dy) - 1;
  const double x1 = std::ceil(x + std::max(area.left, area.right) + reach + look.dx) + 1;
  const double y1 = std::ceil(y + std::max(area.top, area.bottom) + reach + look.dy) + 1;
  const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
  // Where the copies' reference point lies inside the picture.
  const double ox = x - x0, oy = y - y0;

  std::vector<double> want{white ? 1.0 : 0.0, ox, oy, double(w), double(h), look.radius,
                           look.dx, look.dy, alpha};
  want.insert(want.end(), key.begin(), key.end());

  const int old_col = draw_get_colour();
  const double old_alpha = draw_get_alpha();
  // Without a rasterising renderer the copies are drawn one by one, so that what is
  // recorded is what the shadow is made of, not a picture of it.
  const bool cached = gfx::drawing();
  if (cached && (!surface_exists(surf_) || want != key_)) {
    if (!surface_exists(surf_) || surface_get_width(surf_) != w ||
        surface_get_height(surf_) != h) {
      surface_free(surf_);
      surf_ = surface_create(w, h);
      if (!surface_exists(surf_)) surf_ = -4;
    }
    key_.clear();
    if (surf_ != -4) {
      const int old_blend = gpu_get_blendmode();
      surface_set_target(surf_);
      draw_clear_alpha(col, 0);
      gpu_set_blendmode(bm_normal);
      each_offset(look, [&](double dx, double dy) {
        draw_set_colour(col);
        draw_set_alpha(alpha);
        copy(ox + dx, oy + dy, col, alpha);
      });
      surface_reset_target();
      gpu_set_blendmode(old_blend);
      key_ = std::move(want);
      ++compositions_;
    }
  }
  if (!cached || surf_ == -4) {
    // No picture (no renderer, or too large to make): the copies one by one.
    const int each = white ? tint : c_black;
    each_offset(look, [&](double dx, double dy) {
      draw_set_colour(each);
      draw_set_alpha(alpha);
      copy(x + dx, y + dy, each, alpha);
    });
  }
  draw_set_colour(old_col);
  draw_set_alpha(old_alpha);
  if (cached && surf_ != -4) draw_surface_ext(surf_, x0, y0, 1, 1, 0, tint, 1);
}

void draw_surface_soft_shadow(SoftShadow& cache, int surf, double x, double y,
                              const ShadowLook& look, double xscale, double yscale) {
  if (!surface_exists(surf)) return;
  const double w = surface_get_width(surf), h = surface_get_height(surf);
  cache.draw_black(x, y, {0, 0, w * xscale, h * yscale}, look, {double(surf), w, h, xscale, yscale},
                   [&](double px, double py, int col, double alpha) {
                     draw_surface_ext(surf, px, py, xscale, yscale, 0, col, alpha);
                   });
}

void draw_sprite_soft_shadow(SoftShadow& cache, int spr, double subimg, double x, double y,
                             double xscale, double yscale, const ShadowLook& look) {
  if (!sprite_exists(spr)) return;
  const double xo = sprite_get_xoffset(spr), yo = sprite_get_yoffset(spr);
  const double w = sprite_get_width(spr), h = sprite_get_height(spr);
  cache.draw_black(x, y, {-xo * xscale, -yo * yscale, (w - xo) * xscale, (h - yo) * yscale},
                   look, {double(spr), subimg, w, h, xo, yo, xscale, yscale},
                   [&](double px, double py, int col, double alpha) {
                     draw_sprite_ext(spr, subimg, px, py, xscale, yscale, 0, col, alpha);
                   });
}

void draw_surface_soft(SoftShadow& cache, int surf, double x, double y) {
  if (!surface_exists(surf)) return;
  draw_surface_soft_shadow(cache, surf, x, y);
  draw_surface_ext(surf, x, y, 1, 1, 0, c_white, draw_get_alpha());
}

}  // namespace game
