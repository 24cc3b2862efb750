/*
 * Turns font descriptions in JSON into glyph tables, and strings into positioned lines of glyphs.
 * An index goes through font_get, which prefers a registered font and otherwise reads the asset's
 * file once; the resulting Font then goes to layout, which decodes the UTF-8, breaks the lines and
 * caches the result. Fonts, layouts and a generation counter sit in one static store. Layouts
 * point into their fonts' glyph tables, so code that frees fonts must drop the layouts too and
 * raise the generation.
 */
#include "text/font.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "base/assets.h"

namespace mv::text {

// A code point the font lacks is shown as '?'; the result is null only when the font has no '?'
// either.
const Glyph* Font::glyph(uint32_t cp) const {
  if (auto it = glyphs.find(cp); it != glyphs.end()) return &it->second;
  if (auto it = glyphs.find('?'); it != glyphs.end()) return &it->second;
  return nullptr;
}

// The pair is packed into one key, left character in the high 32 bits and right one in the low, so
// "AV" (65, 86) is looked up as 65 * 2^32 + 86 and differs from "VA".
int Font::kern(uint32_t a, uint32_t b) const {
  if (kerning.empty()) return 0;
  auto it = kerning.find((static_cast<uint64_t>(a) << 32) | b);
  return it == kerning.end() ? 0 : it->second;
}

// On false, f may be half filled, so the caller must discard it. A missing "glyphs" array or a
// value of the wrong type throws inside and comes back as an error text.
bool font_parse(const std::string& text, Font& f, std::string& error) {
  try {
    auto j = nlohmann::json::parse(text);
    f.name = j.value("name", std::string());
    f.size = j.value("size", 0.0);
    f.line_height = j.value("line_height", 0);
    f.ascent = j.value("ascent", 0);
    f.page = j.value("page", std::string());
    f.page_w = j.value("page_width", 0);
    f.page_h = j.value("page_height", 0);
    if (f.line_height <= 0) {
      error = "line_height must be positive";
      return false;
    }
    for (const auto& g : j.at("glyphs")) {
      if (!g.is_array() || g.size() != 8) {
        error = "a glyph row needs eight numbers";
        return false;
      }
      // A row is the code point followed by seven integers in the order of Glyph's fields.
      Glyph gl{g[1].get<int>(), g[2].get<int>(), g[3].get<int>(), g[4].get<int>(),
               g[5].get<int>(), g[6].get<int>(), g[7].get<int>()};
      if (gl.w < 0 || gl.h < 0 || gl.x < 0 || gl.y < 0) {
        error = "a glyph has a negative rectangle";
        return false;
      }
      f.glyphs[g[0].get<uint32_t>()] = gl;
    }
    if (auto k = j.find("kerning"); k != j.end()) {
      for (const auto& p : *k) {
        // Unlike a bad glyph row, a kerning row of the wrong shape is skipped and the font still
        // loads.
        if (!p.is_array() || p.size() != 3) continue;
        f.kerning[(p[0].get<uint64_t>() << 32) | p[1].get<uint32_t>()] = p[2].get<int>();
      }
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

namespace {

// The font is compared by address, so an entry must not outlive its Font: a new one allocated at
// the same address would match it.
struct LayoutKey {
  const Font* font;
  std::string s;
  double sep, wrap;
  bool operator==(const LayoutKey& o) const {
    return font == o.font && sep == o.sep && wrap == o.wrap && s == o.s;
  }
};
struct LayoutKeyHash {
  size_t operator()(const LayoutKey& k) const {
    size_t h = std::hash<std::string>()(k.s);
    h ^= std::hash<const void*>()(k.font) + 0x9e3779b9 + (h << 6) + (h >> 2);
    h ^= std::hash<double>()(k.sep) + 0x9e3779b9 + (h << 6) + (h >> 2);
    h ^= std::hash<double>()(k.wrap) + 0x9e3779b9 + (h << 6) + (h >> 2);
    return h;
  }
};

struct Fonts {
  unsigned generation = 1;
  std::string data_dir;
  std::map<int, std::unique_ptr<Font>> loaded;  // nullptr: failed
  std::map<int, std::unique_ptr<Font>> registered;
  std::unique_ptr<Font> default_font;  // fonts/default.json of the data folder, if any
  bool default_tried = false;
  std::unordered_map<LayoutKey, std::unique_ptr<Layout>, LayoutKeyHash> layouts;
};
Fonts& fonts() {
  static Fonts f;
  return f;
}

// Fonts read from the previous data folder are dropped once the folder changes; registered ones
// stay, as they came from no file.
void check_dir() {
  Fonts& f = fonts();
  if (f.data_dir != assets().data_dir) {
    f.loaded.clear();
    f.layouts.clear();
    f.default_font.reset();
    f.default_tried = false;
    f.data_dir = assets().data_dir;
    ++f.generation;
  }
}

// Reads a font description and keeps its page path relative to the data folder; nullptr
// with a message on stderr when it is missing or malformed (`quiet_missing`: a file
// that is not there is no error).
std::unique_ptr<Font> read_font(const std::string& name, const std::string& file, bool quiet_missing) {
  std::string path = assets().data_dir + file;
  std::ifstream in(path, std::ios::binary);
  std::string err;
  std::unique_ptr<Font> font;
  if (!in) {
    if (quiet_missing) return nullptr;
    err = "cannot be opened";
  } else {
    std::stringstream ss;
    ss << in.rdbuf();
    font = std::make_unique<Font>();
    if (!font_parse(ss.str(), *font, err)) font.reset();
  }
  if (!font) std::fprintf(stderr, "marivelle: %s: %s: %s\n", name.c_str(), path.c_str(), err.c_str());
  return font;
}

// The data folder's default font: small, for text drawn while no font is set.
const Font* default_font() {
  Fonts& f = fonts();
  if (!f.default_tried && !assets().data_dir.empty()) {
    // Set before reading, so an absent file is looked for once per folder and not at every draw
    // without a font.
    f.default_tried = true;
    f.default_font = read_font("the default font", "fonts/default.json", true);
  }
  return f.default_font.get();
}

}  // namespace

// For -1 the result is -1 both when the default font exists and when there is no font at all, so
// font_get has to try the default font first.
int font_resolve(int index) {
  check_dir();
  Fonts& f = fonts();
  if (index >= 0 && (f.registered.count(index) || font_asset(index))) return index;
  if (index != -1 || default_font()) return -1;
  // No font set and no default font in the data folder: its smallest font (the lowest
  // index among equals), as the default font is a small one.
  int best = -1;
  double best_size = 0;
  // With size 12 at index 3 and size 10 at indices 5 and 2, index 2 wins.
  auto consider = [&](int i, double size) {
    if (best < 0 || size < best_size || (size == best_size && i < best)) {
      best = i;
      best_size = size;
    }
  };
  for (auto& [i, font] : f.registered) consider(i, font->size);
  auto& v = assets().fonts;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].present) consider(static_cast<int>(i), v[i].size);
  return best;
}

const Font* font_get(int index) {
  check_dir();
  Fonts& f = fonts();
  if (index == -1)
    if (const Font* d = default_font()) return d;
  index = font_resolve(index);
  if (index < 0) return nullptr;
  if (auto r = f.registered.find(index); r != f.registered.end()) return r->second.get();
  if (auto it = f.loaded.find(index); it != f.loaded.end()) return it->second.get();
  const FontAsset* a = font_asset(index);
  std::unique_ptr<Font> font = a ? read_font("font " + std::to_string(index), a->file, false) : nullptr;
  const Font* out = font.get();
  // A failed read is stored as null too, so the file is not opened again and its message is
  // printed once.
  f.loaded[index] = std::move(font);
  return out;
}

void fonts_reset() {
  fonts().default_font.reset();
  fonts().default_tried = false;
  fonts().loaded.clear();
  fonts().registered.clear();
  fonts().layouts.clear();
  ++fonts().generation;
}

unsigned fonts_generation() { return fonts().generation; }

// A font already registered under this index is destroyed here, so pointers to it from font_get
// end with this call.
void font_register(int index, Font font) {
  fonts().registered[index] = std::make_unique<Font>(std::move(font));
  fonts().layouts.clear();
  ++fonts().generation;
}

// A stray, cut-off or broken sequence gives one U+FFFD and skips a single byte, so decoding picks
// up again at the next valid character. The bytes C3 A8 give 3 * 64 + 40 = 0xE8, "è".
std::vector<uint32_t> utf8_decode(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = s[i];
    uint32_t cp;
    int len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { out.push_back(0xFFFD); ++i; continue; }
    if (i + len > n) { out.push_back(0xFFFD); ++i; continue; }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char d = s[i + k];
      if ((d & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += len;
  }
  return out;
}

namespace {

// Since glyph falls back to '?', the space rule applies only to fonts with neither a space nor a
// '?'; a size of 12 then gives 3 pixels.
double advance_of(const Font* f, uint32_t cp) {
  if (!f) return 10;
  if (const Glyph* g = f->glyph(cp)) return g->advance;
  if (cp == ' ') return f->size > 0 ? f->size / 4 : f->line_height / 4.0;
  return 0;
}

void build(const Font* font, const std::string& s, double sep, double wrap, Layout& out) {
  out.sep = sep >= 0 ? sep : (font ? font->line_height : 20);
  std::vector<uint32_t> cps = utf8_decode(s);
  // Paragraphs between line breaks.
  std::vector<std::vector<uint32_t>> paras(1);
  for (size_t i = 0; i < cps.size(); ++i) {
    uint32_t c = cps[i];
    if (c == '\r' || c == '\n') {
      // "\r\n" counts as one break.
      if (c == '\r' && i + 1 < cps.size() && cps[i + 1] == '\n') ++i;
      paras.emplace_back();
    } else {
      paras.back().push_back(c);
    }
  }
  // Kerning starts at the second character of the range, so none is carried over from the line
  // before. A character without a glyph still moves the pen.
  auto place = [&](const std::vector<uint32_t>& cs, size_t from, size_t to) {
    Line line;
    double pen = 0;
    for (size_t i = from; i < to; ++i) {
      if (i > from && font) pen += font->kern(cs[i - 1], cs[i]);
      const Glyph* g = font ? font->glyph(cs[i]) : nullptr;
      if (g) line.glyphs.push_back({g, static_cast<float>(pen)});
      pen += advance_of(font, cs[i]);
    }
    line.width = pen;
    out.lines.push_back(std::move(line));
  };
  // Must add up exactly as place does, or lines would be broken at a width other than the one they
  // get.
  auto width_of = [&](const std::vector<uint32_t>& cs, size_t from, size_t to) {
    double pen = 0;
    for (size_t i = from; i < to; ++i) {
      if (i > from && font) pen += font->kern(cs[i - 1], cs[i]);
      pen += advance_of(font, cs[i]);
    }
    return pen;
  };
  for (const auto& p : paras) {
    if (wrap <= 0) {
      place(p, 0, p.size());
      continue;
    }
    size_t start = 0;  // start of the current line
    size_t i = 0;
    size_t end = 0;    // end of the last word that fits
    bool any = false;
    while (i <= p.size()) {
      // The next word: [ws, we).
      size_t ws = i;
      while (ws < p.size() && p[ws] == ' ') ++ws;
      if (ws >= p.size()) break;
      size_t we = ws;
      while (we < p.size() && p[we] != ' ') ++we;
      // With no font (10 per character) and wrap 50, "aa bb cc" keeps "aa bb", which is exactly
      // 50, and moves "cc" down, dropping the space between. A word wider than wrap is not split
      // but gets a line of its own.
      if (any && width_of(p, start, we) > wrap) {
        place(p, start, end);
        start = ws;
      }
      any = true;
      end = we;
      i = we;
    }
    // A paragraph that is empty or only spaces still takes up a line.
    if (!any) place(p, 0, 0);
    else place(p, start, end);
  }
  for (auto& l : out.lines) out.width = std::max(out.width, l.width);
  out.height = out.sep * out.lines.size();
}

}  // namespace

// The reference lasts until the cache is cleared, which a later call may do once it holds more
// than 4096 entries, so use it before asking for another layout.
const Layout& layout(const Font* font, const std::string& s, double sep, double wrap) {
  Fonts& f = fonts();
  if (f.layouts.size() > 4096) f.layouts.clear();
  LayoutKey key{font, s, sep, wrap};
  auto it = f.layouts.find(key);
  if (it != f.layouts.end()) return *it->second;
  auto l = std::make_unique<Layout>();
  build(font, s, sep, wrap, *l);
  // Taken before the move below empties l; the Layout itself stays at its heap address.
  const Layout& ref = *l;
  f.layouts.emplace(std::move(key), std::move(l));
  return ref;
}

}  // namespace mv::text
