// A first drawing module: it keeps the global drawing state and records what is drawn,
// without rasterising anything. The headless runner and the game tests rely on it.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/assets.h"
#include "engine/runtime.h"
#include "gfx/draw.h"
#include "gfx/frame.h"

namespace mv {
namespace {

// Only a surface's size is kept, since nothing is ever drawn into one here. The size serves
// surface_get_width and surface_get_height, and an entry in the map is what makes an id exist.
struct Surface {
  int w = 0, h = 0;
};

// Everything the built-ins below share. Setters change it at once, and each record copies the
// values it needs when it is made, so a later draw_set_colour does not alter what was recorded
// earlier in the frame.
struct State {
  int colour = c_white;
  double alpha = 1;
  int font = -1;
  int halign = fa_left, valign = fa_top;
  int circle_precision = 24;
  int blend = bm_normal;
  bool recording = false;
  bool in_gui = false;
  // The frame being drawn collects in records; last holds the finished one that draw_records and
  // drawn_texts show. gfx_end_frame moves the one into the other, so a draw call cannot be seen
  // before its frame ends.
  std::vector<DrawRecord> records, last;
  std::map<int, Surface> surfaces;
  // Starts at 1 because 0 is the application surface, which has no entry in the map.
  int next_surface = 1;
  // A stack: the last id pushed is the current target, and the one below it comes back on a reset.
  std::vector<int> targets;
  bool app_surface_enabled = true, app_surface_draw = true;
  int shader = -1;
};

// Built on first use, so a call made while other files' globals are still being constructed finds
// it ready.
State& st() {
  static State s;
  return s;
}

// The one place that adds to the frame's list. It sets gui from the current pass, overwriting
// whatever the caller had put there.
void record(DrawRecord r) {
  State& s = st();
  if (!s.recording) return;
  r.gui = s.in_gui;
  s.records.push_back(std::move(r));
}

// The test for recording comes before the record is built, although record tests it again: with
// recording off, a draw call then costs no string copy. Colour and alpha are the global ones, even
// for the shapes that are given colours of their own.
void record_shape(const char* name, double x, double y) {
  if (!st().recording) return;
  DrawRecord r;
  r.kind = DrawRecord::Kind::shape;
  r.text = name;
  r.x = x;
  r.y = y;
  r.colour = st().colour;
  r.alpha = st().alpha;
  record(std::move(r));
}

// Colour and alpha are arguments because the _colour variants bring their own; font and alignment
// have no such variant and are read from the global state.
void record_text(double x, double y, const std::string& s, double xs, double ys, double ang,
                 int col, double alpha) {
  if (!st().recording) return;
  DrawRecord r;
  r.kind = DrawRecord::Kind::text;
  r.text = s;
  r.x = x;
  r.y = y;
  r.halign = st().halign;
  r.valign = st().valign;
  r.colour = col;
  r.alpha = alpha;
  r.font = st().font;
  r.xscale = xs;
  r.yscale = ys;
  r.angle = ang;
  record(std::move(r));
}

// For kind surface the sprite field holds a surface id, not a sprite number, so a reader must look
// at kind before using it.
void record_sprite(int spr, double sub, double x, double y, double xs, double ys, double rot,
                   int col, double alpha, DrawRecord::Kind kind = DrawRecord::Kind::sprite) {
  if (!st().recording) return;
  DrawRecord r;
  r.kind = kind;
  r.sprite = spr;
  r.frame = sub;
  r.x = x;
  r.y = y;
  r.xscale = xs;
  r.yscale = ys;
  r.angle = rot;
  r.colour = col;
  r.alpha = alpha;
  record(std::move(r));
}

}  // namespace

const int application_surface = 0;

void draw_set_colour(int col) { st().colour = col; }
int draw_get_colour() { return st().colour; }
// Kept within 0 to 1, so 1.5 is stored as 1. An alpha passed straight to a call such as
// draw_sprite_ext does not come through here and is recorded as given.
void draw_set_alpha(double a) { st().alpha = std::clamp(a, 0.0, 1.0); }
double draw_get_alpha() { return st().alpha; }
void draw_set_font(int font) { st().font = font; }
int draw_get_font() { return st().font; }
void draw_set_halign(int h) { st().halign = h; }
void draw_set_valign(int v) { st().valign = v; }
int draw_get_halign() { return st().halign; }
int draw_get_valign() { return st().valign; }
void draw_set_circle_precision(int n) { st().circle_precision = std::clamp(n, 4, 64); }
void gpu_set_blendmode(int mode) { st().blend = mode; }
int gpu_get_blendmode() { return st().blend; }
void gpu_set_colorwriteenable(bool, bool, bool, bool) {}
void gpu_set_texrepeat(bool) {}
void draw_texture_flush() {}

// A clear leaves no record and removes none: what was drawn before it in the frame is still
// listed.
void draw_clear(int) {}
void draw_clear_alpha(int, double) {}
void draw_point(double x, double y) { record_shape("draw_point", x, y); }
// Of the two corners only the first is kept, here and in the other shapes given by several points,
// so a record tells where a shape starts but not how far it reaches.
void draw_rectangle(double x1, double y1, double, double, bool) { record_shape("draw_rectangle", x1, y1); }
// The four corner colours are dropped; the record carries the current draw colour instead.
void draw_rectangle_colour(double x1, double y1, double, double, int, int, int, int, bool) {
  record_shape("draw_rectangle_colour", x1, y1);
}
void draw_roundrect(double x1, double y1, double, double, bool) { record_shape("draw_roundrect", x1, y1); }
void draw_roundrect_ext(double x1, double y1, double, double, double, double, bool) {
  record_shape("draw_roundrect_ext", x1, y1);
}
void draw_roundrect_colour(double x1, double y1, double, double, int, int, bool) {
  record_shape("draw_roundrect_colour", x1, y1);
}
void draw_roundrect_colour_ext(double x1, double y1, double, double, double, double, int, int, bool) {
  record_shape("draw_roundrect_colour_ext", x1, y1);
}
void draw_circle(double x, double y, double, bool) { record_shape("draw_circle", x, y); }
void draw_circle_colour(double x, double y, double, int, int, bool) { record_shape("draw_circle_colour", x, y); }
void draw_ellipse(double x1, double y1, double, double, bool) { record_shape("draw_ellipse", x1, y1); }
void draw_line(double x1, double y1, double, double) { record_shape("draw_line", x1, y1); }
void draw_line_width(double x1, double y1, double, double, double) { record_shape("draw_line_width", x1, y1); }
void draw_line_colour(double x1, double y1, double, double, int, int) { record_shape("draw_line_colour", x1, y1); }
void draw_line_width_colour(double x1, double y1, double, double, double, int, int) {
  record_shape("draw_line_width_colour", x1, y1);
}
void draw_triangle(double x1, double y1, double, double, double, double, bool) {
  record_shape("draw_triangle", x1, y1);
}
void draw_triangle_colour(double x1, double y1, double, double, double, double, int, int, int, bool) {
  record_shape("draw_triangle_colour", x1, y1);
}
void draw_primitive_begin(int) {}
void draw_vertex(double, double) {}
void draw_vertex_colour(double, double, int, double) {}
// The vertices were not kept, so a whole primitive counts as one shape at (0, 0), whatever its
// number of points.
void draw_primitive_end() { record_shape("draw_primitive_end", 0, 0); }

// Blended with white, not with the draw colour, while the global alpha does apply: after
// draw_set_alpha(0.5) the record has c_white and 0.5.
void draw_sprite(int spr, double sub, double x, double y) {
  record_sprite(spr, sub, x, y, 1, 1, 0, c_white, st().alpha);
}
void draw_sprite_ext(int spr, double sub, double x, double y, double xs, double ys, double rot,
                     int col, double alpha) {
  record_sprite(spr, sub, x, y, xs, ys, rot, col, alpha);
}
// The size asked for is dropped and the scale recorded as 1, so a stretched sprite cannot be told
// from a plain one by its record.
void draw_sprite_stretched(int spr, double sub, double x, double y, double, double) {
  record_sprite(spr, sub, x, y, 1, 1, 0, c_white, st().alpha);
}
void draw_sprite_stretched_ext(int spr, double sub, double x, double y, double, double, int col,
                               double alpha) {
  record_sprite(spr, sub, x, y, 1, 1, 0, col, alpha);
}
// Which part of the sprite was asked for is not recorded; x and y are where that part goes.
void draw_sprite_part(int spr, double sub, double, double, double, double, double x, double y) {
  record_sprite(spr, sub, x, y, 1, 1, 0, c_white, st().alpha);
}
void draw_sprite_part_ext(int spr, double sub, double, double, double, double, double x, double y,
                          double xs, double ys, int col, double alpha) {
  record_sprite(spr, sub, x, y, xs, ys, 0, col, alpha);
}
// One record stands for all the tiles, at the position given and not at the first tile's corner.
void draw_sprite_tiled(int spr, double sub, double x, double y) {
  record_sprite(spr, sub, x, y, 1, 1, 0, c_white, st().alpha);
}
// Takes colour and alpha from the instance, so the global draw colour and alpha have no effect on
// it.
void draw_self() {
  Instance& i = self();
  draw_sprite_ext(i.sprite_index, i.image_index, i.x, i.y, i.image_xscale, i.image_yscale,
                  i.image_angle, i.image_blend, i.image_alpha);
}
// No file is opened; the caller gets the same -1 that stands for a failed load.
int sprite_add(const std::string&, int, bool, bool, int, int) { return -1; }
// Makes a real entry in the sprite list from the size alone, so that the game can draw it, measure
// it and delete it by number. The surface must exist, but the part asked for is not checked
// against its size.
int sprite_create_from_surface(int surf, int, int, int w, int h, bool, bool, int xo, int yo) {
  if (!surface_exists(surf)) return -1;
  SpriteAsset s;
  s.name = "__surface_sprite";
  s.width = w;
  s.height = h;
  s.xorigin = xo;
  s.yorigin = yo;
  // An empty file name still counts as a frame, which gives the sprite one frame with no picture
  // behind it.
  s.frames.push_back("");
  // The box's edges are inclusive: a sprite 64 pixels wide ends at 63.
  s.bbox_right = w - 1;
  s.bbox_bottom = h - 1;
  return add_sprite_asset(std::move(s));
}
void sprite_delete(int spr) {
  auto& v = assets().sprites;
  // The entry is emptied in place, not erased: a sprite's number is its index, and erasing would
  // shift every later sprite. Sprites that are not dynamic are left alone.
  if (spr >= 0 && static_cast<size_t>(spr) < v.size() && v[spr].dynamic) v[spr] = SpriteAsset{};
}
bool sprite_save(int, int, const std::string&) { return false; }
void sprite_set_offset(int spr, int xo, int yo) {
  auto& v = assets().sprites;
  if (spr >= 0 && static_cast<size_t>(spr) < v.size()) {
    v[spr].xorigin = xo;
    v[spr].yorigin = yo;
  }
}
// The sprite's own number serves as the texture handle, and the frame is ignored.
int sprite_get_texture(int spr, int) { return spr; }

void draw_text(double x, double y, const std::string& s) {
  record_text(x, y, s, 1, 1, 0, st().colour, st().alpha);
}
// Line spacing and wrapping width are dropped, and the text is recorded as passed, with no line
// breaks added, so a test can compare it with the source string.
void draw_text_ext(double x, double y, const std::string& s, double, double) {
  record_text(x, y, s, 1, 1, 0, st().colour, st().alpha);
}
void draw_text_transformed(double x, double y, const std::string& s, double xs, double ys, double a) {
  record_text(x, y, s, xs, ys, a, st().colour, st().alpha);
}
void draw_text_ext_transformed(double x, double y, const std::string& s, double, double, double xs,
                               double ys, double a) {
  record_text(x, y, s, xs, ys, a, st().colour, st().alpha);
}
// The first of the four corner colours stands for all, and the alpha argument replaces the global
// one.
void draw_text_colour(double x, double y, const std::string& s, int c1, int, int, int, double alpha) {
  record_text(x, y, s, 1, 1, 0, c1, alpha);
}
void draw_text_ext_colour(double x, double y, const std::string& s, double, double, int c1, int,
                          int, int, double alpha) {
  record_text(x, y, s, 1, 1, 0, c1, alpha);
}
void draw_text_transformed_colour(double x, double y, const std::string& s, double xs, double ys,
                                  double a, int c1, int, int, int, double alpha) {
  record_text(x, y, s, xs, ys, a, c1, alpha);
}
void draw_text_ext_transformed_colour(double x, double y, const std::string& s, double, double,
                                      double xs, double ys, double a, int c1, int, int, int,
                                      double alpha) {
  record_text(x, y, s, xs, ys, a, c1, alpha);
}
// Without font metrics every glyph counts as 10 by 20 pixels.
double string_width(const std::string& s) {
  // The width is that of the widest line: "ab\ncde" gives 20 for the first line and 30 for the
  // second, so 30.
  double best = 0, cur = 0;
  for (unsigned char c : s) {
    if (c == '\n') { best = std::max(best, cur); cur = 0; continue; }
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a letter stored in
    // two bytes still counts as 10.
    if (c == '\r' || (c & 0xC0) == 0x80) continue;
    cur += 10;
  }
  // The last line has no line break after it to compare it with the best, so that is done here.
  return std::max(best, cur);
}
// Counts line breaks, so an empty string is 20 high though its width is 0, and a trailing line
// break adds a line.
double string_height(const std::string& s) {
  return 20.0 * (1 + std::count(s.begin(), s.end(), '\n'));
}
// A width of 0 or less means no limit. A line of 12 glyphs measures 120, or 100 when w is 100.
double string_width_ext(const std::string& s, double, double w) {
  double sw = string_width(s);
  return w > 0 ? std::min(sw, w) : sw;
}
// The wrapping width is ignored: text wider than it keeps the height of its own line breaks, in
// step with string_width_ext, which cuts the width without wrapping.
double string_height_ext(const std::string& s, double, double) { return string_height(s); }

// Sides below 1 are raised to 1. Ids only rise, so the id of a freed surface is not given to a
// later one and surface_exists stays false for it.
int surface_create(int w, int h) {
  State& s = st();
  int id = s.next_surface++;
  s.surfaces[id] = {std::max(1, w), std::max(1, h)};
  return id;
}
bool surface_exists(int id) { return id == application_surface || st().surfaces.count(id) > 0; }
// An id without an entry, the application surface's 0 included, is ignored.
void surface_free(int id) { st().surfaces.erase(id); }
// A refused call pushes nothing, so a caller that gets false must not reset afterwards: that would
// pop the target set before it.
bool surface_set_target(int id) {
  if (!surface_exists(id)) return false;
  st().targets.push_back(id);
  return true;
}
bool surface_reset_target() {
  if (st().targets.empty()) return false;
  st().targets.pop_back();
  return true;
}
// With no target set this is -1, not 0, which would mean that the application surface had been set
// as one.
int surface_get_target() { return st().targets.empty() ? -1 : st().targets.back(); }
// The application surface has a fixed size of 2048 by 1152 here, whatever the room or window; an
// unknown id gives -1.
double surface_get_width(int id) {
  if (id == application_surface) return 2048;
  auto it = st().surfaces.find(id);
  return it == st().surfaces.end() ? -1 : it->second.w;
}
double surface_get_height(int id) {
  if (id == application_surface) return 1152;
  auto it = st().surfaces.find(id);
  return it == st().surfaces.end() ? -1 : it->second.h;
}
void surface_copy(int, double, double, int) {}
void surface_depth_disable(bool) {}
// Unlike draw_sprite, this records the current draw colour and not white. The id is not checked,
// so a draw of a missing surface is recorded too.
void draw_surface(int id, double x, double y) {
  record_sprite(id, 0, x, y, 1, 1, 0, st().colour, st().alpha, DrawRecord::Kind::surface);
}
void draw_surface_ext(int id, double x, double y, double xs, double ys, double rot, int col, double alpha) {
  record_sprite(id, 0, x, y, xs, ys, rot, col, alpha, DrawRecord::Kind::surface);
}
void draw_surface_part(int id, double, double, double, double, double x, double y) {
  record_sprite(id, 0, x, y, 1, 1, 0, st().colour, st().alpha, DrawRecord::Kind::surface);
}
void draw_surface_stretched(int id, double x, double y, double, double) {
  record_sprite(id, 0, x, y, 1, 1, 0, st().colour, st().alpha, DrawRecord::Kind::surface);
}
void application_surface_enable(bool e) { st().app_surface_enabled = e; }
void application_surface_draw_enable(bool e) { st().app_surface_draw = e; }
bool application_surface_is_enabled() { return st().app_surface_enabled; }
// Views are numbered 0 to 7. Any other number is ignored here, and gives -1 in
// view_get_surface_id, so the array is never read or written outside those entries.
void view_set_surface_id(int v, int surf) {
  if (v >= 0 && v < 8) Engine::get().views[v].surface = surf;
}
int view_get_surface_id(int v) { return v >= 0 && v < 8 ? Engine::get().views[v].surface : -1; }

// The number is stored unchecked, so shader_current gives back even one that has no asset.
void shader_set(int sh) { st().shader = sh; }
void shader_reset() { st().shader = -1; }
int shader_current() { return st().shader; }
// Nothing is compiled: a shader counts as compiled when the data has an entry for it, so game code
// takes the same branch as with a working shader.
bool shader_is_compiled(int sh) { return shader_asset(sh) != nullptr; }
// Any name is accepted for a known shader and gives 0, so a result other than -1 does not show
// that the uniform exists.
int shader_get_uniform(int sh, const std::string&) { return shader_asset(sh) ? 0 : -1; }
void shader_set_uniform_f(int, double) {}
void shader_set_uniform_f(int, double, double) {}
void shader_set_uniform_f(int, double, double, double) {}
void shader_set_uniform_f(int, double, double, double, double) {}
int shader_get_sampler_index(int sh, const std::string&) { return shader_asset(sh) ? 0 : -1; }
void texture_set_stage(int, int) {}

// Only the position is kept; the effect's kind, size and colour are dropped, and the record's
// colour is the current draw colour.
void effect_create_above(int, double x, double y, int, int) { record_shape("effect_create_above", x, y); }
void effect_create_below(int, double x, double y, int, int) { record_shape("effect_create_below", x, y); }
void effect_clear() {}

// Takes effect from the next draw call. Switching it off leaves the last finished frame readable
// until the next gfx_end_frame replaces it.
void draw_record_enable(bool on) { st().recording = on; }
// The reference stays valid, but its contents change at each gfx_end_frame; copy the list to
// compare two frames.
const std::vector<DrawRecord>& draw_records() { return st().last; }
std::vector<std::string> drawn_texts() {
  std::vector<std::string> out;
  for (auto& r : st().last)
    if (r.kind == DrawRecord::Kind::text) out.push_back(r.text);
  return out;
}

// Drops whatever was recorded since the last frame ended, so draws made between frames do not show
// up in the next one.
void gfx_begin_frame() {
  st().records.clear();
  st().in_gui = false;
}
void gfx_begin_view(int) {}
void gfx_end_view(int) {}
void gfx_begin_gui() { st().in_gui = true; }
void gfx_end_frame() {
  st().in_gui = false;
  // Swapping hands the finished list over without copying it, and the old list's storage is used
  // again once cleared. The swap happens even with recording off, so such a frame leaves an empty
  // list.
  st().last.swap(st().records);
  st().records.clear();
  // A target set and not reset ends with the frame instead of staying current in the next.
  st().targets.clear();
}
// Layers are drawn by the engine and not by a built-in, yet they give ordinary sprite records. A
// background without a sprite leaves none.
void draw_layer_content(const Layer& l) {
  if (l.def.kind == LayerDef::Kind::background && l.def.sprite >= 0)
    record_sprite(l.def.sprite, 0, l.x, l.y, 1, 1, 0, l.def.colour, l.def.alpha);
  // Positions are relative to the layer: a sprite at x 100 on a layer moved by 20 is recorded at
  // 120.
  for (auto& a : l.def.sprites)
    record_sprite(a.sprite, a.image_index, a.x + l.x, a.y + l.y, a.xscale, a.yscale, a.angle, a.colour, a.alpha);
}

}  // namespace mv
