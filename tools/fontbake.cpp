// Bakes one font of the data folder: renders the game's character set from a TrueType
// file with FreeType into one glyph page (white pixels, coverage in alpha) and writes
// the glyph table that the text module reads (docs/data-format.md, "Fonts").
//
// mv_fontbake --font FILE.ttf --size PX --name NAME --json OUT.json --png OUT.png
//             --page fonts/N.png
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "io/image.h"
#include "tool_common.h"

namespace {

// Latin-1 (the printable ranges, "°" among them) and the few typographic marks that
// texts typed in an editor tend to carry.
std::vector<uint32_t> character_set() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c <= 126; ++c) cps.push_back(c);
  for (uint32_t c = 160; c <= 255; ++c) cps.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u, 0x20ACu}) cps.push_back(c);
  return cps;
}

struct Glyph {
  uint32_t cp;
  int w, h, left, top, advance;
  std::vector<uint8_t> coverage;
  int x = 0, y = 0;
};

}  // namespace

int main(int argc, char** argv) {
  tools::Args args(argc, argv, "mv_fontbake");
  const std::string font_path = args.get("font");
  const int size = std::atoi(args.get("size").c_str());
  if (size < 4 || size > 512) tools::fail(font_path, "font size " + args.get("size") + " is out of range 4..512");

  FT_Library lib;
  if (FT_Init_FreeType(&lib)) tools::fail("mv_fontbake", "FreeType cannot start");
  FT_Face face;
  if (FT_New_Face(lib, font_path.c_str(), 0, &face)) tools::fail(font_path, "not a readable font file");
  if (FT_Set_Pixel_Sizes(face, 0, size)) tools::fail(font_path, "cannot be set to " + std::to_string(size) + " px");

  const int ascent = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0));
  const int descent = static_cast<int>(std::lround(-face->size->metrics.descender / 64.0));
  const int line_height = static_cast<int>(std::lround(face->size->metrics.height / 64.0));

  std::vector<Glyph> glyphs;
  for (uint32_t cp : character_set()) {
    FT_UInt gi = FT_Get_Char_Index(face, cp);
    if (gi == 0 && cp != 32) continue;  // the font lacks it: the text module skips it
    if (FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
      tools::fail(font_path, "glyph U+" + std::to_string(cp) + " cannot be rendered");
    const FT_GlyphSlot s = face->glyph;
    Glyph g;
    g.cp = cp;
    g.w = static_cast<int>(s->bitmap.width);
    g.h = static_cast<int>(s->bitmap.rows);
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.advance = static_cast<int>(std::lround(s->advance.x / 64.0));
    g.coverage.resize(static_cast<size_t>(g.w) * g.h);
    for (int r = 0; r < g.h; ++r)
      for (int c = 0; c < g.w; ++c) g.coverage[r * g.w + c] = s->bitmap.buffer[r * s->bitmap.pitch + c];
    glyphs.push_back(std::move(g));
  }
  // "°" is required by the board's rank texts.
  if (std::none_of(glyphs.begin(), glyphs.end(), [](const Glyph& g) { return g.cp == 0xB0; }))
    tools::fail(font_path, "the font has no degree sign");

  // Shelf packing, tallest first, with a 2-pixel gutter so that filtered drawing never
  // bleeds a neighbour into a glyph.
  const int pad = 2;
  const int page_w = size > 64 ? 2048 : 1024;
  std::vector<Glyph*> order;
  for (auto& g : glyphs) order.push_back(&g);
  std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->h > b->h; });
  int px = pad, py = pad, shelf = 0;
  for (Glyph* g : order) {
    if (px + g->w + pad > page_w) {
      px = pad;
      py += shelf + pad;
      shelf = 0;
    }
    g->x = px;
    g->y = py;
    px += g->w + pad;
    shelf = std::max(shelf, g->h);
  }
  int page_h = 1;
  while (page_h < py + shelf + pad) page_h *= 2;

  mv::Image page;
  page.width = page_w;
  page.height = page_h;
  page.rgba.assign(static_cast<size_t>(page_w) * page_h * 4, 0);
  for (size_t i = 0; i < page.rgba.size(); i += 4) page.rgba[i] = page.rgba[i + 1] = page.rgba[i + 2] = 255;
  nlohmann::json rows = nlohmann::json::array();
  for (const Glyph& g : glyphs) {
    for (int r = 0; r < g.h; ++r)
      for (int c = 0; c < g.w; ++c)
        page.rgba[(static_cast<size_t>(g.y + r) * page_w + g.x + c) * 4 + 3] = g.coverage[r * g.w + c];
    rows.push_back({g.cp, g.x, g.y, g.w, g.h, g.left, ascent - g.top, g.advance});
  }

  nlohmann::json kerning = nlohmann::json::array();
  if (FT_HAS_KERNING(face)) {
    for (const Glyph& a : glyphs)
      for (const Glyph& b : glyphs) {
        FT_Vector k;
        if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a.cp), FT_Get_Char_Index(face, b.cp), FT_KERNING_DEFAULT, &k))
          continue;
        int dx = static_cast<int>(std::lround(k.x / 64.0));
        if (dx != 0) kerning.push_back({a.cp, b.cp, dx});
      }
  }

  nlohmann::json out = {
      {"name", args.get("name")},
      {"source", std::filesystem::path(font_path).filename().string()},
      {"size", size},
      {"line_height", std::max(line_height, ascent + descent)},
      {"ascent", ascent},
      {"page", args.get("page")},
      {"glyphs", rows},
      {"kerning", kerning},
  };
  std::string err;
  std::filesystem::create_directories(std::filesystem::path(args.get("png")).parent_path());
  if (!mv::image_save_png(args.get("png"), page, err)) tools::fail(args.get("png"), err);
  tools::write_json(args.get("json"), out, -1);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return 0;
}
