// Sprites: their frames as textures (laid out on shared pages, so that many sprites draw
// in one batch; a frame is decoded and uploaded into a sheet, a texture of a page's size,
// when it is first drawn, and let go again when textures pass their budget), the sprite
// drawing built-ins, and sprites made at run time.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include <malloc.h>

#include "base/assets.h"
#include "base/room.h"
#include "gfx/frame.h"
#include "gfx/internal.h"
#include "io/files.h"
#include "io/image.h"

namespace mv {
namespace gfx {

namespace {

constexpr int kPageSize = 2048;
constexpr int kPad = 2;            // pixels between packed frames, filled with their edges
constexpr int kPackLimit = 1024;   // larger frames get a texture of their own
constexpr int kStripRows = 128;    // rows of a large frame read and uploaded at a time
constexpr int kFoldSide = 1024;    // a sheet's least side
constexpr double kPi = 3.14159265358979323846;

// Past this many bytes of sprite textures, pages and large frames not drawn for a while
// are let go (and decoded again if they are drawn again). The board draws from 25 MB of
// them; a room that draws more keeps what it draws, and lets the rest go.
constexpr size_t kTextureBudget = size_t{48} << 20;
constexpr long kIdleFrames = 120;  // two seconds
constexpr long kPlaceIdleFrames = 30;  // for a frame's place on a sheet, past the budget

// Where a frame's pixels live before and after they are uploaded.
struct Slot {
  enum State { waiting, ready, failed } state = waiting;
  int page = -1;  // its page, or -1 for a texture of its own
  int sheet = -1; // the sheet that holds it, once uploaded
  int x = 0, y = 0;
  long used = 0;  // the frame it was last drawn or uploaded in
};

struct SpriteTex {
  bool loaded = false;
  std::vector<FrameTex> frames;
  std::vector<Slot> slots;
};

// Where frames sit: the layout is fixed once for every sprite (tallest first), and a
// frame keeps its place on its page whichever texture it is uploaded into, so that its
// texture coordinates, and so its picture, never depend on what was drawn before.
struct Page {
  std::vector<std::pair<int, int>> items;  // (sprite, frame)
};

// A texture that frames are uploaded into. The frames that a room draws, from any page,
// share sheets wherever their places (padding included) do not overlap, so a room that
// draws a few frames of many pages holds a few sheets, not those pages. A sheet is a
// quarter of a page (or half, for a place wider or taller than that) folded over the page:
// its coordinates wrap around, and the page's texel (x, y) lies at (x mod w, y mod h), so
// that a frame keeps its page's texture coordinates scaled by a power of two, which
// samples the same texels with the same weights; two frames share it where their places
// do not meet once folded. A frame drawn through a shader or with repeating texture
// coordinates may be sampled beyond its padding, so it is drawn from a sheet of a page's
// size that holds its whole page, as laid out, and nothing else.
struct Sheet {
  int tex = 0;    // 0: a free entry
  int page = -1;  // the page it holds whole, or -1
  int w = kPageSize, h = kPageSize;  // its texture's size
  std::vector<std::array<int, 4>> rects;   // places taken: x0, y0, x1, y1
  std::vector<std::pair<int, int>> items;  // (sprite, frame)
  long used = 0;
};

struct Cache {
  std::string data_dir;
  bool packed = false;  // laid out
  std::vector<SpriteTex> sprites;
  std::vector<Page> pages;
  std::vector<Sheet> sheets;
  std::map<std::pair<int, int>, int> own; // (sprite, frame) -> texture of its own
  std::set<int> reported;                 // sprites whose files failed, reported once
  long frame = 0;                         // frames drawn
  int room = -1;                          // the room in play, and the frame it began in
  long room_start = 0;
  size_t bytes = 0;                       // held in pages and frames' own textures
  bool settled = false;                   // the last rooms' textures let go in this room
};

bool is_page(const Cache& c, int tex) {
  return tex && std::any_of(c.sheets.begin(), c.sheets.end(), [&](const Sheet& p) { return p.tex == tex; });
}

Cache& cache() {
  static Cache c;
  return c;
}

// Pixels of sprites made at run time (sprite_add, sprite_create_from_surface).
std::map<int, std::vector<Image>>& dynamic_images() {
  static std::map<int, std::vector<Image>> m;
  return m;
}

// Texture handles given out by sprite_get_texture.
std::vector<std::pair<int, int>>& handles() {
  static std::vector<std::pair<int, int>> h;
  return h;
}

void report(int spr, const std::string& what) {
  if (cache().reported.insert(spr).second)
    std::fprintf(stderr, "marivelle: sprite %d: %s\n", spr, what.c_str());
}

// A frame's pixels: a sprite made while running gives its own, kept by it; another's are
// read from its file into `scratch`. Null where the frame has none.
const Image* frame_pixels(int spr, int frame, Image& scratch) {
  const SpriteAsset* a = sprite_asset(spr);
  if (!a || frame < 0) return nullptr;
  if (a->dynamic) {
    auto d = dynamic_images().find(spr);
    if (d != dynamic_images().end())
      return frame < static_cast<int>(d->second.size()) ? &d->second[frame] : nullptr;
  }
  if (frame >= static_cast<int>(a->frames.size()) || a->frames[frame].empty()) return nullptr;
  std::string err;
  if (!image_load(assets().data_dir + a->frames[frame], scratch, err)) {
    report(spr, a->frames[frame] + ": " + err);
    return nullptr;
  }
  return &scratch;
}

bool frame_image(int spr, int frame, Image& out) {
  const Image* p = frame_pixels(spr, frame, out);
  if (p && p != &out) out = *p;
  return p != nullptr;
}

void check_data_dir() {
  Cache& c = cache();
  if (c.data_dir != assets().data_dir) {
    sprite_textures_reset();
    c.data_dir = assets().data_dir;
  }
}

int upload_own(const Image& img) {
  return backend().texture_create(img.width, img.height, img.rgba.data(), false);
}

void load_single(int spr) {
  Cache& c = cache();
  if (spr >= static_cast<int>(c.sprites.size())) c.sprites.resize(spr + 1);
  SpriteTex& t = c.sprites[spr];
  t.loaded = true;
  t.frames.clear();
  t.slots.clear();
  int n = static_cast<int>(sprite_get_number(spr));
  for (int f = 0; f < n; ++f) {
    FrameTex ft;
    Slot sl;
    sl.state = Slot::failed;
    Image img;
    if (frame_image(spr, f, img)) {
      ft.tex = upload_own(img);
      ft.w = img.width;
      ft.h = img.height;
      sl.state = Slot::ready;
    }
    t.frames.push_back(ft);
    t.slots.push_back(sl);
  }
}

}  // namespace

void sprite_textures_reset() {
  Cache& c = cache();
  if (drawing()) {
    for (const Sheet& p : c.sheets)
      if (p.tex) backend().texture_delete(p.tex);
    for (auto& s : c.sprites)
      for (auto& f : s.frames)
        if (f.tex && !is_page(c, f.tex)) backend().texture_delete(f.tex);
    for (auto& [k, t] : c.own) backend().texture_delete(t);
  }
  c = Cache{};
}

namespace {

// The size of a frame's picture without decoding it where the file allows.
bool frame_size(int spr, int frame, int& w, int& h) {
  const SpriteAsset* a = sprite_asset(spr);
  auto d = dynamic_images().find(spr);
  if (a && a->dynamic && d != dynamic_images().end()) {
    if (frame < 0 || frame >= static_cast<int>(d->second.size())) return false;
    w = d->second[frame].width;
    h = d->second[frame].height;
    return true;
  }
  if (!a || frame < 0 || frame >= static_cast<int>(a->frames.size()) || a->frames[frame].empty()) return false;
  if (image_size(assets().data_dir + a->frames[frame], w, h)) return true;
  Image img;  // not a picture: decoding says why, once
  frame_image(spr, frame, img);
  return false;
}

// Whether a page's item is still that frame (a sprite made at run time may have been
// deleted, and its number given to another, since the page was laid out).
bool on_page(const Cache& c, int index, int spr, int f) {
  return spr < static_cast<int>(c.sprites.size()) && f < static_cast<int>(c.sprites[spr].slots.size()) &&
         c.sprites[spr].slots[f].page == index;
}

void let_go(size_t room_for);
void follow_room();

// Whether a sheet's item is still that frame, held there.
bool on_sheet(const Cache& c, int index, int spr, int f) {
  return spr < static_cast<int>(c.sprites.size()) && f < static_cast<int>(c.sprites[spr].slots.size()) &&
         c.sprites[spr].slots[f].sheet == index;
}

// The place a frame takes on its page: the frame and its padding, cut to the page (frames
// sit at least kPad from its edges).
std::array<int, 4> place_of(const Slot& sl, const FrameTex& ft) {
  return {std::max(0, sl.x - kPad), std::max(0, sl.y - kPad), std::min(kPageSize, sl.x + ft.w + kPad),
          std::min(kPageSize, sl.y + ft.h + kPad)};
}

// Whether spans [a0, a1) and [b0, b1), neither longer than n, meet once folded onto n.
bool spans_meet(int a0, int a1, int b0, int b1, int n) {
  const int d = ((b0 - a0) % n + n) % n;  // where b starts, from a's start
  return d < a1 - a0 || d + (b1 - b0) > n;
}

// Whether two places meet on a sheet.
bool overlap(const Sheet& sh, const std::array<int, 4>& r, const std::array<int, 4>& o) {
  return spans_meet(r[0], r[2], o[0], o[2], sh.w) && spans_meet(r[1], r[3], o[1], o[3], sh.h);
}

bool fits(const Sheet& sh, const std::array<int, 4>& r) {
  return r[2] - r[0] <= sh.w && r[3] - r[1] <= sh.h &&
         std::none_of(sh.rects.begin(), sh.rects.end(), [&](const std::array<int, 4>& o) { return overlap(sh, r, o); });
}

// The side of a sheet for a place's side: the least power of two that holds it.
int fold_side(int n) {
  int side = kFoldSide;
  while (side < n && side < kPageSize) side *= 2;
  return side;
}

// A new sheet's index, or -1 when no texture can be made: of a page's size holding `page`
// whole, or (page -1) folded, w x h.
int new_sheet(int page, int w = kPageSize, int h = kPageSize) {
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  let_go(bytes);
  Cache& c = cache();
  const int tex = page >= 0 ? backend().texture_create_blank(w, h) : backend().texture_create_wrapping(w, h);
  if (!tex) return -1;
  c.bytes += bytes;
  auto free = std::find_if(c.sheets.begin(), c.sheets.end(), [](const Sheet& s) { return s.tex == 0; });
  if (free == c.sheets.end()) free = c.sheets.insert(free, Sheet{});
  *free = Sheet{};
  free->tex = tex;
  free->page = page;
  free->w = w;
  free->h = h;
  free->used = c.frame;
  return static_cast<int>(free - c.sheets.begin());
}

// Uploads a frame into a sheet at its place, its edges repeated into the padding about it.
// The texels between frames are never sampled by plain drawing and never written.
void upload_item(int index, int spr, int f) {
  Cache& c = cache();
  Slot& sl = c.sprites[spr].slots[f];
  FrameTex& ft = c.sprites[spr].frames[f];
  Image img;
  if (!frame_image(spr, f, img) || img.width != ft.w || img.height != ft.h) {
    sl.state = Slot::failed;
    return;
  }
  Sheet& sh = c.sheets[index];
  const auto [x0, y0, x1, y1] = place_of(sl, ft);
  // The place in page texels [px0, px1) x [py0, py1), within one fold of the sheet.
  const auto put = [&](int px0, int py0, int px1, int py1) {
    std::vector<uint8_t> padded(static_cast<size_t>(px1 - px0) * (py1 - py0) * 4);
    for (int yy = py0; yy < py1; ++yy) {
      const int iy = std::clamp(yy - sl.y, 0, img.height - 1);
      for (int xx = px0; xx < px1; ++xx) {
        const int ix = std::clamp(xx - sl.x, 0, img.width - 1);
        std::memcpy(&padded[(static_cast<size_t>(yy - py0) * (px1 - px0) + (xx - px0)) * 4],
                    &img.rgba[(static_cast<size_t>(iy) * img.width + ix) * 4], 4);
      }
    }
    backend().texture_update(sh.tex, px0 % sh.w, py0 % sh.h, px1 - px0, py1 - py0, padded.data());
  };
  // A place that crosses a fold's edge goes in up to four parts.
  const int xm = std::min(x1, (x0 / sh.w + 1) * sh.w), ym = std::min(y1, (y0 / sh.h + 1) * sh.h);
  put(x0, y0, xm, ym);
  if (xm < x1) put(xm, y0, x1, ym);
  if (ym < y1) put(x0, ym, xm, y1);
  if (xm < x1 && ym < y1) put(xm, ym, x1, y1);
  sh.rects.push_back({x0, y0, x1, y1});
  sh.items.emplace_back(spr, f);
  ft.tex = sh.tex;
  ft.u0 = double(sl.x) / sh.w;
  ft.v0 = double(sl.y) / sh.h;
  ft.u1 = double(sl.x + ft.w) / sh.w;
  ft.v1 = double(sl.y + ft.h) / sh.h;
  sl.sheet = index;
  sl.state = Slot::ready;
  sl.used = c.frame;
}

// Uploads a page whole into a sheet of its own (frames held elsewhere move there).
void upload_whole_page(int page) {
  Cache& c = cache();
  const int index = new_sheet(page);
  for (auto [spr, f] : c.pages[page].items) {
    if (!on_page(c, page, spr, f) || c.sprites[spr].slots[f].state == Slot::failed) continue;
    if (index < 0) {
      c.sprites[spr].slots[f].state = Slot::failed;
      continue;
    }
    upload_item(index, spr, f);
  }
}

// Not drawn in this room, or not for `frames` frames.
bool idle_since(const Cache& c, long used, long frames = kIdleFrames) {
  return used < c.room_start || used < c.frame - frames;
}

// Past the budget, a frame that fits no sheet takes its place in one where the frames there
// (padding included) have not been drawn in this room or for half a second: a sheet that the room in play
// draws from first, then the one with the fewest such frames. They are decoded again when
// next drawn. The sheet's index, or -1 when none has such a place.
int free_place(const std::array<int, 4>& r) {
  Cache& c = cache();
  int best = -1;
  std::pair<bool, size_t> best_rank;
  for (size_t i = 0; i < c.sheets.size(); ++i) {
    const Sheet& sh = c.sheets[i];
    if (!sh.tex || sh.page >= 0 || r[2] - r[0] > sh.w || r[3] - r[1] > sh.h) continue;
    bool ok = true;
    size_t evicted = 0;
    for (size_t k = 0; k < sh.rects.size() && ok; ++k) {
      if (!overlap(sh, r, sh.rects[k])) continue;
      const auto [spr, f] = sh.items[k];
      if (!on_sheet(c, static_cast<int>(i), spr, f)) continue;  // a place left by a frame moved away
      const long used = c.sprites[spr].slots[f].used;
      ok = idle_since(c, used, kPlaceIdleFrames);
      ++evicted;
    }
    const std::pair<bool, size_t> rank{sh.used < c.room_start, evicted};
    if (ok && (best < 0 || rank < best_rank)) best = static_cast<int>(i), best_rank = rank;
  }
  if (best < 0) return -1;
  Sheet& sh = c.sheets[best];
  for (size_t k = sh.rects.size(); k-- > 0;) {
    if (!overlap(sh, r, sh.rects[k])) continue;
    const auto [spr, f] = sh.items[k];
    if (on_sheet(c, best, spr, f)) {
      Slot& sl = c.sprites[spr].slots[f];
      c.sprites[spr].frames[f].tex = 0;
      sl.sheet = -1;
      if (sl.state == Slot::ready) sl.state = Slot::waiting;
    }
    sh.rects.erase(sh.rects.begin() + static_cast<long>(k));
    sh.items.erase(sh.items.begin() + static_cast<long>(k));
  }
  return best;
}

// Uploads a frame, and its sprite's other frames that wait, into a sheet where their places
// are free: one that the room in play draws from first, then any other, else a new one.
void upload_into_sheet(int spr, int frame) {
  follow_room();
  Cache& c = cache();
  SpriteTex& t = c.sprites[spr];
  std::vector<int> frames{frame};
  for (int f = 0; f < static_cast<int>(t.slots.size()); ++f)
    if (f != frame && t.slots[f].page >= 0 && t.slots[f].state == Slot::waiting) frames.push_back(f);
  int index = -1;
  for (int f : frames) {
    const auto r = place_of(t.slots[f], t.frames[f]);
    if (index < 0 || !fits(c.sheets[index], r)) {
      if (f != frame) continue;  // the others wait for their own first drawing
      for (int pass = 0; pass < 2 && index < 0; ++pass)
        for (size_t i = 0; i < c.sheets.size() && index < 0; ++i) {
          const Sheet& sh = c.sheets[i];
          if (sh.tex && sh.page < 0 && (pass || sh.used >= c.room_start) && fits(sh, r)) index = static_cast<int>(i);
        }
      const int w = fold_side(r[2] - r[0]), h = fold_side(r[3] - r[1]);
      if (index < 0 && c.bytes + static_cast<size_t>(w) * h * 4 > kTextureBudget) index = free_place(r);
      if (index < 0) index = new_sheet(-1, w, h);
      if (index < 0) {
        t.slots[f].state = Slot::failed;
        return;
      }
    }
    upload_item(index, spr, f);
  }
}

void upload_frame(int spr, int f) {
  Cache& c = cache();
  Slot& sl = c.sprites[spr].slots[f];
  FrameTex& ft = c.sprites[spr].frames[f];
  sl.state = Slot::failed;
  const SpriteAsset* a = sprite_asset(spr);
  if (!a || a->dynamic) {
    Image img;
    if (!frame_image(spr, f, img)) return;
    let_go(img.rgba.size());
    ft.tex = upload_own(img);
    ft.w = img.width;
    ft.h = img.height;
  } else {
    // From the file in strips of rows into its texture: the whole picture (30 MB for the
    // coast's backdrop) is never held beside the texture made from it.
    if (f >= static_cast<int>(a->frames.size()) || a->frames[f].empty()) return;
    std::string err;
    int tex = 0;
    const auto made = [&](int w, int h) {
      let_go(static_cast<size_t>(w) * h * 4);
      tex = backend().texture_create_in_strips(w, h);
      ft.w = w;
      ft.h = h;
      return tex != 0;
    };
    const auto strip = [&](int y, int n, const uint8_t* rgba) {
      backend().texture_update(tex, 0, y, ft.w, n, rgba);
      return true;
    };
    if (!image_load_strips(assets().data_dir + a->frames[f], kStripRows, made, strip, err)) {
      if (tex) backend().texture_delete(tex);  // nothing drawn of a picture read in part
      if (!err.empty()) report(spr, a->frames[f] + ": " + err);
      return;
    }
    ft.tex = tex;
  }
  if (!ft.tex) return;
  sl.state = Slot::ready;
  c.bytes += static_cast<size_t>(ft.w) * ft.h * 4;
}

}  // namespace

void sprite_textures_load() {
  check_data_dir();
  Cache& c = cache();
  if (c.packed || !drawing()) return;
  c.packed = true;
  auto& sprites = assets().sprites;
  c.sprites.resize(sprites.size());
  // Every frame gets its place now, from the sizes in the files' headers; pixels are
  // decoded only for the pages that are drawn.
  struct Item { int spr, frame, w, h; };
  std::vector<Item> items;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const SpriteAsset& a = sprites[i];
    if (!a.present || c.sprites[i].loaded) continue;
    SpriteTex& t = c.sprites[i];
    t.loaded = true;
    t.frames.assign(a.frames.size(), FrameTex{});
    t.slots.assign(a.frames.size(), Slot{});
    for (size_t f = 0; f < a.frames.size(); ++f) {
      Item it{static_cast<int>(i), static_cast<int>(f), 0, 0};
      if (!frame_size(it.spr, it.frame, it.w, it.h)) {
        t.slots[f].state = Slot::failed;
        continue;
      }
      if (it.w > kPackLimit || it.h > kPackLimit) continue;  // a texture of its own, when drawn
      items.push_back(it);
    }
  }
  // Shelf packing, tallest first.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.h > b.h; });
  int px = kPad, py = kPad, shelf = 0;
  Page page;
  auto finish_page = [&]() {
    if (page.items.empty()) return;
    c.pages.push_back(std::move(page));
    page = Page{};
  };
  for (const Item& it : items) {
    if (px + it.w + kPad > kPageSize) {
      px = kPad;
      py += shelf + 2 * kPad;
      shelf = 0;
    }
    if (py + it.h + kPad > kPageSize) {
      finish_page();
      px = py = kPad;
      shelf = 0;
    }
    FrameTex& ft = c.sprites[it.spr].frames[it.frame];
    Slot& sl = c.sprites[it.spr].slots[it.frame];
    ft.w = it.w;
    ft.h = it.h;
    ft.u0 = double(px) / kPageSize;
    ft.v0 = double(py) / kPageSize;
    ft.u1 = double(px + it.w) / kPageSize;
    ft.v1 = double(py + it.h) / kPageSize;
    sl.page = static_cast<int>(c.pages.size());
    sl.x = px;
    sl.y = py;
    page.items.emplace_back(it.spr, it.frame);
    px += it.w + 2 * kPad;
    shelf = std::max(shelf, it.h);
  }
  finish_page();
}

namespace {

// Notes a change of the room in play. A room's start draws into its surfaces before its
// first frame begins, so uploads check it too: what the room before drew is then let go
// first, before the new room's textures are added to it.
void follow_room() {
  Cache& c = cache();
  const RoomDef* scene_room = gfx_scene().room;
  const int room = scene_room ? scene_room->index : -1;
  if (room == c.room) return;
  c.room = room;
  c.room_start = ++c.frame;  // what was drawn before, in this frame too, was the last room's
  c.settled = false;
  // The room before freed its instances, surfaces and pictures: the C library keeps the
  // free pages between the blocks still in use (10 MB and more after the coast) unless told.
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// Lets go of a large frame's texture of its own; it is decoded again when next drawn.
void release_own(int spr, int f) {
  Cache& c = cache();
  FrameTex& ft = c.sprites[spr].frames[f];
  backend().texture_delete(ft.tex);
  c.bytes -= static_cast<size_t>(ft.w) * ft.h * 4;
  ft.tex = 0;
  c.sprites[spr].slots[f].state = Slot::waiting;
}

// Lets go of pages and large frames that the room in play has not drawn, or that nothing
// has drawn for a while, oldest first, until `room_for` more bytes fit in the budget.
void let_go(size_t room_for) {
  Cache& c = cache();
  follow_room();
  // Two seconds into a room, what it has not drawn goes even within the budget: the room
  // before's sheets would otherwise stay as long as the budget is not reached.
  const bool settle = !c.settled && c.frame - c.room_start > kIdleFrames;
  if ((c.bytes + room_for <= kTextureBudget && !settle) || !drawing()) return;
  c.settled = c.settled || settle;
  auto idle = [&](long used) { return idle_since(c, used); };
  struct Held { long used; int page, spr, frame; };
  std::vector<Held> held;
  for (size_t i = 0; i < c.sheets.size(); ++i)
    if (c.sheets[i].tex && idle(c.sheets[i].used)) held.push_back({c.sheets[i].used, int(i), -1, -1});
  for (size_t s = 0; s < c.sprites.size(); ++s)
    for (size_t f = 0; f < c.sprites[s].slots.size(); ++f) {
      const Slot& sl = c.sprites[s].slots[f];
      if (sl.page < 0 && sl.state == Slot::ready && c.sprites[s].frames[f].tex && idle(sl.used) &&
          !assets().sprites[s].dynamic)
        held.push_back({sl.used, -1, int(s), int(f)});
    }
  // What the rooms before drew goes first, their large frames (the coast's backdrop, 30 MB)
  // before their sheets, so that a new room's first uploads do not come on top of them;
  // then, oldest first, what this room has not drawn for a while.
  std::sort(held.begin(), held.end(), [&](const Held& a, const Held& b) {
    const auto rank = [&](const Held& h) { return std::make_tuple(h.used >= c.room_start, h.page >= 0, h.used); };
    return rank(a) < rank(b);
  });
  for (const Held& i : held) {
    if (c.bytes + room_for <= kTextureBudget && !(settle && i.used < c.room_start)) break;
    if (i.page >= 0) {
      Sheet& sh = c.sheets[i.page];
      backend().texture_delete(sh.tex);
      c.bytes -= static_cast<size_t>(sh.w) * sh.h * 4;
      for (auto [spr, f] : sh.items) {
        if (!on_sheet(c, i.page, spr, f)) continue;
        Slot& sl = c.sprites[spr].slots[f];
        c.sprites[spr].frames[f].tex = 0;
        sl.sheet = -1;
        if (sl.state == Slot::ready) sl.state = Slot::waiting;
      }
      sh = Sheet{};
    } else {
      release_own(i.spr, i.frame);
    }
  }
}

}  // namespace

void sprite_textures_trim() {
  ++cache().frame;
  let_go(0);
}

size_t sprite_texture_bytes() { return cache().bytes; }

const FrameTex* sprite_frame_tex(int spr, int frame) {
  if (!drawing() || !sprite_asset(spr)) return nullptr;
  check_data_dir();
  Cache& c = cache();
  if (!c.packed) sprite_textures_load();
  if (spr >= static_cast<int>(c.sprites.size()) || !c.sprites[spr].loaded) load_single(spr);
  SpriteTex& t = c.sprites[spr];
  if (frame < 0 || frame >= static_cast<int>(t.frames.size())) return nullptr;
  Slot& sl = t.slots[frame];
  if (sl.page >= 0) {
    const bool whole = st().shader >= 0 || st().texrepeat;
    if (sl.state == Slot::waiting) {
      if (whole) upload_whole_page(sl.page);
      else upload_into_sheet(spr, frame);
    } else if (whole && sl.state == Slot::ready && c.sheets[sl.sheet].page != sl.page) {
      upload_whole_page(sl.page);
    }
    if (sl.sheet >= 0) c.sheets[sl.sheet].used = sl.used = c.frame;
  } else {
    if (sl.state == Slot::waiting) upload_frame(spr, frame);
    sl.used = c.frame;
  }
  const FrameTex& f = t.frames[frame];
  return f.tex ? &f : nullptr;
}

int sprite_frame_own_texture(int spr, int frame) {
  if (!drawing() || !sprite_asset(spr)) return 0;
  check_data_dir();
  Cache& c = cache();
  auto key = std::make_pair(spr, frame);
  if (auto it = c.own.find(key); it != c.own.end()) return it->second;
  // Frames that already have a texture of their own are used as they are.
  if (const FrameTex* f = sprite_frame_tex(spr, frame); f && f->u0 == 0 && f->v0 == 0 && f->u1 == 1 && f->v1 == 1)
    return f->tex;
  Image img;
  if (!frame_image(spr, frame, img)) return 0;
  int tex = upload_own(img);
  c.own[key] = tex;
  return tex;
}

int texture_handle_resolve(int handle) {
  auto& h = handles();
  if (handle < 1 || handle > static_cast<int>(h.size())) return 0;
  auto [spr, frame] = h[handle - 1];
  return sprite_frame_own_texture(spr, frame);
}

namespace {

void forget_sprite_textures(int spr) {
  Cache& c = cache();
  if (spr < static_cast<int>(c.sprites.size())) {
    for (auto& f : c.sprites[spr].frames)
      if (f.tex && drawing() && !is_page(c, f.tex)) backend().texture_delete(f.tex);
    c.sprites[spr] = SpriteTex{};
  }
  for (auto it = c.own.begin(); it != c.own.end();) {
    if (it->first.first == spr) {
      if (drawing()) backend().texture_delete(it->second);
      it = c.own.erase(it);
    } else {
      ++it;
    }
  }
}

int frame_of(int spr, double sub) {
  int n = static_cast<int>(sprite_get_number(spr));
  if (n <= 0) return -1;
  double f = std::floor(sub);
  if (!std::isfinite(f)) return 0;
  long k = static_cast<long>(std::fmod(f, n));
  if (k < 0) k += n;
  return static_cast<int>(k);
}

// A sprite frame: the local rectangle (lx0, ly0)-(lx1, ly1) in sprite pixels relative to
// the origin, the texture part (fu0, fv0)-(fu1, fv1) as fractions of the frame, placed at
// (x, y), scaled and rotated.
void sprite_quad(int spr, double sub, double lx0, double ly0, double lx1, double ly1, double fu0,
                 double fv0, double fu1, double fv1, double x, double y, double xs, double ys,
                 double rot, uint32_t col) {
  // Scaled to nothing, it covers no pixel: its frame is neither decoded nor given a sheet
  // for it (an icon that grows in from zero would make its sheet in the first frame).
  if (xs == 0 || ys == 0) return;
  int frame = frame_of(spr, sub);
  if (frame < 0) return;
  const FrameTex* ft = sprite_frame_tex(spr, frame);
  if (!ft) return;
  double c = std::cos(rot * kPi / 180), s = std::sin(rot * kPi / 180);
  auto at = [&](double lx, double ly, double* out) {
    lx *= xs;
    ly *= ys;
    out[0] = x + lx * c + ly * s;
    out[1] = y - lx * s + ly * c;
  };
  double p[8];
  at(lx0, ly0, p);
  at(lx1, ly0, p + 2);
  at(lx1, ly1, p + 4);
  at(lx0, ly1, p + 6);
  double du = ft->u1 - ft->u0, dv = ft->v1 - ft->v0;
  tex_quad(ft->tex, p, ft->u0 + du * fu0, ft->v0 + dv * fv0, ft->u0 + du * fu1, ft->v0 + dv * fv1, col);
}

void sprite_full(int spr, double sub, double x, double y, double xs, double ys, double rot, uint32_t col) {
  const SpriteAsset* a = sprite_asset(spr);
  if (!a) return;
  double ox = a->xorigin, oy = a->yorigin;
  sprite_quad(spr, sub, -ox, -oy, a->width - ox, a->height - oy, 0, 0, 1, 1, x, y, xs, ys, rot, col);
}

void sprite_stretched(int spr, double sub, double x, double y, double w, double h, uint32_t col) {
  const SpriteAsset* a = sprite_asset(spr);
  if (!a || a->width <= 0 || a->height <= 0) return;
  sprite_quad(spr, sub, 0, 0, a->width, a->height, 0, 0, 1, 1, x, y, w / a->width, h / a->height, 0, col);
}

void sprite_part(int spr, double sub, double left, double top, double w, double h, double x, double y,
                 double xs, double ys, uint32_t col) {
  const SpriteAsset* a = sprite_asset(spr);
  if (!a || a->width <= 0 || a->height <= 0) return;
  // Only the part inside the sprite is drawn; the picture keeps its place.
  double l = std::max(0.0, left), t = std::max(0.0, top);
  double r = std::min<double>(a->width, left + w), b = std::min<double>(a->height, top + h);
  if (r <= l || b <= t) return;
  sprite_quad(spr, sub, l - left, t - top, r - left, b - top, l / a->width, t / a->height,
              r / a->width, b / a->height, x, y, xs, ys, 0, col);
}

Image blank_image(int w, int h) {
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  return img;
}

// Makes the pixels of the bottom-left pixel's colour transparent.
void remove_background(Image& img) {
  if (img.width <= 0 || img.height <= 0) return;
  const uint8_t* k = &img.rgba[(static_cast<size_t>(img.height - 1) * img.width) * 4];
  uint8_t key[3] = {k[0], k[1], k[2]};
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    if (img.rgba[i] == key[0] && img.rgba[i + 1] == key[1] && img.rgba[i + 2] == key[2]) img.rgba[i + 3] = 0;
}

int add_dynamic(std::vector<Image> frames, int xo, int yo) {
  SpriteAsset s;
  s.name = "__dynamic_sprite";
  s.width = frames[0].width;
  s.height = frames[0].height;
  s.xorigin = xo;
  s.yorigin = yo;
  s.frames.assign(frames.size(), "");
  s.bbox_right = s.width - 1;
  s.bbox_bottom = s.height - 1;
  int id = add_sprite_asset(std::move(s));
  forget_sprite_textures(id);
  dynamic_images()[id] = std::move(frames);
  return id;
}

}  // namespace
}  // namespace gfx

using namespace gfx;

void draw_sprite(int spr, double sub, double x, double y) {
  record_sprite(spr, sub, x, y, 1, 1, 0, c_white, st().alpha);
  if (drawing()) sprite_full(spr, sub, x, y, 1, 1, 0, rgba(c_white, st().alpha));
}
void draw_sprite_ext(int spr, double sub, double x, double y, double xs, double ys, double rot,
                     int col, double alpha) {
  record_sprite(spr, sub, x, y, xs, ys, rot, col, alpha);
  if (drawing()) sprite_full(spr, sub, x, y, xs, ys, rot, rgba(col, alpha));
}
void draw_sprite_stretched(int spr, double sub, double x, double y, double w, double h) {
  record_sprite(spr, sub, x, y, 1, 1, 0, c_white, st().alpha);
  if (drawing()) sprite_stretched(spr, sub, x, y, w, h, rgba(c_white, st().alpha));
}
void draw_sprite_stretched_ext(int spr, double sub, double x, double y, double w, double h, int col,
                               double alpha) {
  record_sprite(spr, sub, x, y, 1, 1, 0, col, alpha);
  if (drawing()) sprite_stretched(spr, sub, x, y, w, h, rgba(col, alpha));
}
void draw_sprite_part(int spr, double sub, double left, double top, double w, double h, double x, double y) {
  record_sprite(spr, sub, x, y, 1, 1, 0, c_white, st().alpha);
  if (drawing()) sprite_part(spr, sub, left, top, w, h, x, y, 1, 1, rgba(c_white, st().alpha));
}
void draw_sprite_part_ext(int spr, double sub, double left, double top, double w, double h, double x, double y,
                          double xs, double ys, int col, double alpha) {
  record_sprite(spr, sub, x, y, xs, ys, 0, col, alpha);
  if (drawing()) sprite_part(spr, sub, left, top, w, h, x, y, xs, ys, rgba(col, alpha));
}
void draw_sprite_tiled(int spr, double sub, double x, double y) {
  record_sprite(spr, sub, x, y, 1, 1, 0, c_white, st().alpha);
  const SpriteAsset* a = sprite_asset(spr);
  if (!drawing() || !a || a->width <= 0 || a->height <= 0) return;
  // Tiles cover the area drawn to: the current surface, or the view's world rectangle.
  double wx = st().base.wx, wy = st().base.wy, ww = st().base.ww, wh = st().base.wh;
  if (!st().targets.empty())
    if (const SurfaceRec* s = surface_rec(st().targets.back())) { wx = 0; wy = 0; ww = s->w; wh = s->h; }
  double sw = a->width, sh = a->height;
  double x0 = x - a->xorigin - std::ceil((x - a->xorigin - wx) / sw) * sw;
  double y0 = y - a->yorigin - std::ceil((y - a->yorigin - wy) / sh) * sh;
  uint32_t c = rgba(c_white, st().alpha);
  for (double ty = y0; ty < wy + wh; ty += sh)
    for (double tx = x0; tx < wx + ww; tx += sw) sprite_stretched(spr, sub, tx, ty, sw, sh, c);
}

int sprite_add(const std::string& fname, int imgnum, bool removeback, bool smooth, int xorig, int yorig) {
  if (fname.empty()) return -1;
  std::string path = std::filesystem::path(fname).is_absolute() ? fname : resolve_read_path(fname);
  Image img;
  std::string err;
  if (!image_load(path, img, err)) {
    std::fprintf(stderr, "marivelle: sprite_add: %s: %s\n", fname.c_str(), err.c_str());
    return -1;
  }
  if (removeback) remove_background(img);
  // More than one frame: the picture is a horizontal strip of equal frames.
  int n = std::max(1, imgnum);
  if (n > img.width) n = 1;
  int fw = img.width / n;
  std::vector<Image> frames;
  for (int f = 0; f < n; ++f) {
    Image fr = blank_image(fw, img.height);
    for (int y = 0; y < img.height; ++y)
      std::memcpy(&fr.rgba[static_cast<size_t>(y) * fw * 4], &img.rgba[(static_cast<size_t>(y) * img.width + f * fw) * 4], static_cast<size_t>(fw) * 4);
    frames.push_back(std::move(fr));
  }
  return add_dynamic(std::move(frames), xorig, yorig);
}

int sprite_create_from_surface(int surf, int x, int y, int w, int h, bool removeback, bool smooth,
                               int xo, int yo) {
  if (!surface_exists(surf)) return -1;
  const SurfaceRec* s = surface_rec(surf);
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return -1;
  Image img = blank_image(w, h);
  if (drawing()) {
    backend().flush();
    // Only the part inside the surface is read; the rest stays transparent.
    int sx = std::max(0, x), sy = std::max(0, y);
    int ex = std::min(s->w, x + w), ey = std::min(s->h, y + h);
    // Whole rows straight into the picture; a narrower part through a strip of rows at a
    // time. A copy of the whole part beside the picture would double a screen-sized
    // capture's 9 MB.
    const int pw = ex - sx;
    if (pw == w) {
      if (ey > sy) backend().texture_read(s->tex, sx, sy, pw, ey - sy, &img.rgba[static_cast<size_t>(sy - y) * w * 4]);
    } else if (pw > 0) {
      constexpr int kRows = 64;
      std::vector<uint8_t> part(static_cast<size_t>(pw) * kRows * 4);
      for (int y0 = sy; y0 < ey; y0 += kRows) {
        const int n = std::min(kRows, ey - y0);
        if (!backend().texture_read(s->tex, sx, y0, pw, n, part.data())) break;
        for (int yy = y0; yy < y0 + n; ++yy)
          std::memcpy(&img.rgba[(static_cast<size_t>(yy - y) * w + (sx - x)) * 4],
                      &part[static_cast<size_t>(yy - y0) * pw * 4], static_cast<size_t>(pw) * 4);
      }
    }
  }
  if (removeback) remove_background(img);
  std::vector<Image> frames;
  frames.push_back(std::move(img));
  return add_dynamic(std::move(frames), xo, yo);
}

void sprite_delete(int spr) {
  auto& v = assets().sprites;
  if (spr < 0 || static_cast<size_t>(spr) >= v.size() || !v[spr].dynamic) return;
  forget_sprite_textures(spr);
  dynamic_images().erase(spr);
  v[spr] = SpriteAsset{};
}

bool sprite_save(int spr, int subimg, const std::string& fname) {
  int frame = frame_of(spr, subimg);
  if (frame < 0 || fname.empty()) return false;
  // A sprite made while running is written from its own pixels, not from a copy of them.
  Image loaded;
  const Image* img = frame_pixels(spr, frame, loaded);
  if (!img) return false;
  // Like every write of the game's, into the save folder and nowhere else.
  const std::string path = resolve_write_path(fname);
  if (path.empty()) {
    std::fprintf(stderr, "marivelle: sprite_save: %s: not a file name inside the save folder\n", fname.c_str());
    return false;
  }
  std::string err;
  if (!image_save_png(path, *img, err)) {
    std::fprintf(stderr, "marivelle: sprite_save: %s: %s\n", fname.c_str(), err.c_str());
    return false;
  }
  return true;
}

void sprite_set_offset(int spr, int xo, int yo) {
  auto& v = assets().sprites;
  if (spr >= 0 && static_cast<size_t>(spr) < v.size()) {
    v[spr].xorigin = xo;
    v[spr].yorigin = yo;
  }
}

int sprite_get_texture(int spr, int subimg) {
  if (!sprite_asset(spr)) return -1;
  int frame = subimg < 0 ? 0 : frame_of(spr, subimg);
  auto& h = handles();
  for (size_t i = 0; i < h.size(); ++i)
    if (h[i] == std::make_pair(spr, frame)) return static_cast<int>(i) + 1;
  h.emplace_back(spr, frame);
  return static_cast<int>(h.size());
}

void sprite_flush(int spr) {
  Cache& c = cache();
  const SpriteAsset* a = sprite_asset(spr);
  if (!drawing() || !a || a->dynamic || spr >= static_cast<int>(c.sprites.size())) return;
  for (size_t f = 0; f < c.sprites[spr].slots.size(); ++f) {
    const Slot& sl = c.sprites[spr].slots[f];
    if (sl.page < 0 && sl.state == Slot::ready && c.sprites[spr].frames[f].tex) release_own(spr, static_cast<int>(f));
  }
}

}  // namespace mv
