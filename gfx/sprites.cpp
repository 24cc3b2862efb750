// Sprites: their frames as textures (packed into shared pages at load, so that many
// sprites draw in one batch), the sprite drawing built-ins, and sprites made at run time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "base/assets.h"
#include "gfx/internal.h"
#include "io/files.h"
#include "io/image.h"

namespace mv {
namespace gfx {

namespace {

constexpr int kPageSize = 2048;
constexpr int kPad = 2;            // pixels between packed frames, filled with their edges
constexpr int kPackLimit = 1024;   // larger frames get a texture of their own
constexpr double kPi = 3.14159265358979323846;

struct SpriteTex {
  bool loaded = false;
  std::vector<FrameTex> frames;
};

struct Cache {
  std::string data_dir;
  bool packed = false;
  std::vector<SpriteTex> sprites;
  std::vector<int> pages;                 // page textures
  std::map<std::pair<int, int>, int> own; // (sprite, frame) -> texture of its own
  std::set<int> reported;                 // sprites whose files failed, reported once
};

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

bool frame_image(int spr, int frame, Image& out) {
  const SpriteAsset* dyn = sprite_asset(spr);
  auto d = dynamic_images().find(spr);
  if (dyn && dyn->dynamic && d != dynamic_images().end()) {
    if (frame < 0 || frame >= static_cast<int>(d->second.size())) return false;
    out = d->second[frame];
    return true;
  }
  const SpriteAsset* a = sprite_asset(spr);
  if (!a || frame < 0 || frame >= static_cast<int>(a->frames.size()) || a->frames[frame].empty()) return false;
  std::string err;
  if (!image_load(assets().data_dir + a->frames[frame], out, err)) {
    report(spr, a->frames[frame] + ": " + err);
    return false;
  }
  return true;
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
  int n = static_cast<int>(sprite_get_number(spr));
  for (int f = 0; f < n; ++f) {
    FrameTex ft;
    Image img;
    if (frame_image(spr, f, img)) {
      ft.tex = upload_own(img);
      ft.w = img.width;
      ft.h = img.height;
    }
    t.frames.push_back(ft);
  }
}

// Copies an image into a page at (x, y), repeating its edge pixels into the padding so
// that filtering at a frame's border never picks up its neighbours.
void blit_padded(std::vector<uint8_t>& page, const Image& img, int x, int y) {
  auto px = [&](int ix, int iy) {
    ix = std::clamp(ix, 0, img.width - 1);
    iy = std::clamp(iy, 0, img.height - 1);
    return &img.rgba[(static_cast<size_t>(iy) * img.width + ix) * 4];
  };
  for (int yy = -kPad; yy < img.height + kPad; ++yy) {
    int py = y + yy;
    if (py < 0 || py >= kPageSize) continue;
    for (int xx = -kPad; xx < img.width + kPad; ++xx) {
      int pxx = x + xx;
      if (pxx < 0 || pxx >= kPageSize) continue;
      std::memcpy(&page[(static_cast<size_t>(py) * kPageSize + pxx) * 4], px(xx, yy), 4);
    }
  }
}

}  // namespace

void sprite_textures_reset() {
  Cache& c = cache();
  if (drawing()) {
    for (int p : c.pages) backend().texture_delete(p);
    for (auto& s : c.sprites)
      for (auto& f : s.frames)
        if (f.tex && std::find(c.pages.begin(), c.pages.end(), f.tex) == c.pages.end())
          backend().texture_delete(f.tex);
    for (auto& [k, t] : c.own) backend().texture_delete(t);
  }
  c = Cache{};
}

void sprite_textures_load() {
  check_data_dir();
  Cache& c = cache();
  if (c.packed || !drawing()) return;
  c.packed = true;
  auto& sprites = assets().sprites;
  c.sprites.resize(sprites.size());
  struct Item { int spr, frame; Image img; };
  std::vector<Item> items;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const SpriteAsset& a = sprites[i];
    if (!a.present || c.sprites[i].loaded) continue;
    c.sprites[i].loaded = true;
    c.sprites[i].frames.assign(a.frames.size(), FrameTex{});
    for (size_t f = 0; f < a.frames.size(); ++f) {
      Item it{static_cast<int>(i), static_cast<int>(f), {}};
      if (!frame_image(it.spr, it.frame, it.img)) continue;
      if (it.img.width > kPackLimit || it.img.height > kPackLimit) {
        FrameTex& ft = c.sprites[i].frames[f];
        ft.tex = upload_own(it.img);
        ft.w = it.img.width;
        ft.h = it.img.height;
        continue;
      }
      items.push_back(std::move(it));
    }
  }
  // Shelf packing, tallest first.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.img.height > b.img.height; });
  std::vector<uint8_t> page;
  int px = kPad, py = kPad, shelf = 0;
  std::vector<std::pair<Item*, std::pair<int, int>>> placed;
  auto finish_page = [&]() {
    if (placed.empty()) return;
    int tex = backend().texture_create(kPageSize, kPageSize, page.data(), false);
    c.pages.push_back(tex);
    for (auto& [it, pos] : placed) {
      FrameTex& ft = c.sprites[it->spr].frames[it->frame];
      ft.tex = tex;
      ft.w = it->img.width;
      ft.h = it->img.height;
      ft.u0 = double(pos.first) / kPageSize;
      ft.v0 = double(pos.second) / kPageSize;
      ft.u1 = double(pos.first + it->img.width) / kPageSize;
      ft.v1 = double(pos.second + it->img.height) / kPageSize;
    }
    placed.clear();
  };
  for (Item& it : items) {
    if (page.empty()) page.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
    if (px + it.img.width + kPad > kPageSize) {
      px = kPad;
      py += shelf + 2 * kPad;
      shelf = 0;
    }
    if (py + it.img.height + kPad > kPageSize) {
      finish_page();
      std::fill(page.begin(), page.end(), 0);
      px = py = kPad;
      shelf = 0;
    }
    blit_padded(page, it.img, px, py);
    placed.push_back({&it, {px, py}});
    px += it.img.width + 2 * kPad;
    shelf = std::max(shelf, it.img.height);
  }
  finish_page();
}

const FrameTex* sprite_frame_tex(int spr, int frame) {
  if (!drawing() || !sprite_asset(spr)) return nullptr;
  check_data_dir();
  Cache& c = cache();
  if (!c.packed) sprite_textures_load();
  if (spr >= static_cast<int>(c.sprites.size()) || !c.sprites[spr].loaded) load_single(spr);
  SpriteTex& t = c.sprites[spr];
  if (frame < 0 || frame >= static_cast<int>(t.frames.size())) return nullptr;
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
      if (f.tex && drawing() && std::find(c.pages.begin(), c.pages.end(), f.tex) == c.pages.end())
        backend().texture_delete(f.tex);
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
    if (ex > sx && ey > sy) {
      std::vector<uint8_t> part(static_cast<size_t>(ex - sx) * (ey - sy) * 4);
      if (backend().texture_read(s->tex, sx, sy, ex - sx, ey - sy, part.data())) {
        for (int yy = sy; yy < ey; ++yy)
          std::memcpy(&img.rgba[(static_cast<size_t>(yy - y) * w + (sx - x)) * 4],
                      &part[static_cast<size_t>(yy - sy) * (ex - sx) * 4], static_cast<size_t>(ex - sx) * 4);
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
  Image img;
  if (!frame_image(spr, frame, img)) return false;
  // Like every write of the game's, into the save folder and nowhere else.
  const std::string path = resolve_write_path(fname);
  if (path.empty()) {
    std::fprintf(stderr, "marivelle: sprite_save: %s: not a file name inside the save folder\n", fname.c_str());
    return false;
  }
  std::string err;
  if (!image_save_png(path, img, err)) {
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

}  // namespace mv
