// The text built-ins: they record what is drawn, measure with the font's real metrics
// (headless too) and draw glyphs from the font's page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/assets.h"
#include "gfx/internal.h"
#include "io/image.h"
#include "text/font.h"

namespace mv {
namespace gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct PageTex {
  int tex = 0;
  int w = 1, h = 1;
};
std::map<const text::Font*, PageTex>& pages() {
  static std::map<const text::Font*, PageTex> p;
  return p;
}

unsigned& pages_generation() {
  static unsigned g = 0;
  return g;
}

const PageTex* page_of(const text::Font* f) {
  auto& p = pages();
  if (pages_generation() != text::fonts_generation()) {
    for (auto& [k, t] : p)
      if (t.tex) backend().texture_delete(t.tex);
    p.clear();
    pages_generation() = text::fonts_generation();
  }
  if (auto it = p.find(f); it != p.end()) return it->second.tex ? &it->second : nullptr;
  PageTex t;
  if (!f->page_pixels.empty() && f->page_w > 0 && f->page_h > 0) {
    t.w = f->page_w;
    t.h = f->page_h;
    t.tex = backend().texture_create(t.w, t.h, f->page_pixels.data(), false);
  } else if (!f->page.empty()) {
    Image img;
    std::string err;
    if (image_load(assets().data_dir + f->page, img, err)) {
      t.w = img.width;
      t.h = img.height;
      t.tex = backend().texture_create(t.w, t.h, img.rgba.data(), false);
    } else {
      std::fprintf(stderr, "marivelle: font page %s: %s\n", f->page.c_str(), err.c_str());
    }
  }
  p[f] = t;
  return t.tex ? &p[f] : nullptr;
}

uint32_t lerp_col(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) {
    double x = (a >> s) & 255, y = (b >> s) & 255;
    out |= static_cast<uint32_t>(std::lround(x + (y - x) * t)) << s;
  }
  return out;
}

// Draws a laid-out block at (x, y) with the current alignment, scaled and rotated about
// (x, y); the four colours are the block's corners (TL, TR, BR, BL).
void draw_block(double x, double y, const std::string& s, double sep, double wrap, double xs,
                double ys, double angle, int c1, int c2, int c3, int c4, double alpha) {
  const text::Font* f = text::font_get(st().font);
  if (!f) return;
  const PageTex* pg = page_of(f);
  if (!pg) return;
  const text::Layout& L = text::layout(f, s, sep, wrap);
  double top = 0;
  if (st().valign == fa_middle) top = -L.height / 2;
  else if (st().valign == fa_bottom) top = -L.height;
  double ca = std::cos(angle * kPi / 180), sa = std::sin(angle * kPi / 180);
  uint32_t k1 = rgba(c1, alpha), k2 = rgba(c2, alpha), k3 = rgba(c3, alpha), k4 = rgba(c4, alpha);
  bool flat = k1 == k2 && k2 == k3 && k3 == k4;
  double bw = L.width > 0 ? L.width : 1, bh = L.height > 0 ? L.height : 1;
  double bleft = st().halign == fa_center ? -L.width / 2 : st().halign == fa_right ? -L.width : 0;
  auto colour_at = [&](double lx, double ly) {
    if (flat) return k1;
    double u = std::clamp((lx - bleft) / bw, 0.0, 1.0), t = std::clamp((ly - top) / bh, 0.0, 1.0);
    return lerp_col(lerp_col(k1, k2, u), lerp_col(k4, k3, u), t);
  };
  double iw = 1.0 / pg->w, ih = 1.0 / pg->h;
  for (size_t li = 0; li < L.lines.size(); ++li) {
    const text::Line& line = L.lines[li];
    double lx0 = 0;
    if (st().halign == fa_center) lx0 = -line.width / 2;
    else if (st().halign == fa_right) lx0 = -line.width;
    double ly0 = top + L.sep * li;
    size_t n = 0;
    for (const auto& pgl : line.glyphs) n += pgl.g->w > 0 && pgl.g->h > 0;
    if (!n) continue;
    Vertex* v = backend().triangles(pg->tex, n * 6);
    for (const auto& pgl : line.glyphs) {
      const text::Glyph& g = *pgl.g;
      if (g.w <= 0 || g.h <= 0) continue;
      double gx0 = lx0 + pgl.x + g.xoff, gy0 = ly0 + g.yoff;
      double gx1 = gx0 + g.w, gy1 = gy0 + g.h;
      double u0 = g.x * iw, v0 = g.y * ih, u1 = (g.x + g.w) * iw, v1 = (g.y + g.h) * ih;
      auto P = [&](Vertex* out, double lx, double ly, double u, double vv) {
        double sx = lx * xs, sy = ly * ys;
        put(out, x + sx * ca + sy * sa, y - sx * sa + sy * ca, u, vv, colour_at(lx, ly));
      };
      P(v + 0, gx0, gy0, u0, v0);
      P(v + 1, gx1, gy0, u1, v0);
      P(v + 2, gx1, gy1, u1, v1);
      P(v + 3, gx0, gy0, u0, v0);
      P(v + 4, gx1, gy1, u1, v1);
      P(v + 5, gx0, gy1, u0, v1);
      v += 6;
    }
  }
}

void text_any(double x, double y, const std::string& s, double sep, double w, double xs, double ys,
              double a, int c1, int c2, int c3, int c4, double alpha) {
  record_text(x, y, s, xs, ys, a, c1, alpha);
  if (drawing()) draw_block(x, y, s, sep, w, xs, ys, a, c1, c2, c3, c4, alpha);
}

}  // namespace

void fonts_reset_textures() { pages().clear(); }

}  // namespace gfx

using namespace gfx;

void draw_text(double x, double y, const std::string& s) {
  int c = st().colour;
  text_any(x, y, s, -1, -1, 1, 1, 0, c, c, c, c, st().alpha);
}
void draw_text_ext(double x, double y, const std::string& s, double sep, double w) {
  int c = st().colour;
  text_any(x, y, s, sep, w, 1, 1, 0, c, c, c, c, st().alpha);
}
void draw_text_transformed(double x, double y, const std::string& s, double xs, double ys, double a) {
  int c = st().colour;
  text_any(x, y, s, -1, -1, xs, ys, a, c, c, c, c, st().alpha);
}
void draw_text_ext_transformed(double x, double y, const std::string& s, double sep, double w,
                               double xs, double ys, double a) {
  int c = st().colour;
  text_any(x, y, s, sep, w, xs, ys, a, c, c, c, c, st().alpha);
}
void draw_text_colour(double x, double y, const std::string& s, int c1, int c2, int c3, int c4,
                      double alpha) {
  text_any(x, y, s, -1, -1, 1, 1, 0, c1, c2, c3, c4, alpha);
}
void draw_text_ext_colour(double x, double y, const std::string& s, double sep, double w, int c1,
                          int c2, int c3, int c4, double alpha) {
  text_any(x, y, s, sep, w, 1, 1, 0, c1, c2, c3, c4, alpha);
}
void draw_text_transformed_colour(double x, double y, const std::string& s, double xs, double ys,
                                  double a, int c1, int c2, int c3, int c4, double alpha) {
  text_any(x, y, s, -1, -1, xs, ys, a, c1, c2, c3, c4, alpha);
}
void draw_text_ext_transformed_colour(double x, double y, const std::string& s, double sep,
                                      double w, double xs, double ys, double a, int c1, int c2,
                                      int c3, int c4, double alpha) {
  text_any(x, y, s, sep, w, xs, ys, a, c1, c2, c3, c4, alpha);
}

double string_width(const std::string& s) {
  return text::layout(text::font_get(st().font), s, -1, -1).width;
}
double string_height(const std::string& s) {
  return text::layout(text::font_get(st().font), s, -1, -1).height;
}
double string_width_ext(const std::string& s, double sep, double w) {
  return text::layout(text::font_get(st().font), s, sep, w).width;
}
double string_height_ext(const std::string& s, double sep, double w) {
  return text::layout(text::font_get(st().font), s, sep, w).height;
}

}  // namespace mv
