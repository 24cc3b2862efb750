#include "game/widgets/soft_shadow.h"

#include <algorithm>
#include <cmath>

#include "base/assets.h"
#include "base/maths.h"
#include "gfx/backend.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

std::vector<ShadowOffset> shadow_offsets(const ShadowLook& look) {
  std::vector<ShadowOffset> v;
  v.reserve(36);
  for (int a = 0; a < 360; a += 10)
    v.push_back({lengthdir_x(look.radius, a) + look.dx, lengthdir_y(look.radius, a) + look.dy});
  return v;
}

void SoftShadow::draw_black(double x, double y, const ShadowArea& area, const ShadowLook& look,
                            std::initializer_list<double> key, const Copy& copy) {
  draw_copies(false, x, y, area, shadow_offsets(look), look.alpha, key, copy);
}

void SoftShadow::draw_in_colour(double x, double y, const ShadowArea& area,
                                const ShadowLook& look, std::initializer_list<double> key,
                                const Copy& copy) {
  draw_copies(true, x, y, area, shadow_offsets(look), look.alpha, key, copy);
}

void SoftShadow::draw_in_colour(double x, double y, const ShadowArea& area,
                                const std::vector<ShadowOffset>& offsets, double alpha,
                                std::initializer_list<double> key, const Copy& copy) {
  draw_copies(true, x, y, area, offsets, alpha, key, copy);
}

void SoftShadow::invalidate() { key_.clear(); }

void SoftShadow::free() {
  surface_free(surf_);
  surf_ = -4;
  key_.clear();
}

void SoftShadow::draw_copies(bool white, double x, double y, const ShadowArea& area,
                             const std::vector<ShadowOffset>& offsets, double alpha_each,
                             std::initializer_list<double> key, const Copy& copy) {
  if (offsets.empty()) return;
  const int col = white ? c_white : c_black;
  const int tint = white ? draw_get_colour() : c_white;
  const double alpha = std::clamp(alpha_each, 0.0, 1.0);

  // The picture's top-left on whole pixels of the target, with a pixel of margin round
  // every copy: a view scrolled by a fraction of a pixel keeps the same picture, drawn
  // texel for pixel.
  double org_x = 0, org_y = 0;
  if (!draw_get_pixel_origin(org_x, org_y)) org_x = org_y = 0;
  org_x -= std::floor(org_x);
  org_y -= std::floor(org_y);
  double lo_x = offsets[0].dx, hi_x = lo_x, lo_y = offsets[0].dy, hi_y = lo_y;
  for (const ShadowOffset& o : offsets) {
    lo_x = std::min(lo_x, o.dx);
    hi_x = std::max(hi_x, o.dx);
    lo_y = std::min(lo_y, o.dy);
    hi_y = std::max(hi_y, o.dy);
  }
  const double x0 = std::floor(x + org_x + std::min(area.left, area.right) + lo_x) - 1 - org_x;
  const double y0 = std::floor(y + org_y + std::min(area.top, area.bottom) + lo_y) - 1 - org_y;
  const double x1 = std::ceil(x + org_x + std::max(area.left, area.right) + hi_x) + 1 - org_x;
  const double y1 = std::ceil(y + org_y + std::max(area.top, area.bottom) + hi_y) + 1 - org_y;
  const int w = static_cast<int>(std::lround(x1 - x0)), h = static_cast<int>(std::lround(y1 - y0));
  // Where the copies' reference point lies inside the picture: it changes only with the
  // fractional part of (x, y) in the target. The key holds it to a 4096th of a pixel, so
  // that rounding in a scrolled view's arithmetic does not compose it again.
  const double ox = x - x0, oy = y - y0;
  auto fine = [](double v) { return std::round(v * 4096) / 4096; };

  std::vector<double> want{white ? 1.0 : 0.0, fine(ox), fine(oy), double(w), double(h), alpha};
  want.insert(want.end(), key.begin(), key.end());

  const int old_col = draw_get_colour();
  const double old_alpha = draw_get_alpha();
  // Without a rasterising renderer the copies are drawn one by one, so that what is
  // recorded is what the shadow is made of, not a picture of it.
  const bool cached = gfx::drawing();
  if (cached && (!surface_exists(surf_) || want != key_ || offsets != offsets_)) {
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
      for (const ShadowOffset& o : offsets) {
        draw_set_colour(col);
        draw_set_alpha(alpha);
        copy(ox + o.dx, oy + o.dy, col, alpha);
      }
      surface_reset_target();
      gpu_set_blendmode(old_blend);
      key_ = std::move(want);
      offsets_ = offsets;
      ++compositions_;
    }
  }
  if (!cached || surf_ == -4) {
    // No picture (no renderer, or too large to make): the copies one by one.
    const int each = white ? tint : c_black;
    for (const ShadowOffset& o : offsets) {
      draw_set_colour(each);
      draw_set_alpha(alpha);
      copy(x + o.dx, y + o.dy, each, alpha);
    }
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
