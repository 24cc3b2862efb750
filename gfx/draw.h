#pragma once
// The drawing built-ins. Drawing state (colour, alpha, font, alignment, blend mode,
// circle precision, target) is global and persists across handlers and frames.
// Colours are 24-bit integers with blue in the high byte; alpha is 0..1.
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// Colours.
inline constexpr int c_black = 0, c_white = 16777215, c_red = 255, c_green = 32768,
                     c_lime = 65280, c_yellow = 65535, c_blue = 16711680, c_aqua = 16776960,
                     c_fuchsia = 16711935, c_gray = 8421504, c_grey = 8421504,
                     c_ltgray = 12632256, c_dkgray = 4210752, c_orange = 4235519,
                     c_maroon = 128, c_navy = 8388608, c_olive = 32896, c_purple = 8388736,
                     c_silver = 12632256, c_teal = 8421376;
// Text alignment.
inline constexpr int fa_left = 0, fa_center = 1, fa_right = 2;
inline constexpr int fa_top = 0, fa_middle = 1, fa_bottom = 2;
// Blend modes.
inline constexpr int bm_normal = 0, bm_add = 1, bm_max = 2, bm_subtract = 3;
// Primitive kinds.
inline constexpr int pr_pointlist = 1, pr_linelist = 2, pr_linestrip = 3, pr_trianglelist = 4,
                     pr_trianglestrip = 5, pr_trianglefan = 6;
// Effect kinds.
inline constexpr int ef_explosion = 0, ef_ring = 1, ef_ellipse = 2, ef_firework = 3,
                     ef_smoke = 4, ef_smokeup = 5, ef_star = 6, ef_spark = 7, ef_flare = 8,
                     ef_cloud = 9, ef_rain = 10, ef_snow = 11;

// ---- State ----
void draw_set_colour(int col);
inline void draw_set_color(int col) { draw_set_colour(col); }
int draw_get_colour();
inline int draw_get_color() { return draw_get_colour(); }
/// Clamped to 0..1.
void draw_set_alpha(double a);
double draw_get_alpha();
void draw_set_font(int font);
int draw_get_font();
void draw_set_halign(int h);
void draw_set_valign(int v);
int draw_get_halign();
int draw_get_valign();
void draw_set_circle_precision(int segments);
void gpu_set_blendmode(int mode);
int gpu_get_blendmode();
void gpu_set_colorwriteenable(bool r, bool g, bool b, bool a);
void gpu_set_texrepeat(bool repeat);
void draw_texture_flush();
/// Drawing into the room image (no surface target) stays inside this rectangle, in the
/// room's coordinates of the view being drawn, rounded out to whole pixels, until
/// draw_reset_clip or the next view. Surfaces set as the target are not clipped.
void draw_set_clip(double x, double y, double w, double h);
void draw_reset_clip();
/// Everything this frame has drawn on the current target so far is a still layer that
/// something moving is drawn over: while the next frames draw the same layer, the renderer
/// may copy its picture instead of drawing it again. The picture is the same either way.
void draw_mark_still_layer();
/// What is drawn between these, after such a mark, is a piece that may stay the same over
/// several frames while what is drawn around it moves: while the next frames draw the same
/// piece and nothing drawn since the mark lies where it does, the renderer may copy the
/// pixels it left instead of drawing it again. The picture is the same either way.
void draw_kept_piece_begin();
void draw_kept_piece_end();

// ---- Shapes ----
void draw_clear(int col);
void draw_clear_alpha(int col, double alpha);
void draw_point(double x, double y);
void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
/// Corner colours: top-left, top-right, bottom-right, bottom-left.
void draw_rectangle_colour(double x1, double y1, double x2, double y2, int c1, int c2, int c3,
                           int c4, bool outline);
inline void draw_rectangle_color(double x1, double y1, double x2, double y2, int c1, int c2,
                                 int c3, int c4, bool outline) {
  draw_rectangle_colour(x1, y1, x2, y2, c1, c2, c3, c4, outline);
}
void draw_roundrect(double x1, double y1, double x2, double y2, bool outline);
/// Corners are quarter ellipses whose semi-axes are half of xrad and yrad, capped at half
/// the rectangle's size.
void draw_roundrect_ext(double x1, double y1, double x2, double y2, double xrad, double yrad,
                        bool outline);
/// `col1` at the centre, `col2` at the edge.
void draw_roundrect_colour(double x1, double y1, double x2, double y2, int col1, int col2,
                           bool outline);
void draw_roundrect_colour_ext(double x1, double y1, double x2, double y2, double xrad,
                               double yrad, int col1, int col2, bool outline);
inline void draw_roundrect_color(double x1, double y1, double x2, double y2, int c1, int c2,
                                 bool outline) {
  draw_roundrect_colour(x1, y1, x2, y2, c1, c2, outline);
}
inline void draw_roundrect_color_ext(double x1, double y1, double x2, double y2, double xr,
                                     double yr, int c1, int c2, bool outline) {
  draw_roundrect_colour_ext(x1, y1, x2, y2, xr, yr, c1, c2, outline);
}
void draw_circle(double x, double y, double r, bool outline);
/// `col1` at the centre, `col2` at the edge.
void draw_circle_colour(double x, double y, double r, int col1, int col2, bool outline);
inline void draw_circle_color(double x, double y, double r, int c1, int c2, bool outline) {
  draw_circle_colour(x, y, r, c1, c2, outline);
}
void draw_ellipse(double x1, double y1, double x2, double y2, bool outline);
void draw_line(double x1, double y1, double x2, double y2);
void draw_line_width(double x1, double y1, double x2, double y2, double w);
void draw_line_colour(double x1, double y1, double x2, double y2, int c1, int c2);
void draw_line_width_colour(double x1, double y1, double x2, double y2, double w, int c1, int c2);
inline void draw_line_width_color(double x1, double y1, double x2, double y2, double w, int c1,
                                  int c2) {
  draw_line_width_colour(x1, y1, x2, y2, w, c1, c2);
}
void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);
void draw_triangle_colour(double x1, double y1, double x2, double y2, double x3, double y3,
                          int c1, int c2, int c3, bool outline);
inline void draw_triangle_color(double x1, double y1, double x2, double y2, double x3, double y3,
                                int c1, int c2, int c3, bool outline) {
  draw_triangle_colour(x1, y1, x2, y2, x3, y3, c1, c2, c3, outline);
}
void draw_primitive_begin(int kind);
void draw_vertex(double x, double y);
void draw_vertex_colour(double x, double y, int col, double alpha);
inline void draw_vertex_color(double x, double y, int col, double alpha) {
  draw_vertex_colour(x, y, col, alpha);
}
void draw_primitive_end();

// ---- Sprites ----
void draw_sprite(int spr, double subimg, double x, double y);
void draw_sprite_ext(int spr, double subimg, double x, double y, double xscale, double yscale,
                     double rot, int col, double alpha);
/// Ignores the sprite's origin.
void draw_sprite_stretched(int spr, double subimg, double x, double y, double w, double h);
void draw_sprite_stretched_ext(int spr, double subimg, double x, double y, double w, double h,
                               int col, double alpha);
void draw_sprite_part(int spr, double subimg, double left, double top, double w, double h,
                      double x, double y);
void draw_sprite_part_ext(int spr, double subimg, double left, double top, double w, double h,
                          double x, double y, double xscale, double yscale, int col, double alpha);
void draw_sprite_tiled(int spr, double subimg, double x, double y);
/// Loads a PNG or JPEG file as a new sprite; -1 when the file is missing, corrupt or too
/// large.
int sprite_add(const std::string& fname, int imgnum, bool removeback, bool smooth, int xorig,
               int yorig);
int sprite_create_from_surface(int surf, int x, int y, int w, int h, bool removeback,
                               bool smooth, int xorig, int yorig);
void sprite_delete(int spr);
/// Writes one frame as PNG; false on failure.
bool sprite_save(int spr, int subimg, const std::string& fname);
void sprite_set_offset(int spr, int xoff, int yoff);
/// A texture handle for shaders' samplers.
int sprite_get_texture(int spr, int subimg);
/// Lets go of the textures that a sprite's large frames hold of their own (frames on
/// shared pages and sprites made at run time keep theirs); they are decoded and uploaded
/// again when next drawn. For a large picture drawn once into a surface that keeps it.
void sprite_flush(int spr);

// ---- Text ----
void draw_text(double x, double y, const std::string& s);
/// Breaks lines at `w` pixels (-1: no width limit), `sep` pixels between lines (-1: the
/// font's own line height).
void draw_text_ext(double x, double y, const std::string& s, double sep, double w);
void draw_text_transformed(double x, double y, const std::string& s, double xscale,
                           double yscale, double angle);
/// Wraps at `w` in the font's own units, then scales the block.
void draw_text_ext_transformed(double x, double y, const std::string& s, double sep, double w,
                               double xscale, double yscale, double angle);
void draw_text_colour(double x, double y, const std::string& s, int c1, int c2, int c3, int c4,
                      double alpha);
inline void draw_text_color(double x, double y, const std::string& s, int c1, int c2, int c3,
                            int c4, double alpha) {
  draw_text_colour(x, y, s, c1, c2, c3, c4, alpha);
}
void draw_text_ext_colour(double x, double y, const std::string& s, double sep, double w,
                          int c1, int c2, int c3, int c4, double alpha);
void draw_text_transformed_colour(double x, double y, const std::string& s, double xscale,
                                  double yscale, double angle, int c1, int c2, int c3, int c4,
                                  double alpha);
inline void draw_text_transformed_color(double x, double y, const std::string& s, double xs,
                                        double ys, double a, int c1, int c2, int c3, int c4,
                                        double alpha) {
  draw_text_transformed_colour(x, y, s, xs, ys, a, c1, c2, c3, c4, alpha);
}
void draw_text_ext_transformed_colour(double x, double y, const std::string& s, double sep,
                                      double w, double xscale, double yscale, double angle,
                                      int c1, int c2, int c3, int c4, double alpha);
double string_width(const std::string& s);
double string_height(const std::string& s);
double string_width_ext(const std::string& s, double sep, double w);
double string_height_ext(const std::string& s, double sep, double w);

// ---- Surfaces ----
/// The application surface's id.
extern const int application_surface;
int surface_create(int w, int h);
bool surface_exists(int surf);
/// -4 and ids already freed do nothing.
void surface_free(int surf);
bool surface_set_target(int surf);
bool surface_reset_target();
int surface_get_target();
/// Where the room's (0, 0) falls in the pixels of what is drawn into now (the target set, or
/// the view's port); false when drawing does not map room pixels one to one onto it.
bool draw_get_pixel_origin(double& x, double& y);
/// Whether anything drawn inside the rectangle (x0, y0)-(x1, y1) can show in what is drawn
/// into now: the target set (its own pixels), or the view's world rectangle.
bool draw_area_visible(double x0, double y0, double x1, double y1);
/// Whether anything of a sprite drawn at (x, y), scaled and rotated about its origin, can
/// show in what is drawn into now (as draw_area_visible). A room's asset layers skip the
/// pictures that cannot: a level many screens tall has most of them out of sight.
bool draw_sprite_visible(int spr, double x, double y, double xs, double ys, double rot);
double surface_get_width(int surf);
double surface_get_height(int surf);
void surface_copy(int dest, double x, double y, int src);
void surface_depth_disable(bool disable);
void draw_surface(int surf, double x, double y);
void draw_surface_ext(int surf, double x, double y, double xscale, double yscale, double rot,
                      int col, double alpha);
void draw_surface_part(int surf, double left, double top, double w, double h, double x, double y);
void draw_surface_stretched(int surf, double x, double y, double w, double h);
void application_surface_enable(bool enable);
void application_surface_draw_enable(bool enable);
bool application_surface_is_enabled();
void view_set_surface_id(int view, int surf);
int view_get_surface_id(int view);
/// Copies a buffer's bytes from `offset` on (RGBA, rows top first, the surface's width x
/// height x 4 bytes) into a surface's pixels. False when the buffer is too small or
/// either does not exist.
bool buffer_set_surface(int buffer, int surf, int offset);

// ---- Shaders ----
void shader_set(int shader);
void shader_reset();
int shader_current();
bool shader_is_compiled(int shader);
int shader_get_uniform(int shader, const std::string& name);
/// Ignored while no shader is set.
void shader_set_uniform_f(int uniform, double v0);
void shader_set_uniform_f(int uniform, double v0, double v1);
void shader_set_uniform_f(int uniform, double v0, double v1, double v2);
void shader_set_uniform_f(int uniform, double v0, double v1, double v2, double v3);
int shader_get_sampler_index(int shader, const std::string& name);
void texture_set_stage(int sampler, int texture);

// ---- Particle effects ----
void effect_create_above(int kind, double x, double y, int size, int col);
void effect_create_below(int kind, double x, double y, int size, int col);
/// The box of the effects below the instances that are alive (in room coordinates, what
/// their puffs may cover); false when there are none.
bool effect_below_box(double& x0, double& y0, double& x1, double& y1);
/// Removes every effect; the effects made next are the ones made after a start.
void effect_clear();

// ---- What was drawn (the null renderer records it for tests and traces) ----
struct DrawRecord {
  enum class Kind { text, sprite, surface, shape } kind = Kind::shape;
  std::string text;         // text: the string; shape: the built-in's name
  double x = 0, y = 0;
  int halign = 0, valign = 0;
  int colour = 0;
  double alpha = 1;
  int font = -1;
  int sprite = -1;          // sprite or surface id
  double frame = 0;
  double xscale = 1, yscale = 1, angle = 0;
  bool gui = false;         // drawn in the GUI passes
};
/// Turns recording on or off (off by default; the headless runner and tests turn it on).
void draw_record_enable(bool on);
/// What was drawn in the current (or, after the frame, the last) frame.
const std::vector<DrawRecord>& draw_records();
/// The texts drawn in the last frame (convenience for tests).
std::vector<std::string> drawn_texts();

}  // namespace mv
