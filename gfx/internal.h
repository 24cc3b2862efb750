#pragma once
// State shared by the drawing built-ins' source files (not part of the game's interface).
#include <map>
#include <string>
#include <vector>

#include "gfx/backend.h"
#include "gfx/draw.h"

namespace mv::gfx {

struct SurfaceRec {
  int w = 0, h = 0;
  int tex = 0;  // backend render texture (0 with the null backend)
};

/// The global drawing state, persisting across handlers and frames.
struct State {
  int colour = c_white;
  double alpha = 1;
  int font = -1;
  int halign = fa_left, valign = fa_top;
  int circle_precision = 24;
  int blend = bm_normal;
  bool mask_r = true, mask_g = true, mask_b = true, mask_a = true;
  bool texrepeat = false;
  int shader = -1;
  bool depth_disabled = false;

  bool recording = false;
  bool in_gui = false;
  bool in_frame = false;
  std::vector<DrawRecord> records, last;

  std::map<int, SurfaceRec> surfaces;  // application_surface (0) included
  int next_surface = 1;
  std::vector<int> targets;            // surface_set_target stack
  gfx::View base;                      // where drawing goes with an empty stack
  bool app_surface_enabled = true, app_surface_draw = true;

  // Primitive being built.
  int prim_kind = -1;
  int prim_tex = 0;
  std::vector<Vertex> prim;
};

State& st();

// Recording (what the null renderer has always recorded).
void record(DrawRecord r);
void record_shape(const char* name, double x, double y);
void record_text(double x, double y, const std::string& s, double xs, double ys, double ang,
                 int col, double alpha);
void record_sprite(int spr, double sub, double x, double y, double xs, double ys, double rot,
                   int col, double alpha, DrawRecord::Kind kind = DrawRecord::Kind::sprite);

// Geometry helpers.
inline void put(Vertex* v, double x, double y, double u, double vv, uint32_t c) {
  v->x = static_cast<float>(x);
  v->y = static_cast<float>(y);
  v->u = static_cast<float>(u);
  v->v = static_cast<float>(vv);
  v->rgba = c;
}
/// An untextured triangle.
void tri(double x1, double y1, uint32_t c1, double x2, double y2, uint32_t c2, double x3,
         double y3, uint32_t c3);
/// A quad given by four corners in order (TL, TR, BR, BL), untextured.
void quad(const double* xy, const uint32_t* c);
/// A textured quad: corners (TL, TR, BR, BL) and the texture rectangle.
void tex_quad(int tex, const double* xy, double u0, double v0, double u1, double v1, uint32_t c);
/// A line as a quad of width w, colours at the two ends.
void line_quad(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2);

// Targets and views (surfaces.cpp).
/// Re-applies the view of the top of the target stack (or the base).
void apply_target();
const SurfaceRec* surface_rec(int id);
/// Ensures the application surface exists (with its texture when drawing).
void ensure_app_surface();
/// The canvas as a view: 2048 x 1152 pixels, world = canvas.
gfx::View canvas_view();

// Textures of sprites (sprites.cpp).
struct FrameTex {
  int tex = 0;
  double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  int w = 0, h = 0;  // size in pixels
};
/// The texture of a sprite frame (loading it on first use); nullptr when it has none.
const FrameTex* sprite_frame_tex(int spr, int frame);
/// A texture of its own for a sprite frame (for samplers); 0 when none.
int sprite_frame_own_texture(int spr, int frame);
/// Lays out every sprite of the data file in texture pages (when drawing); a page is
/// decoded and uploaded when a frame on it is first drawn.
void sprite_textures_load();
/// Once a frame: lets go of sprite textures not drawn for a while when they pass their
/// budget.
void sprite_textures_trim();
/// Bytes held now in sprites' pages and textures of their own.
size_t sprite_texture_bytes();
/// Forgets every texture (the backend went away or the data changed).
void sprite_textures_reset();
/// Texture handles the built-ins give out (sprite_get_texture): positive ids.
int texture_handle_resolve(int handle);

// Shaders (shaders.cpp).
void shaders_reset();
/// Drops programs when the backend changes.
void effects_step();
void effects_draw(bool above);
void effects_forget_textures();

// Fonts (text_draw.cpp).
void fonts_reset_textures();
/// Text lines are drawn from cached pictures in a bounded atlas of `pages` pages of
/// `side` pixels (4 of 2048 unless changed), each page's texture only as tall as the rows it
/// uses, in powers of two; disabled, every glyph is its own quad. Tests
/// compare the two and shrink the atlas to show eviction. Forgets every picture.
void text_cache_configure(bool enabled, int pages = 4, int side = 2048);
struct TextCacheStats {
  int pages = 0;           // pages in use now
  size_t bytes = 0;        // their textures' texels now, one byte each
  int lines = 0;           // pictures held now
  int pages_made = 0;      // since the start
  int lines_rendered = 0;  // pictures made since the start
  int evictions = 0;       // pages emptied for reuse since the start
};
TextCacheStats text_cache_stats();

}  // namespace mv::gfx
