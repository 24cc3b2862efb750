/*
 * Draws shapes and text into one row-major buffer of float RGB pixels. The soft-edged shapes work
 * out how much of a pixel they cover, from 0 to 1, and pass that times the caller's opacity to
 * Canvas::blend, which clips and mixes; clear and gradient overwrite pixels directly. Only the
 * mixed colour is kept, so the order of calls is the stacking order. Font renders glyphs through
 * FreeType on first use and caches their coverage, so measuring, wrapping and drawing share the
 * same glyphs.
 */
#pragma once
// A small software canvas for the clip tool: filled shapes with a soft edge, vertical
// gradients, waves and text baked with FreeType, composited in RGB floats.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace clip {

struct Rgb {
  float r, g, b;
};

inline Rgb rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f}; }
// t = 0 gives a and t = 1 gives b; t is not clamped here, so a value outside that range
// extrapolates.
inline Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

struct Point {
  float x, y;
};

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
  int width() const { return w_; }
  int height() const { return h_; }

  // Shapes may pass coordinates off the canvas because those pixels are dropped here. The cap at 1
  // keeps mix from overshooting: a = 0.25 of 0.8 over 0.4 gives 0.5.
  void blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
    a = std::min(a, 1.f);
    Rgb& p = px_[static_cast<size_t>(y) * w_ + x];
    p = mix(p, c, a);
  }

  void clear(Rgb c) { std::fill(px_.begin(), px_.end(), c); }

  void gradient(float y0, float y1, Rgb top, Rgb bottom) {
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min<float>(h_, y1); ++y) {
      // The max avoids a division by zero in a band of no height. From 0 to 600, row 599 gets
      // 599/600, just short of `bottom`.
      Rgb c = mix(top, bottom, (y - y0) / std::max(1.f, y1 - y0));
      for (int x = 0; x < w_; ++x) px_[static_cast<size_t>(y) * w_ + x] = c;
    }
  }

  void rect(float x0, float y0, float x1, float y1, Rgb c, float a = 1) {
    for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min<float>(h_, std::ceil(y1)); ++y) {
      // The share of the row inside the rectangle: with y0 = 10.25, row 10 gets 0.75. Corner
      // pixels get the product of both shares.
      float cy = std::clamp(std::min(y + 1.f, y1) - std::max<float>(y, y0), 0.f, 1.f);
      for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min<float>(w_, std::ceil(x1)); ++x) {
        float cx = std::clamp(std::min(x + 1.f, x1) - std::max<float>(x, x0), 0.f, 1.f);
        blend(x, y, c, a * cx * cy);
      }
    }
  }

  void circle(float cx, float cy, float r, Rgb c, float a = 1) { ellipse(cx, cy, r, r, c, a); }

  void ellipse(float cx, float cy, float rx, float ry, Rgb c, float a = 1) {
    for (int y = std::max(0, static_cast<int>(cy - ry - 1)); y <= std::min(h_ - 1, static_cast<int>(cy + ry + 1)); ++y)
      for (int x = std::max(0, static_cast<int>(cx - rx - 1)); x <= std::min(w_ - 1, static_cast<int>(cx + rx + 1)); ++x) {
        float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
        // Exact for a circle; for an ellipse, scaling by the smaller radius only approximates the
        // distance. A pixel centre on the edge gets half coverage.
        float d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);  // distance to the edge in pixels
        blend(x, y, c, a * std::clamp(0.5f - d, 0.f, 1.f));
      }
  }

  /// A filled polygon (even-odd), 4 samples a pixel row for a soft edge.
  void polygon(const std::vector<Point>& pts, Rgb c, float a = 1) {
    if (pts.size() < 3) return;
    float ymin = pts[0].y, ymax = pts[0].y;
    for (auto& p : pts) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    std::vector<float> cover(w_);
    for (int y = std::max(0, static_cast<int>(ymin)); y <= std::min(h_ - 1, static_cast<int>(ymax)); ++y) {
      std::fill(cover.begin(), cover.end(), 0.f);
      for (int s = 0; s < 4; ++s) {
        // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the row, each worth a quarter of the
        // coverage.
        float sy = y + (s + 0.5f) / 4;
        std::vector<float> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
          Point p = pts[i], q = pts[(i + 1) % pts.size()];
          // Using <= at both ends makes a vertex on the sample line count consistently, so
          // crossings come in pairs. A horizontal edge never passes the test, which keeps q.y -
          // p.y from being zero.
          if ((p.y <= sy) != (q.y <= sy)) xs.push_back(p.x + (sy - p.y) / (q.y - p.y) * (q.x - p.x));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
          for (int x = std::max(0, static_cast<int>(xs[i])); x < std::min<float>(w_, xs[i + 1] + 1); ++x) {
            // Horizontal overlap is exact: a span over half the pixel in two of the four samples
            // adds 0.25 in all.
            float in = std::clamp(std::min(x + 1.f, xs[i + 1]) - std::max<float>(x, xs[i]), 0.f, 1.f);
            cover[x] += in / 4;
          }
      }
      for (int x = 0; x < w_; ++x) blend(x, y, c, a * cover[x]);
    }
  }

  /// The sea: everything below a wave line around `level`.
  void sea(float level, float amp, float wavelength, float phase, Rgb c, float a = 1) {
    for (int x = 0; x < w_; ++x) {
      // `phase` counts whole wavelengths, so adding 1 gives the same wave again.
      float top = level + amp * std::sin((x / wavelength + phase) * 6.2831853f);
      for (int y = std::max(0, static_cast<int>(top)); y < h_; ++y) blend(x, y, c, a * std::clamp(y + 1 - top, 0.f, 1.f));
    }
  }

  const std::vector<Rgb>& pixels() const { return px_; }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

/// Text from one TrueType file, glyphs cached by size.
class Font {
 public:
  explicit Font(const std::string& path, std::string& error) {
    // The face is opened only if the library started. After a failure the object still works, but
    // its glyphs are empty and have no advance.
    if (FT_Init_FreeType(&lib_) || FT_New_Face(lib_, path.c_str(), 0, &face_)) error = path + ": not a readable font file";
  }
  ~Font() {
    // The face belongs to the library, so it has to go first.
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }

  float width(const std::string& text, int size) {
    float w = 0;
    for (uint32_t cp : decode(text)) w += glyph(cp, size).advance;
    return w;
  }

  /// Draws one line with its top at `y`; `align` -1 left, 0 centre, 1 right of `x`.
  void draw(Canvas& cv, const std::string& text, int size, float x, float y, Rgb c, float a = 1, int align = 0) {
    float w = width(text, size);
    // A text 200 wide centred on x = 450 starts at 350.
    float pen = align < 0 ? x : align == 0 ? x - w / 2 : x - w;
    for (uint32_t cp : decode(text)) {
      const Glyph& g = glyph(cp, size);
      for (int r = 0; r < g.h; ++r)
        for (int k = 0; k < g.w; ++k)
          cv.blend(static_cast<int>(pen) + g.left + k, static_cast<int>(y) + g.top + r, c, a * g.cov[r * g.w + k] / 255.f);
      // The pen keeps its fraction and is cut to whole pixels only when drawing, so rounding does
      // not add up along the line.
      pen += g.advance;
    }
  }

  /// Draws a paragraph centred on `x`, broken into lines no wider than `max_w`; returns
  /// the y below it.
  float paragraph(Canvas& cv, const std::string& text, int size, float x, float y, float max_w, Rgb c, float a = 1) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flush_word = [&] {
      if (word.empty()) return;
      std::string cand = line.empty() ? word : line + " " + word;
      // A word wider than `max_w` is never split; it gets a line of its own.
      if (!line.empty() && width(cand, size) > max_w) {
        lines.push_back(line);
        line = word;
      } else {
        line = cand;
      }
      word.clear();
    };
    // Runs of spaces collapse, since an empty word is ignored. A newline stores the line even when
    // it is empty, so two in a row leave a blank line.
    for (char ch : text) {
      if (ch == ' ') flush_word();
      else if (ch == '\n') flush_word(), lines.push_back(line), line.clear();
      else word += ch;
    }
    flush_word();
    if (!line.empty()) lines.push_back(line);
    for (const auto& l : lines) {
      draw(cv, l, size, x, y, c, a);
      y += size * 1.25f;
    }
    return y;
  }

 private:
  struct Glyph {
    int w = 0, h = 0, left = 0, top = 0;
    float advance = 0;
    // Coverage from 0 to 255, w * h bytes without row padding.
    std::vector<uint8_t> cov;
  };

  static std::vector<uint32_t> decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
      unsigned char c = s[i];
      int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
      // The mask strips the length bits of the first byte: C3 A9 gives 3, then 3 << 6 | 0x29 =
      // 0xE9.
      uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
      for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
      out.push_back(cp);
      i += n;
    }
    return out;
  }

  const Glyph& glyph(uint32_t cp, int size) {
    auto key = std::make_pair(size, cp);
    auto it = cache_.find(key);
    // References stay valid as the cache grows, because a std::map does not move its entries.
    // Failed glyphs are cached too, as empty ones.
    if (it != cache_.end()) return it->second;
    Glyph g;
    if (face_ && !FT_Set_Pixel_Sizes(face_, 0, size) &&
        !FT_Load_Char(face_, cp, FT_LOAD_RENDER)) {
      FT_GlyphSlot s = face_->glyph;
      g.w = s->bitmap.width;
      g.h = s->bitmap.rows;
      g.left = s->bitmap_left;
      // FreeType's ascender is in 1/64 pixel and bitmap_top counts up from the baseline. An
      // ascender of 1920 (30 pixels) and a bitmap_top of 22 put the glyph 8 rows below the line's
      // top.
      g.top = static_cast<int>(std::lround(face_->size->metrics.ascender / 64.0)) - s->bitmap_top;
      g.advance = s->advance.x / 64.f;
      g.cov.resize(static_cast<size_t>(g.w) * g.h);
      // Copied because FreeType reuses the slot for the next glyph; `pitch` can be larger than the
      // width.
      for (int r = 0; r < g.h; ++r)
        for (int k = 0; k < g.w; ++k) g.cov[r * g.w + k] = s->bitmap.buffer[r * s->bitmap.pitch + k];
    }
    return cache_[key] = std::move(g);
  }

  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
  std::map<std::pair<int, uint32_t>, Glyph> cache_;
};

}  // namespace clip
