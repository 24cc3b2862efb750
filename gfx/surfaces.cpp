// Surfaces, the drawing target stack, and the frame structure the engine's draw phase
// calls into: views into the application surface (or their own surfaces), the
// application surface onto the canvas, then the GUI on the canvas.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/assets.h"
#include "base/room.h"
#include "gfx/frame.h"
#include "gfx/internal.h"
#include "io/files.h"
#include "platform/window.h"

namespace mv {
namespace gfx {

namespace {
// Surfaces larger than this on either side are refused (surface_create gives -1).
constexpr int kMaxSurfaceSide = 8192;

// Null until gfx_set_scene installs a callback; gfx_scene answers with a fixed default scene while
// it is.
GfxScene (*g_scene)() = nullptr;

// World units equal pixels here, so a drawing at (3, 4) lands on the surface's pixel (3, 4)
// whatever camera the current view uses.
gfx::View surface_view(const SurfaceRec& s) {
  gfx::View v;
  v.target = s.tex;
  v.vx = v.vy = 0;
  v.vw = s.w;
  v.vh = s.h;
  v.wx = v.wy = 0;
  v.ww = s.w;
  v.wh = s.h;
  return v;
}
}  // namespace

// Target 0 stands for the canvas itself, here as in the texture_copy that gfx_begin_gui makes.
gfx::View canvas_view() {
  gfx::View v;
  v.target = 0;
  v.vw = kCanvasWidth;
  v.vh = kCanvasHeight;
  v.ww = kCanvasWidth;
  v.wh = kCanvasHeight;
  return v;
}

// The pointer leads into the map's own record, so it must not be used after surface_free has
// erased that id. Null means that the id is unknown.
const SurfaceRec* surface_rec(int id) {
  auto it = st().surfaces.find(id);
  return it == st().surfaces.end() ? nullptr : &it->second;
}

// The subscript makes the record on first use, so id 0 has a size even when nothing is drawn.
// Callers run this before looking an id up, since id 0 may be asked for before any frame has
// begun.
void ensure_app_surface() {
  State& s = st();
  SurfaceRec& a = s.surfaces[application_surface];
  a.w = kCanvasWidth;
  a.h = kCanvasHeight;
  // A texture that could not be made leaves tex at 0, so the next call tries again.
  if (drawing() && !a.tex) a.tex = backend().texture_create_like(0, a.w, a.h);
}

// The top of the target stack wins. If its id has no record the view falls back to the base, not
// to the next target down.
void apply_target() {
  State& s = st();
  if (!s.targets.empty()) {
    if (const SurfaceRec* r = surface_rec(s.targets.back())) {
      backend().set_view(surface_view(*r));
      return;
    }
  }
  backend().set_view(s.base);
}

}  // namespace gfx

void gfx_set_scene(GfxScene (*scene)()) { gfx::g_scene = scene; }

// The struct is returned by value but its views pointer leads to lasting storage, so what
// view_set_surface_id writes through it is kept.
GfxScene gfx_scene() {
  if (gfx::g_scene) return gfx::g_scene();
  // A fresh game's: no room, views off, every camera on the whole canvas.
  static std::array<mv::View, 8> views;
  static const std::array<Camera, 8> cameras{};
  return {nullptr, 2048, 1152, false, views.data(), cameras.data(), static_cast<int>(cameras.size())};
}

using namespace gfx;

const int application_surface = 0;

int surface_create(int w, int h) {
  State& s = st();
  // Sizes below one pixel give a one-pixel surface; sizes beyond what a texture can hold
  // fail with -1, which surface_exists reports.
  if (w > gfx::kMaxSurfaceSide || h > gfx::kMaxSurfaceSide) return -1;
  w = std::max(1, w);
  h = std::max(1, h);
  SurfaceRec r;
  r.w = w;
  r.h = h;
  // Headless, a surface still gets an id and a size, with texture 0. When the texture cannot be
  // made, nothing has been recorded and no id is used up.
  if (drawing()) {
    r.tex = backend().texture_create(w, h, nullptr, true);
    if (!r.tex) return -1;
  }
  int id = s.next_surface++;
  s.surfaces[id] = r;
  return id;
}
bool surface_exists(int id) {
  ensure_app_surface();
  return surface_rec(id) != nullptr;
}
// The application surface cannot be freed. For any other surface the texture goes first, while the
// record still names it, then the record, then its places on the target stack.
void surface_free(int id) {
  if (id == application_surface) return;
  State& s = st();
  auto it = s.surfaces.find(id);
  if (it == s.surfaces.end()) return;
  if (it->second.tex) backend().texture_delete(it->second.tex);
  s.surfaces.erase(it);
  // A freed surface can no longer be a target.
  bool was_target = false;
  for (int t : s.targets) was_target = was_target || t == id;
  if (was_target) {
    // Every occurrence goes, not just the top one: with targets 3, 5, 3, freeing 3 leaves 5. The
    // view is then set again, as the top may have changed.
    s.targets.erase(std::remove(s.targets.begin(), s.targets.end(), id), s.targets.end());
    apply_target();
  }
}
// Targets nest: each successful call pushes one entry, and surface_reset_target takes one off and
// returns to whatever lies below. A refused id leaves the stack as it was.
bool surface_set_target(int id) {
  ensure_app_surface();
  if (!surface_exists(id)) return false;
  st().targets.push_back(id);
  apply_target();
  return true;
}
bool surface_reset_target() {
  if (st().targets.empty()) return false;
  st().targets.pop_back();
  apply_target();
  return true;
}
// The rectangle comes in the base view's world units and is kept in pixels. With 640 units shown
// on 1280 pixels from wx 100 and vx 0, x 110 and w 20 give the pixels 20 to 60. It is stored in
// the base view, so it goes when gfx_begin_view or gfx_begin_gui replaces that, and surface
// targets do not take it on.
void draw_set_clip(double x, double y, double w, double h) {
  gfx::View& v = st().base;
  const double sx = v.vw / v.ww, sy = v.vh / v.wh;
  const double px0 = v.vx + (x - v.wx) * sx, px1 = v.vx + (x + w - v.wx) * sx;
  const double py0 = v.vy + (y - v.wy) * sy, py1 = v.vy + (y + h - v.wy) * sy;
  // Clamped before the cast, because converting a double beyond int's range is undefined.
  auto pixel = [](double p) { return static_cast<int>(std::clamp(p, -1e6, 1e6)); };
  // The edges are rounded outwards, so a partly covered pixel stays inside: 10.3 to 20.1 gives cx
  // 10 and cw 11. Taking the smaller edge first lets a negative width work too.
  v.cx = pixel(std::floor(std::min(px0, px1)));
  v.cy = pixel(std::floor(std::min(py0, py1)));
  v.cw = std::max(0, pixel(std::ceil(std::max(px0, px1))) - v.cx);
  v.ch = std::max(0, pixel(std::ceil(std::max(py0, py1))) - v.cy);
  if (drawing()) apply_target();
}
void draw_reset_clip() {
  gfx::View& v = st().base;
  v.cx = v.cy = 0;
  // -1 means no clip. draw_set_clip cannot produce it, as it stops at 0, which is an empty clip.
  v.cw = v.ch = -1;
  if (drawing()) apply_target();
}
int surface_get_target() { return st().targets.empty() ? -1 : st().targets.back(); }
// Gives the offset that turns a world position into a pixel: with wx 100 and vx 0, x is -100 and
// world 110 is pixel 10. This holds only at a scale of one, so a scaled view returns false and
// leaves x and y untouched.
bool draw_get_pixel_origin(double& x, double& y) {
  const State& s = st();
  if (!s.targets.empty() && surface_rec(s.targets.back())) {
    x = y = 0;
    return true;
  }
  const gfx::View& v = s.base;
  if (v.vw != v.ww || v.vh != v.wh) return false;
  x = v.vx - v.wx;
  y = v.vy - v.wy;
  return true;
}
// Corners must come ordered, x0 <= x1 and y0 <= y1. The test is against the whole target or view
// and takes no account of a clip, so true does not promise that a pixel is drawn.
bool draw_area_visible(double x0, double y0, double x1, double y1) {
  const State& s = st();
  double wx = s.base.wx, wy = s.base.wy, ww = s.base.ww, wh = s.base.wh;
  if (!s.targets.empty())
    if (const SurfaceRec* r = surface_rec(s.targets.back())) {
      wx = wy = 0;
      ww = r->w;
      wh = r->h;
    }
  // A quad covers the pixels whose centres it holds: one that only touches the area's
  // edge covers none of them.
  return x0 < wx + ww && x1 > wx && y0 < wy + wh && y1 > wy;
}
double surface_get_width(int id) {
  ensure_app_surface();
  const SurfaceRec* r = surface_rec(id);
  return r ? r->w : -1;
}
double surface_get_height(int id) {
  ensure_app_surface();
  const SurfaceRec* r = surface_rec(id);
  return r ? r->h : -1;
}
// Pixels are copied one to one, without blending or scaling. Copying a surface onto itself does
// nothing.
void surface_copy(int dest, double x, double y, int src) {
  ensure_app_surface();
  const SurfaceRec* d = surface_rec(dest);
  const SurfaceRec* s = surface_rec(src);
  if (!d || !s || !drawing() || dest == src) return;
  int dx = static_cast<int>(std::floor(x)), dy = static_cast<int>(std::floor(y));
  // Clip the copy to both surfaces.
  int sx = 0, sy = 0, w = s->w, h = s->h;
  // What hangs over the left edge is skipped in the source as well: dx -5 with w 20 becomes sx 5,
  // w 15, dx 0.
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  // A destination past the right or bottom edge makes this negative, which the check below turns
  // into no copy.
  w = std::min(w, d->w - dx);
  h = std::min(h, d->h - dy);
  if (w <= 0 || h <= 0) return;
  backend().texture_copy(d->tex, dx, dy, s->tex, sx, sy, w, h);
}
void surface_depth_disable(bool disable) { st().depth_disabled = disable; }

namespace {
// A surface region drawn as a textured quad: source rectangle (in surface pixels), its
// top-left placed at (x, y), scaled and rotated about that point.
void surface_quad(const SurfaceRec& s, double left, double top, double w, double h, double x,
                  double y, double xs, double ys, double rot, uint32_t col) {
  double c = std::cos(rot * 3.14159265358979323846 / 180), sn = std::sin(rot * 3.14159265358979323846 / 180);
  // Scales first, then rotates. As y grows downwards, a positive angle turns counter-clockwise: at
  // 90 degrees the point (10, 0) lands 10 pixels above (x, y).
  auto at = [&](double lx, double ly, double* out) {
    lx *= xs;
    ly *= ys;
    out[0] = x + lx * c + ly * sn;
    out[1] = y - lx * sn + ly * c;
  };
  double p[8];
  at(0, 0, p);
  at(w, 0, p + 2);
  at(w, h, p + 4);
  at(0, h, p + 6);
  // Texture coordinates are fractions of the surface's size. surface_create keeps both sides at
  // one or more, so the divisions hold.
  tex_quad(s.tex, p, left / s.w, top / s.h, (left + w) / s.w, (top + h) / s.h, col);
}
}  // namespace

void draw_surface(int id, double x, double y) {
  // Recorded before any check, so the call shows in the records when headless or when the surface
  // does not exist.
  record_sprite(id, 0, x, y, 1, 1, 0, st().colour, st().alpha, DrawRecord::Kind::surface);
  const SurfaceRec* s = surface_rec(id);
  if (s && drawing()) surface_quad(*s, 0, 0, s->w, s->h, x, y, 1, 1, 0, rgba(st().colour, st().alpha));
}
void draw_surface_ext(int id, double x, double y, double xs, double ys, double rot, int col, double alpha) {
  record_sprite(id, 0, x, y, xs, ys, rot, col, alpha, DrawRecord::Kind::surface);
  const SurfaceRec* s = surface_rec(id);
  if (s && drawing()) surface_quad(*s, 0, 0, s->w, s->h, x, y, xs, ys, rot, rgba(col, alpha));
}
void draw_surface_part(int id, double left, double top, double w, double h, double x, double y) {
  record_sprite(id, 0, x, y, 1, 1, 0, st().colour, st().alpha, DrawRecord::Kind::surface);
  const SurfaceRec* s = surface_rec(id);
  if (!s || !drawing() || w <= 0 || h <= 0) return;
  surface_quad(*s, left, top, w, h, x, y, 1, 1, 0, rgba(st().colour, st().alpha));
}
void draw_surface_stretched(int id, double x, double y, double w, double h) {
  record_sprite(id, 0, x, y, 1, 1, 0, st().colour, st().alpha, DrawRecord::Kind::surface);
  const SurfaceRec* s = surface_rec(id);
  if (!s || !drawing()) return;
  // The stretch becomes a scale: a surface 64 wide drawn with w 128 gets 2. The record above
  // carries a scale of 1.
  surface_quad(*s, 0, 0, s->w, s->h, x, y, w / s->w, h / s->h, 0, rgba(st().colour, st().alpha));
}
void application_surface_enable(bool e) { st().app_surface_enabled = e; }
void application_surface_draw_enable(bool e) { st().app_surface_draw = e; }
bool application_surface_is_enabled() { return st().app_surface_enabled; }
void view_set_surface_id(int v, int surf) {
  if (v >= 0 && v < 8) gfx_scene().views[v].surface = surf;
}
int view_get_surface_id(int v) { return v >= 0 && v < 8 ? gfx_scene().views[v].surface : -1; }

// Fills the surface from the buffer's bytes at `offset`, four per pixel with no gap between rows:
// 100 x 50 needs 20000. Headless, the same checks run and true is returned without an upload.
bool buffer_set_surface(int buf, int surf, int offset) {
  ensure_app_surface();
  const SurfaceRec* s = surface_rec(surf);
  if (!s || !buffer_exists(buf) || offset < 0) return false;
  size_t need = static_cast<size_t>(s->w) * s->h * 4;
  double size = buffer_get_size(buf);
  if (size < 0 || static_cast<size_t>(size) < offset + need) return false;
  const uint8_t* mem = buffer_get_address(buf);
  if (!mem) return false;
  if (drawing()) {
    // Drawing still held in a batch goes out first, so that quads already issued from this texture
    // show its earlier pixels.
    backend().flush();
    backend().texture_update(s->tex, 0, 0, s->w, s->h, mem + offset);
  }
  return true;
}

// ---- Frame structure ----

namespace {

const Camera& camera_for(const GfxScene& e, const mv::View& v) {
  static const Camera fallback;
  // A negative index means camera 0; one past the scene's count gets a default camera rather than
  // a read beyond the array.
  int c = v.camera < 0 ? 0 : v.camera;
  if (c < e.camera_count) return e.cameras[c];
  return fallback;
}

}  // namespace

void gfx_begin_frame() {
  State& s = st();
  s.records.clear();
  s.in_gui = false;
  s.in_frame = true;
  s.targets.clear();
  ensure_app_surface();
  // Stepped before the headless check, so effects advance the same with or without drawing.
  effects_step();
  if (!drawing()) return;
  sprite_textures_trim();
  Backend& b = backend();
  b.begin_frame();
  b.set_blend(s.blend);
  // The mask is opened for the clears, which would otherwise skip channels the game has switched
  // off, and the game's own mask is put back at the end.
  b.set_colour_mask(true, true, true, true);
  const RoomDef* room = gfx_scene().room;
  int bg = room ? room->background_colour : 0;
  bool clear = room ? room->clear_display : true;
  // The canvas starts black, unless the application surface will cover all of it.
  if (!(s.app_surface_enabled && s.app_surface_draw)) {
    b.set_view(canvas_view());
    // The room's colour goes on the canvas only when the application surface is disabled. If that
    // is enabled but not drawn automatically, the canvas is black.
    b.clear(rgba(clear && !s.app_surface_enabled ? bg : 0, 1));
  }
  // Without clear_display the application surface keeps the last frame's picture.
  if (clear && s.app_surface_enabled) {
    b.set_view(surface_view(s.surfaces[application_surface]));
    b.clear(rgba(bg, 1));
  }
  b.set_colour_mask(s.mask_r, s.mask_g, s.mask_b, s.mask_a);
}

void gfx_begin_view(int view) {
  State& s = st();
  s.targets.clear();
  GfxScene e = gfx_scene();
  gfx::View v;
  const mv::View& ev = e.views[std::clamp(view, 0, 7)];
  // A negative id, the application surface's id or a freed surface all give null here, and the
  // view then draws where the others do.
  const SurfaceRec* own = ev.surface >= 0 && ev.surface != application_surface ? surface_rec(ev.surface) : nullptr;
  // With views off, the whole room is mapped onto the whole canvas.
  double wx = 0, wy = 0, ww = e.room_width, wh = e.room_height;
  double px = 0, py = 0, pw = kCanvasWidth, ph = kCanvasHeight;
  if (e.views_enabled) {
    const Camera& c = camera_for(e, ev);
    wx = c.x;
    wy = c.y;
    ww = c.w;
    wh = c.h;
    px = ev.port_x;
    py = ev.port_y;
    pw = ev.port_w;
    ph = ev.port_h;
  }
  if (own) {
    // A view drawn into a surface of its own fills that surface.
    v.target = own->tex;
    v.vw = own->w;
    v.vh = own->h;
  } else {
    v.target = s.app_surface_enabled ? s.surfaces[application_surface].tex : 0;
    v.vx = static_cast<int>(std::lround(px));
    v.vy = static_cast<int>(std::lround(py));
    v.vw = static_cast<int>(std::lround(pw));
    v.vh = static_cast<int>(std::lround(ph));
  }
  v.wx = wx;
  v.wy = wy;
  // Kept above zero because draw_set_clip divides by these sizes.
  v.ww = ww > 0 ? ww : 1;
  v.wh = wh > 0 ? wh : 1;
  // Set even when headless, since draw_area_visible and draw_get_pixel_origin answer from it.
  s.base = v;
  if (drawing()) {
    backend().set_view(v);
    // A view's own surface starts each frame as the screen does: the room's background.
    const RoomDef* room = e.room;
    if (own && (!room || room->clear_display)) {
      backend().set_colour_mask(true, true, true, true);
      backend().clear(rgba(room ? room->background_colour : 0, 1));
      backend().set_colour_mask(s.mask_r, s.mask_g, s.mask_b, s.mask_a);
    }
  }
}

void gfx_draw_effects_below() { effects_draw(false); }

// The upper effects are drawn while the view is still in force. No view is set after the stack is
// emptied: gfx_begin_view and gfx_begin_gui each set their own.
void gfx_end_view(int) {
  effects_draw(true);
  st().targets.clear();
}

void gfx_begin_gui() {
  State& s = st();
  s.in_gui = true;
  s.targets.clear();
  s.base = canvas_view();
  if (!drawing()) return;
  Backend& b = backend();
  b.set_view(s.base);
  if (s.app_surface_enabled && s.app_surface_draw) {
    // The room picture is copied onto the canvas as it is, not blended.
    const SurfaceRec& a = s.surfaces[application_surface];
    // Copied at (0, 0) without scaling, which fills the canvas because ensure_app_surface gives
    // both the same size.
    b.texture_copy(0, 0, 0, a.tex, 0, 0, a.w, a.h);
  }
  // A shader left set by the room passes keeps applying, as the state is global.
  shader_set(s.shader);
}

void gfx_end_frame() {
  State& s = st();
  s.in_gui = false;
  s.in_frame = false;
  // The finished frame's records become `last`. Swapping instead of copying lets the two lists
  // trade their memory from frame to frame.
  s.last.swap(s.records);
  s.records.clear();
  s.targets.clear();
  s.base = canvas_view();
  if (drawing()) {
    backend().flush();
    backend().end_frame();
  }
}

// Resets drawing state but frees no surfaces. The stack and base view are set before apply_target,
// which reads both.
void gfx_reset_state() {
  State& s = st();
  s.colour = c_white;
  s.alpha = 1;
  s.font = -1;
  s.halign = fa_left;
  s.valign = fa_top;
  s.circle_precision = 24;
  s.targets.clear();
  s.base = canvas_view();
  s.app_surface_enabled = s.app_surface_draw = true;
  s.prim_kind = -1;
  s.prim.clear();
  gpu_set_blendmode(bm_normal);
  gpu_set_colorwriteenable(true, true, true, true);
  gpu_set_texrepeat(false);
  shader_reset();
  effect_clear();
  apply_target();
}

GfxFrameStats gfx_frame_stats() {
  FrameStats f = backend().stats();
  // Filled by position, so this order must match the fields of GfxFrameStats.
  return {f.draw_calls, f.batches, f.target_switches, f.shader_switches, f.texture_switches, f.triangles};
}

bool draw_sprite_visible(int spr, double x, double y, double xs, double ys, double rot) {
  const SpriteAsset* a = sprite_asset(spr);
  // An unknown sprite counts as visible, so it is not culled here.
  if (!a) return true;
  const double c = std::cos(rot * std::numbers::pi / 180), sn = std::sin(rot * std::numbers::pi / 180);
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  // Rotates the four corners and takes the box around them. A 32 x 32 sprite with its origin at
  // the centre, turned by 45 degrees, reaches about 22.6 pixels each way.
  for (double lx : {-a->xorigin * xs, (a->width - a->xorigin) * xs})
    for (double ly : {-a->yorigin * ys, (a->height - a->yorigin) * ys}) {
      const double px = x + lx * c + ly * sn, py = y - lx * sn + ly * c;
      x0 = std::min(x0, px), x1 = std::max(x1, px);
      y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
  // A pixel's margin, so that rounding never loses a sliver at the edge.
  return draw_area_visible(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
}

// Each background or sprite entry is recorded once, by hand. Recording is then switched off around
// the real draw calls, so that tiles add no records, and put back to what it was, as the caller
// may have had it off.
void draw_layer_content(const Layer& l) {
  const LayerDef& d = l.def;
  if (d.kind == LayerDef::Kind::background) {
    if (d.sprite >= 0) {
      record_sprite(d.sprite, 0, l.x, l.y, 1, 1, 0, d.colour, d.alpha);
      if (!drawing()) return;
      GfxScene e = gfx_scene();
      double sw = sprite_get_width(d.sprite), sh = sprite_get_height(d.sprite);
      if (d.stretch) {
        bool rec = st().recording;
        st().recording = false;
        draw_sprite_stretched_ext(d.sprite, 0, l.x, l.y, e.room_width, e.room_height, d.colour, d.alpha);
        st().recording = rec;
        return;
      }
      // A zero size would divide by zero below and keep the tiling loops from advancing.
      if (sw <= 0 || sh <= 0) return;
      const SpriteAsset* a = sprite_asset(d.sprite);
      // Added to each tile's position so that its top-left corner, not its origin, lands on the
      // grid.
      double ox = a ? a->xorigin : 0, oy = a ? a->yorigin : 0;
      double x0 = l.x, y0 = l.y;
      // On an axis that is not tiled, start and end stay equal and its loop runs once.
      double x1 = x0, x2 = x0, y1 = y0, y2 = y0;
      if (d.htiled) {
        // Steps back by whole tiles to the last start at or before 0: with sw 32, x0 70 starts at
        // -26 and x0 -70 at -6.
        x1 = x0 - std::ceil((x0 - 0) / sw) * sw;
        x2 = e.room_width;
      }
      if (d.vtiled) {
        y1 = y0 - std::ceil((y0 - 0) / sh) * sh;
        y2 = e.room_height;
      }
      bool rec = st().recording;
      st().recording = false;
      for (double y = y1; y <= y2; y += sh)
        for (double x = x1; x <= x2; x += sw)
          draw_sprite_ext(d.sprite, 0, x + ox, y + oy, 1, 1, 0, d.colour, d.alpha);
      st().recording = rec;
    } else if (drawing()) {
      // A colour-only background fills the whole view.
      const gfx::View& v = st().base;
      double p[8] = {v.wx, v.wy, v.wx + v.ww, v.wy, v.wx + v.ww, v.wy + v.wh, v.wx, v.wy + v.wh};
      uint32_t c = rgba(d.colour, d.alpha);
      uint32_t cs[4] = {c, c, c, c};
      quad(p, cs);
    }
  }
  for (auto& a : d.sprites) {
    // Recorded before the visibility test, so the records do not depend on the camera or on
    // whether anything is drawn.
    record_sprite(a.sprite, a.image_index, a.x + l.x, a.y + l.y, a.xscale, a.yscale, a.angle, a.colour, a.alpha);
    if (!drawing() ||
        !draw_sprite_visible(a.sprite, a.x + l.x, a.y + l.y, a.xscale, a.yscale, a.angle))
      continue;
    bool rec = st().recording;
    st().recording = false;
    draw_sprite_ext(a.sprite, a.image_index, a.x + l.x, a.y + l.y, a.xscale, a.yscale, a.angle, a.colour, a.alpha);
    st().recording = rec;
  }
}

}  // namespace mv
