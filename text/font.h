#pragma once
// Fonts baked into the data folder (a glyph description and a glyph page, see
// docs/data-format.md) and the layout of text in them: line breaks, wrapping at a width,
// measuring. Layouts are cached, so a paragraph drawn every frame is laid out once.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mv::text {

struct Glyph {
  int x = 0, y = 0, w = 0, h = 0;  // rectangle on the page
  int xoff = 0, yoff = 0;          // from the pen (y: the top of the line)
  int advance = 0;
};

struct Font {
  std::string name;
  double size = 0;
  int line_height = 20;
  int ascent = 16;
  std::string page;  // the page picture, relative to the data folder
  int page_w = 0, page_h = 0;
  std::vector<uint8_t> page_pixels;  // RGBA page_w x page_h, for fonts made in code
  std::unordered_map<uint32_t, Glyph> glyphs;
  std::unordered_map<uint64_t, int> kerning;  // (first << 32 | second) -> adjustment
  /// The glyph drawn for a code point: its own, else "?", else nullptr.
  const Glyph* glyph(uint32_t cp) const;
  int kern(uint32_t a, uint32_t b) const;
};

/// Parses a font description (JSON text); false with a message when it is malformed.
bool font_parse(const std::string& json_text, Font& out, std::string& error);

/// The font of a font asset, loaded on first use; nullptr when the asset is missing or its
/// description cannot be read (reported once). Font -1 (none set) uses the data folder's
/// default font (fonts/default.json, a small one baked apart from the assets), else its
/// smallest font.
const Font* font_get(int index);
/// The font asset that `font_get` really uses for `index` (-1 for none or the default
/// font).
int font_resolve(int index);
/// Forgets loaded fonts and cached layouts (the data folder changed).
void fonts_reset();
/// Counts fonts_reset (and other reloads), so holders of Font pointers know to forget them.
unsigned fonts_generation();
/// Registers a font made in code under an asset index (tests).
void font_register(int index, Font f);

/// One glyph placed in a laid-out block: pen position relative to the line's start.
struct PlacedGlyph {
  const Glyph* g;
  float x;
};
struct Line {
  std::vector<PlacedGlyph> glyphs;
  double width = 0;
};
struct Layout {
  std::vector<Line> lines;
  double width = 0;   // the widest line
  double height = 0;  // lines times the separation
  double sep = 0;     // distance between lines
};

/// Lays out `s` in `font` (nullptr: 10 by 20 pixels a character, nothing drawn): lines
/// break at "\r\n", "\n" and "\r"; with `wrap` > 0, also at spaces before a word that
/// would make the line wider than `wrap` (a longer word stays whole on its own line);
/// `sep` < 0 means the font's line height. The result stays valid until the next
/// fonts_reset.
const Layout& layout(const Font* font, const std::string& s, double sep, double wrap);

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> utf8_decode(const std::string& s);

}  // namespace mv::text
