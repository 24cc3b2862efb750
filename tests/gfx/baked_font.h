#pragma once
// A font baked in the test with FreeType from Debian's Quicksand, in the data file's font
// format, with its page in memory.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>
#include <vector>

#include "text/font.h"

namespace mvtest {

inline const char* kQuicksand = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

/// Bakes printable ASCII and "°" at `px` pixels; false when the font file is missing.
inline bool bake_font(int px, mv::text::Font& f) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return false;
  FT_Face face;
  if (FT_New_Face(lib, kQuicksand, 0, &face) || FT_Set_Pixel_Sizes(face, 0, px)) {
    FT_Done_FreeType(lib);
    return false;
  }
  f = mv::text::Font{};
  f.name = "test";
  f.size = px;
  f.ascent = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0));
  f.line_height = static_cast<int>(std::lround(face->size->metrics.height / 64.0));
  f.page_w = f.page_h = 512;
  f.page_pixels.assign(512 * 512 * 4, 0);
  for (size_t i = 0; i < f.page_pixels.size(); i += 4) f.page_pixels[i] = f.page_pixels[i + 1] = f.page_pixels[i + 2] = 255;
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  cps.push_back(0xB0);
  int x = 1, y = 1, row = 0;
  for (uint32_t cp : cps) {
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER)) continue;
    FT_GlyphSlot s = face->glyph;
    int w = s->bitmap.width, h = s->bitmap.rows;
    if (x + w + 1 > 512) { x = 1; y += row + 1; row = 0; }
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx)
        f.page_pixels[((y + yy) * 512 + x + xx) * 4 + 3] = s->bitmap.buffer[yy * s->bitmap.pitch + xx];
    mv::text::Glyph g{x, y, w, h, s->bitmap_left, f.ascent - s->bitmap_top,
                      static_cast<int>(std::lround(s->advance.x / 64.0))};
    f.glyphs[cp] = g;
    x += w + 1;
    row = std::max(row, h);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return true;
}

}  // namespace mvtest
