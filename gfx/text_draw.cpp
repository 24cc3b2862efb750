// The text built-ins: they record what is drawn, measure with the font's real metrics
// (headless too) and draw glyphs from the font's page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/assets.h"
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

void atlas_forget(bool release);

unsigned& pages_generation() {
  static unsigned g = 0;
  return g;
}

// A font's page that is white throughout (coverage in alpha, as most are) is kept as its
// alpha alone, a quarter of the memory; other pages as they are.
int page_texture(int w, int h, const uint8_t* rgba) {
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<uint8_t> alpha(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = rgba + i * 4;
    if (p[0] != 255 || p[1] != 255 || p[2] != 255) return backend().texture_create(w, h, rgba, false);
    alpha[i] = p[3];
  }
  return backend().coverage_create_from(w, h, alpha.data());
}

const PageTex* page_of(const text::Font* f) {
  auto& p = pages();
  if (pages_generation() != text::fonts_generation()) {
    for (auto& [k, t] : p)
      if (t.tex) backend().texture_delete(t.tex);
    p.clear();
    // Line pictures name glyphs of the fonts that went away.
    atlas_forget(true);
    pages_generation() = text::fonts_generation();
  }
  if (auto it = p.find(f); it != p.end()) return it->second.tex ? &it->second : nullptr;
  PageTex t;
  if (!f->page_pixels.empty() && f->page_w > 0 && f->page_h > 0) {
    t.w = f->page_w;
    t.h = f->page_h;
    t.tex = page_texture(t.w, t.h, f->page_pixels.data());
  } else if (!f->page.empty()) {
    Image img;
    std::string err;
    if (image_load(assets().data_dir + f->page, img, err)) {
      t.w = img.width;
      t.h = img.height;
      t.tex = page_texture(t.w, t.h, img.rgba.data());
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

// ---- The text atlas ----
//
// Drawing a glyph per quad costs a software renderer per triangle, so each laid-out line is
// rendered once into a page of a text atlas (white, the glyphs' coverage in alpha) and then
// drawn as one quad. Glyphs sit at whole font units, so a line's picture holds the glyph
// page's texels exactly and the quad gives the picture the glyph quads give.

struct AtlasConfig {
  bool enabled = true;
  int pages = 4;
  int side = 2048;
};
AtlasConfig& atlas_config() {
  static AtlasConfig c;
  return c;
}

struct Shelf {
  int y = 0, h = 0, x = 0;  // top, height and the first free column
};

struct AtlasPage {
  int tex = 0;
  int rows = 0;             // the texture's height: the page's top rows, as many as used
  std::vector<Shelf> shelves;
  int bottom = 0;           // first row below every shelf
  uint64_t last_use = 0;
  std::vector<std::string> keys;  // the lines it holds
};

// Where a line's picture is: its page, its top-left texel (inside a pixel of transparent
// padding) and size, and the picture's offset from the line's pen origin.
struct LinePic {
  int page = 0;
  int x = 0, y = 0, w = 0, h = 0;
  int bx = 0, by = 0;
};

struct Atlas {
  std::vector<AtlasPage> pages;
  std::unordered_map<std::string, LinePic> lines;
  // Lines drawn once without a picture. A line gets its picture when it is drawn again:
  // a text that changes every frame would pay for a picture it never reuses, and push
  // out the pictures of texts that stay.
  std::unordered_set<std::string> seen;
  uint64_t clock = 0;
  TextCacheStats stats;
  std::vector<const LinePic*> run;  // the pictures of the lines being drawn
  std::vector<double> cuts;
};
Atlas& atlas() {
  static Atlas a;
  return a;
}

// Forgets every picture; `release` also frees the pages' textures (a backend that goes away
// takes its textures with it).
void atlas_forget(bool release) {
  Atlas& a = atlas();
  if (release)
    for (auto& p : a.pages)
      if (p.tex) backend().texture_delete(p.tex);
  a.pages.clear();
  a.lines.clear();
  a.seen.clear();
}

// The key of a line's picture: its font and every visible glyph with its pen position.
// False when a glyph is not at a whole font unit (the picture would be resampled).
bool line_key(const text::Font* f, const text::Line& line, std::string& key) {
  key.clear();
  key.append(reinterpret_cast<const char*>(&f), sizeof f);
  for (const auto& pgl : line.glyphs) {
    if (pgl.g->w <= 0 || pgl.g->h <= 0) continue;
    if (pgl.x != std::floor(pgl.x) || std::fabs(pgl.x) > 1e7f) return false;
    int32_t x = static_cast<int32_t>(pgl.x);
    key.append(reinterpret_cast<const char*>(&pgl.g), sizeof pgl.g);
    key.append(reinterpret_cast<const char*>(&x), sizeof x);
  }
  return true;
}

// A free (w x h) place on a page, first fit over its shelves; false when it is full.
bool page_fit(AtlasPage& p, int side, int w, int h, int& x, int& y) {
  for (Shelf& s : p.shelves) {
    // A shelf takes lines no taller than it and not much shorter.
    if (h <= s.h && h * 4 >= s.h * 3 - 8 && s.x + w <= side) {
      x = s.x;
      y = s.y;
      s.x += w;
      return true;
    }
  }
  if (p.bottom + h > side || w > side) return false;
  p.shelves.push_back({p.bottom, h, w});
  x = 0;
  y = p.bottom;
  p.bottom += h;
  return true;
}

// A page's texture holds only its top rows, a power of two of them that covers every
// shelf: most pages are far from full (the factory's second is a tenth full), and each row
// is a row of texels on the software renderer. The page's texture coordinates then scale
// by a power of two as it grows, so a picture samples the same texels with the same
// weights at any height. Past its height a page is made again taller, its rows copied.
int page_rows(int bottom, int side) {
  int rows = std::min(128, side);
  while (rows < bottom && rows < side) rows *= 2;
  return rows;
}

// Makes the texture of page `p` tall enough for its shelves; false when it cannot (the
// page then holds what it held).
bool page_grow(AtlasPage& p, int side) {
  const int rows = page_rows(p.bottom, side);
  if (p.tex && rows <= p.rows) return true;
  Backend& b = backend();
  const int tex = b.coverage_create(side, rows);
  if (!tex) return false;
  if (p.tex) {
    // A target starts transparent, as a page cleared whole: the rows it had go on top.
    b.texture_copy(tex, 0, 0, p.tex, 0, 0, side, p.rows);
    b.texture_delete(p.tex);
  }
  p.tex = tex;
  p.rows = rows;
  return true;
}

// Empties a page for reuse: its lines are forgotten and its texture cleared on next use.
void page_evict(Atlas& a, int pi) {
  AtlasPage& p = a.pages[pi];
  for (const auto& k : p.keys) a.lines.erase(k);
  p.keys.clear();
  p.shelves.clear();
  p.bottom = 0;
  ++a.stats.evictions;
}

// The drawing state the atlas pass replaces, put back when it ends.
struct AtlasPass {
  bool open = false;
  int page = -1;
  void to_page(const AtlasPage& p, int side) {
    Backend& b = backend();
    View v;
    v.target = p.tex;
    v.vw = v.ww = side;
    v.vh = v.wh = p.rows;
    b.set_view(v);  // draws what the caller has pending, as the caller set it up
    if (!open) {
      b.set_blend(kBlendCoverage);
      b.set_colour_mask(true, true, true, true);
      open = true;
    }
  }
  void close() {
    if (!open) return;
    Backend& b = backend();
    b.flush();
    apply_target();
    b.set_blend(st().blend);
    b.set_colour_mask(st().mask_r, st().mask_g, st().mask_b, st().mask_a);
    open = false;
  }
};

// Renders a line's glyphs into its place on the page: white, coverage in alpha.
void render_line(const text::Line& line, const LinePic& pic, const PageTex& pg) {
  size_t n = 0;
  for (const auto& pgl : line.glyphs) n += pgl.g->w > 0 && pgl.g->h > 0;
  Vertex* v = backend().triangles(pg.tex, n * 6);
  double iw = 1.0 / pg.w, ih = 1.0 / pg.h;
  const uint32_t white = 0xffffffffu;
  for (const auto& pgl : line.glyphs) {
    const text::Glyph& g = *pgl.g;
    if (g.w <= 0 || g.h <= 0) continue;
    double x0 = pic.x + static_cast<int>(pgl.x) + g.xoff - pic.bx, y0 = pic.y + g.yoff - pic.by;
    double x1 = x0 + g.w, y1 = y0 + g.h;
    double u0 = g.x * iw, v0 = g.y * ih, u1 = (g.x + g.w) * iw, v1 = (g.y + g.h) * ih;
    put(v + 0, x0, y0, u0, v0, white);
    put(v + 1, x1, y0, u1, v0, white);
    put(v + 2, x1, y1, u1, v1, white);
    put(v + 3, x0, y0, u0, v0, white);
    put(v + 4, x1, y1, u1, v1, white);
    put(v + 5, x0, y1, u0, v1, white);
    v += 6;
  }
}

enum class Place { cached, direct, later };

// Finds or makes the picture of a line. `pinned` holds the pages whose pictures the
// caller is about to draw: they are not evicted. `later`: every page is pinned.
Place line_picture(const text::Font* f, const text::Line& line, const PageTex& pg, uint32_t& pinned,
                   AtlasPass& pass, const LinePic*& out) {
  Atlas& a = atlas();
  const AtlasConfig& cfg = atlas_config();
  static std::string key;
  if (!line_key(f, line, key)) return Place::direct;
  if (auto it = a.lines.find(key); it != a.lines.end()) {
    out = &it->second;
    a.pages[out->page].last_use = a.clock;
    pinned |= 1u << out->page;
    return Place::cached;
  }
  LinePic pic;
  int bx0 = 1 << 30, by0 = 1 << 30, bx1 = -(1 << 30), by1 = -(1 << 30);
  for (const auto& pgl : line.glyphs) {
    const text::Glyph& g = *pgl.g;
    if (g.w <= 0 || g.h <= 0) continue;
    int gx = static_cast<int>(pgl.x) + g.xoff;
    bx0 = std::min(bx0, gx);
    bx1 = std::max(bx1, gx + g.w);
    by0 = std::min(by0, g.yoff);
    by1 = std::max(by1, g.yoff + g.h);
  }
  pic.bx = bx0;
  pic.by = by0;
  pic.w = bx1 - bx0;
  pic.h = by1 - by0;
  int sw = pic.w + 2, sh = pic.h + 2;  // with a pixel of transparent padding all round
  if (sw > cfg.side || sh > cfg.side) return Place::direct;
  if (a.seen.erase(key) == 0) {
    if (a.seen.size() >= 4096) a.seen.clear();
    a.seen.insert(key);
    return Place::direct;
  }
  int pi = -1, x = 0, y = 0;
  for (size_t i = 0; i < a.pages.size() && pi < 0; ++i)
    if (page_fit(a.pages[i], cfg.side, sw, sh, x, y)) pi = static_cast<int>(i);
  bool fresh = false;
  if (pi < 0 && static_cast<int>(a.pages.size()) < cfg.pages) {
    AtlasPage p;
    page_fit(p, cfg.side, sw, sh, x, y);
    if (!page_grow(p, cfg.side)) return Place::direct;
    a.pages.push_back(std::move(p));
    pi = static_cast<int>(a.pages.size()) - 1;
    ++a.stats.pages_made;
    fresh = true;
  }
  if (pi < 0) {
    // Full: the page used least recently is emptied and reused.
    for (size_t i = 0; i < a.pages.size(); ++i)
      if (!(pinned >> i & 1) && (pi < 0 || a.pages[i].last_use < a.pages[pi].last_use)) pi = static_cast<int>(i);
    if (pi < 0) return Place::later;
    page_evict(a, pi);
    fresh = true;
    page_fit(a.pages[pi], cfg.side, sw, sh, x, y);
  }
  AtlasPage& p = a.pages[pi];
  if (!page_grow(p, cfg.side)) return Place::direct;  // the place stays taken, unused
  pass.to_page(p, cfg.side);
  // Transparent white: filtering at a picture's edge then fades its alpha, not its colour,
  // as it does on the glyph page.
  if (fresh) backend().clear(0x00ffffffu);
  pic.page = pi;
  pic.x = x + 1;
  pic.y = y + 1;
  render_line(line, pic, pg);
  ++a.stats.lines_rendered;
  p.keys.push_back(key);
  p.last_use = a.clock;
  pinned |= 1u << pi;
  auto [it, ok] = a.lines.emplace(key, pic);
  out = &it->second;
  return Place::cached;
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
  // Corner colours whose blend across the box is affine (a gradient along one side, or
  // flat): a single quad's interpolation gives it exactly.
  bool affine = true;
  for (int sh = 0; sh < 32; sh += 8) {
    int a1 = (k1 >> sh) & 255, a2 = (k2 >> sh) & 255, a3 = (k3 >> sh) & 255, a4 = (k4 >> sh) & 255;
    affine = affine && a1 - a2 + a3 - a4 == 0;
  }
  double bw = L.width > 0 ? L.width : 1, bh = L.height > 0 ? L.height : 1;
  double bleft = st().halign == fa_center ? -L.width / 2 : st().halign == fa_right ? -L.width : 0;
  auto colour_at = [&](double lx, double ly) {
    if (flat) return k1;
    double u = std::clamp((lx - bleft) / bw, 0.0, 1.0), t = std::clamp((ly - top) / bh, 0.0, 1.0);
    return lerp_col(lerp_col(k1, k2, u), lerp_col(k4, k3, u), t);
  };
  auto P = [&](Vertex* out, double lx, double ly, double u, double vv) {
    double sx = lx * xs, sy = ly * ys;
    put(out, x + sx * ca + sy * sa, y - sx * sa + sy * ca, u, vv, colour_at(lx, ly));
  };
  // A quad from (lx0, ly0) to (lx1, ly1) in the block's units showing a texture rectangle.
  auto textured = [&](Vertex* v, double lx0, double ly0, double lx1, double ly1, double u0, double v0,
                      double u1, double v1) {
    P(v + 0, lx0, ly0, u0, v0);
    P(v + 1, lx1, ly0, u1, v0);
    P(v + 2, lx1, ly1, u1, v1);
    P(v + 3, lx0, ly0, u0, v0);
    P(v + 4, lx1, ly1, u1, v1);
    P(v + 5, lx0, ly1, u0, v1);
  };
  auto line_x0 = [&](const text::Line& line) {
    if (st().halign == fa_center) return -line.width / 2;
    if (st().halign == fa_right) return -line.width;
    return 0.0;
  };
  // Glyph quads reach half a texel past the glyph's rectangle, into the page's transparent
  // gap, so that the glyph's edge texels are filtered in full at any sub-pixel position.
  auto glyph_quads = [&](size_t li) {
    const text::Line& line = L.lines[li];
    double lx0 = line_x0(line), ly0 = top + L.sep * li;
    size_t n = 0;
    for (const auto& pgl : line.glyphs) n += pgl.g->w > 0 && pgl.g->h > 0;
    if (!n) return;
    double iw = 1.0 / pg->w, ih = 1.0 / pg->h;
    Vertex* v = backend().triangles(pg->tex, n * 6);
    for (const auto& pgl : line.glyphs) {
      const text::Glyph& g = *pgl.g;
      if (g.w <= 0 || g.h <= 0) continue;
      double gx0 = lx0 + pgl.x + g.xoff, gy0 = ly0 + g.yoff;
      textured(v, gx0 - 0.5, gy0 - 0.5, gx0 + g.w + 0.5, gy0 + g.h + 0.5, (g.x - 0.5) * iw,
               (g.y - 0.5) * ih, (g.x + g.w + 0.5) * iw, (g.y + g.h + 0.5) * ih);
      v += 6;
    }
  };
  // A line's picture as one quad (as strips where the corner colours blend bilinearly, so
  // that the colour follows the box as closely as glyph quads do).
  auto picture_quad = [&](size_t li, const LinePic& pic) {
    const text::Line& line = L.lines[li];
    const AtlasPage& page = atlas().pages[pic.page];
    double is = 1.0 / atlas_config().side, it = 1.0 / page.rows;
    double lx0 = line_x0(line) + pic.bx - 0.5, ly0 = top + L.sep * li + pic.by - 0.5;
    double lw = pic.w + 1.0, lh = pic.h + 1.0;
    double u0 = (pic.x - 0.5) * is, v0 = (pic.y - 0.5) * it, v1 = (pic.y + pic.h + 0.5) * it;
    // Strips, in picture units: as many as glyphs, so that the colour follows the box's
    // bilinear blend as closely as the glyphs' own quads do.
    std::vector<double>& cuts = atlas().cuts;
    cuts.assign({0.0, lw});
    if (!affine) {
      int n = 0;
      for (const auto& pgl : line.glyphs) n += pgl.g->w > 0 && pgl.g->h > 0;
      for (int k = 1; k < n; ++k) cuts.push_back(lw * k / n);
    }
    std::sort(cuts.begin(), cuts.end());
    Vertex* v = backend().triangles(page.tex, (cuts.size() - 1) * 6);
    for (size_t k = 0; k + 1 < cuts.size(); ++k, v += 6) {
      double a = cuts[k], b = cuts[k + 1];
      textured(v, lx0 + a, ly0, lx0 + b, ly0 + lh, u0 + a * is, v0, u0 + b * is, v1);
    }
  };

  const size_t nl = L.lines.size();
  // A game shader may read texture coordinates its own way: it gets the glyph quads.
  if (st().shader >= 0 || !atlas_config().enabled) {
    for (size_t li = 0; li < nl; ++li) glyph_quads(li);
    return;
  }
  Atlas& a = atlas();
  ++a.clock;
  // Lines are taken in runs: the missing pictures of a run are rendered in one atlas pass,
  // then the run is drawn. A run ends early only when making a picture would evict a
  // page that the run draws from.
  std::vector<const LinePic*>& pics = a.run;
  size_t li = 0;
  while (li < nl) {
    AtlasPass pass;
    uint32_t pinned = 0;
    pics.assign(nl, nullptr);
    size_t lj = li;
    for (; lj < nl; ++lj) {
      bool visible = false;
      for (const auto& pgl : L.lines[lj].glyphs) visible = visible || (pgl.g->w > 0 && pgl.g->h > 0);
      if (!visible) continue;
      const LinePic* pic = nullptr;
      Place where = line_picture(f, L.lines[lj], *pg, pinned, pass, pic);
      if (where == Place::later) break;
      if (where == Place::cached) pics[lj] = pic;
    }
    pass.close();
    if (lj == li) {
      glyph_quads(li);
      ++li;
      continue;
    }
    for (size_t k = li; k < lj; ++k) {
      if (pics[k]) picture_quad(k, *pics[k]);
      else glyph_quads(k);
    }
    li = lj;
  }
}

void text_any(double x, double y, const std::string& s, double sep, double w, double xs, double ys,
              double a, int c1, int c2, int c3, int c4, double alpha) {
  record_text(x, y, s, xs, ys, a, c1, alpha);
  if (drawing()) draw_block(x, y, s, sep, w, xs, ys, a, c1, c2, c3, c4, alpha);
}

}  // namespace

void fonts_reset_textures() {
  pages().clear();
  atlas_forget(false);
}

void text_cache_configure(bool enabled, int pages, int side) {
  atlas_forget(true);
  AtlasConfig& c = atlas_config();
  c.enabled = enabled;
  c.pages = std::clamp(pages, 1, 32);
  c.side = std::max(side, 16);
}

TextCacheStats text_cache_stats() {
  TextCacheStats s = atlas().stats;
  s.pages = static_cast<int>(atlas().pages.size());
  for (const AtlasPage& p : atlas().pages) s.bytes += static_cast<size_t>(atlas_config().side) * p.rows;
  s.lines = static_cast<int>(atlas().lines.size());
  return s;
}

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
