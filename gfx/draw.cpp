// The drawing state, the recording of what is drawn, and the shape built-ins. Every
// built-in keeps the state and records exactly as the headless runner's trace expects,
// then, when a backend rasterises, turns its shape into triangles.
#include <algorithm>
#include <cmath>

#include "gfx/internal.h"

namespace mv {
namespace gfx {

namespace {
std::unique_ptr<Backend>& backend_slot() {
  static std::unique_ptr<Backend> b = std::make_unique<Backend>();
  return b;
}
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Backend& backend() { return *backend_slot(); }
void set_backend(std::unique_ptr<Backend> b) {
  sprite_textures_reset();
  shaders_reset();
  fonts_reset_textures();
  effects_forget_textures();
  // Surfaces do not survive their backend: they are lost, as when a graphics device
  // resets, and the game makes them again after surface_exists reports them gone.
  auto& surfs = st().surfaces;
  for (auto it = surfs.begin(); it != surfs.end();) {
    if (it->first == application_surface) {
      it->second.tex = 0;
      ++it;
    } else {
      it = surfs.erase(it);
    }
  }
  st().targets.clear();
  backend_slot() = b ? std::move(b) : std::make_unique<Backend>();
  ensure_app_surface();
}
std::unique_ptr<Backend> exchange_backend(std::unique_ptr<Backend> b) {
  std::unique_ptr<Backend> old = std::move(backend_slot());
  backend_slot() = b ? std::move(b) : std::make_unique<Backend>();
  return old;
}
bool drawing() { return backend().active(); }

State& st() {
  static State s;
  return s;
}

void tri(double x1, double y1, uint32_t c1, double x2, double y2, uint32_t c2, double x3,
         double y3, uint32_t c3) {
  Vertex* v = backend().triangles(0, 3);
  put(v + 0, x1, y1, -1, -1, c1);
  put(v + 1, x2, y2, -1, -1, c2);
  put(v + 2, x3, y3, -1, -1, c3);
}

void quad(const double* p, const uint32_t* c) {
  Vertex* v = backend().triangles(0, 6);
  put(v + 0, p[0], p[1], -1, -1, c[0]);
  put(v + 1, p[2], p[3], -1, -1, c[1]);
  put(v + 2, p[4], p[5], -1, -1, c[2]);
  put(v + 3, p[0], p[1], -1, -1, c[0]);
  put(v + 4, p[4], p[5], -1, -1, c[2]);
  put(v + 5, p[6], p[7], -1, -1, c[3]);
}

void tex_quad(int tex, const double* p, double u0, double v0, double u1, double v1, uint32_t c) {
  Vertex* v = backend().triangles(tex, 6);
  put(v + 0, p[0], p[1], u0, v0, c);
  put(v + 1, p[2], p[3], u1, v0, c);
  put(v + 2, p[4], p[5], u1, v1, c);
  put(v + 3, p[0], p[1], u0, v0, c);
  put(v + 4, p[4], p[5], u1, v1, c);
  put(v + 5, p[6], p[7], u0, v1, c);
}

void line_quad(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2) {
  double dx = x2 - x1, dy = y2 - y1;
  double len = std::sqrt(dx * dx + dy * dy);
  double nx, ny;
  if (len < 1e-9) {
    nx = 0;
    ny = w / 2;
    dx = w / 2;
    dy = 0;
    x1 -= dx;
    x2 += dx;
  } else {
    nx = -dy / len * w / 2;
    ny = dx / len * w / 2;
  }
  double p[8] = {x1 + nx, y1 + ny, x2 + nx, y2 + ny, x2 - nx, y2 - ny, x1 - nx, y1 - ny};
  uint32_t c[4] = {c1, c2, c2, c1};
  quad(p, c);
}

namespace {

uint32_t cur() { return rgba(st().colour, st().alpha); }
uint32_t with_alpha(int col) { return rgba(col, st().alpha); }

// An axis-aligned rectangle with four corner colours (TL, TR, BR, BL).
void rect_fill(double x1, double y1, double x2, double y2, const uint32_t* c) {
  double p[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
  if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3]) {
    quad(p, c);
    return;
  }
  // Four triangles about a centre of the mean colour, so that the colours blend across
  // the whole rectangle rather than along one diagonal.
  uint32_t m = 0;
  for (int s = 0; s < 32; s += 8) {
    uint32_t sum = ((c[0] >> s) & 255) + ((c[1] >> s) & 255) + ((c[2] >> s) & 255) + ((c[3] >> s) & 255);
    m |= ((sum + 2) / 4) << s;
  }
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  for (int k = 0; k < 4; ++k) {
    int n = (k + 1) % 4;
    tri(cx, cy, m, p[2 * k], p[2 * k + 1], c[k], p[2 * n], p[2 * n + 1], c[n]);
  }
}

// A one-pixel outline inside the rectangle's edges.
void rect_outline(double x1, double y1, double x2, double y2, const uint32_t* c) {
  // Lines along pixel centres, so a 1-pixel outline covers whole pixels.
  double l = x1 + 0.5, t = y1 + 0.5, r = x2 - 0.5, b = y2 - 0.5;
  if (r < l) r = l;
  if (b < t) b = t;
  line_quad(l - 0.5, t, r + 0.5, t, 1, c[0], c[1]);
  line_quad(r, t, r, b, 1, c[1], c[2]);
  line_quad(r + 0.5, b, l - 0.5, b, 1, c[2], c[3]);
  line_quad(l, b, l, t, 1, c[3], c[0]);
}

int segments() { return st().circle_precision; }

// The outline of a rounded rectangle (or, with radii of half the size, an ellipse), as a
// list of points going around clockwise on screen.
std::vector<std::pair<double, double>> round_outline(double x1, double y1, double x2, double y2,
                                                     double rx, double ry) {
  std::vector<std::pair<double, double>> pts;
  int per = std::max(1, segments() / 4);
  const double cx[4] = {x2 - rx, x2 - rx, x1 + rx, x1 + rx};
  const double cy[4] = {y1 + ry, y2 - ry, y2 - ry, y1 + ry};
  // Corners: top-right (from -90 to 0 degrees in screen terms), bottom-right, bottom-left,
  // top-left.
  for (int k = 0; k < 4; ++k) {
    double a0 = -kPi / 2 + k * kPi / 2;
    for (int i = 0; i <= per; ++i) {
      double a = a0 + (kPi / 2) * i / per;
      pts.emplace_back(cx[k] + rx * std::cos(a), cy[k] + ry * std::sin(a));
    }
  }
  return pts;
}

// A convex polygon of one colour. A fan from the centre would meet every edge point there,
// and a software renderer shades each partly covered 4 x 4 block once for every triangle
// that touches it: the middle would be shaded as many times as the polygon has points.
// Instead a quadrilateral between the points furthest towards the four corners takes most
// of the area in two large triangles, and each remaining cap along an edge is split in
// halves, so that inner edges are few and short. Every triangulation covers the same pixels.
void convex_fill(const std::vector<std::pair<double, double>>& pts, uint32_t c) {
  const size_t n = pts.size();
  if (n < 3) return;
  size_t corner[4] = {0, 0, 0, 0};  // towards top-left, top-right, bottom-right, bottom-left
  for (size_t i = 1; i < n; ++i) {
    auto [x, y] = pts[i];
    auto at = [&](size_t k) { return pts[corner[k]]; };
    if (x + y < at(0).first + at(0).second) corner[0] = i;
    if (x - y > at(1).first - at(1).second) corner[1] = i;
    if (x + y > at(2).first + at(2).second) corner[2] = i;
    if (x - y < at(3).first - at(3).second) corner[3] = i;
  }
  // In order round the polygon from the first, without repeats.
  std::vector<size_t> anchors(corner, corner + 4);
  const size_t first = anchors[0];
  auto from_first = [&](size_t i) { return (i + n - first) % n; };
  std::sort(anchors.begin(), anchors.end(), [&](size_t a, size_t b) { return from_first(a) < from_first(b); });
  anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
  const size_t m = anchors.size();
  // Triangles: the inner polygon (m - 2), and each cap between anchors (its points - 2).
  size_t count = m >= 3 ? m - 2 : 0;
  for (size_t k = 0; k < m; ++k) {
    size_t span = (anchors[(k + 1) % m] + n - anchors[k]) % n;
    if (m == 1) span = n;
    if (span >= 2) count += span - 1;
  }
  Vertex* v = backend().triangles(0, count * 3);
  auto emit = [&](size_t a, size_t b, size_t d) {
    for (size_t i : {a, b, d}) put(v++, pts[i % n].first, pts[i % n].second, -1, -1, c);
  };
  for (size_t k = 2; k < m; ++k) emit(anchors[0], anchors[k - 1], anchors[k]);
  // Indices here run past n so that a cap may wrap round the first point.
  auto halve = [&](auto&& self, size_t a, size_t b) -> void {
    if (b - a < 2) return;
    size_t mid = (a + b) / 2;
    emit(a, mid, b);
    self(self, a, mid);
    self(self, mid, b);
  };
  for (size_t k = 0; k < m; ++k) {
    size_t a = anchors[k];
    size_t span = m == 1 ? n : (anchors[(k + 1) % m] + n - a) % n;
    halve(halve, a, a + span);
  }
}

void fan(double cx, double cy, const std::vector<std::pair<double, double>>& pts, uint32_t centre,
         uint32_t edge) {
  if (centre == edge) {
    convex_fill(pts, edge);
    return;
  }
  size_t n = pts.size();
  Vertex* v = backend().triangles(0, n * 3);
  for (size_t i = 0; i < n; ++i) {
    auto [ax, ay] = pts[i];
    auto [bx, by] = pts[(i + 1) % n];
    put(v++, cx, cy, -1, -1, centre);
    put(v++, ax, ay, -1, -1, edge);
    put(v++, bx, by, -1, -1, edge);
  }
}

void ring(const std::vector<std::pair<double, double>>& pts, uint32_t c) {
  size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    auto [ax, ay] = pts[i];
    auto [bx, by] = pts[(i + 1) % n];
    line_quad(ax, ay, bx, by, 1, c, c);
  }
}

void roundrect(double x1, double y1, double x2, double y2, double xrad, double yrad, uint32_t centre,
               uint32_t edge, bool outline) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  double rx = std::clamp(xrad / 2, 0.0, (x2 - x1) / 2);
  double ry = std::clamp(yrad / 2, 0.0, (y2 - y1) / 2);
  auto pts = round_outline(x1, y1, x2, y2, rx, ry);
  if (outline) {
    for (auto& p : pts) {  // keep the outline inside the shape
      p.first += p.first < (x1 + x2) / 2 ? 0.5 : -0.5;
      p.second += p.second < (y1 + y2) / 2 ? 0.5 : -0.5;
    }
    ring(pts, edge);
  } else {
    fan((x1 + x2) / 2, (y1 + y2) / 2, pts, centre, edge);
  }
}

void ellipse_pts(double cx, double cy, double rx, double ry, std::vector<std::pair<double, double>>& pts) {
  int n = segments();
  pts.clear();
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * i / n;
    pts.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
}

void ellipse(double cx, double cy, double rx, double ry, uint32_t centre, uint32_t edge, bool outline) {
  std::vector<std::pair<double, double>> pts;
  if (outline) {
    ellipse_pts(cx, cy, std::max(0.0, rx - 0.5), std::max(0.0, ry - 0.5), pts);
    ring(pts, edge);
  } else {
    ellipse_pts(cx, cy, rx, ry, pts);
    fan(cx, cy, pts, centre, edge);
  }
}

}  // namespace
}  // namespace gfx

using namespace gfx;

// ---- State ----

void draw_set_colour(int col) { st().colour = col; }
int draw_get_colour() { return st().colour; }
void draw_set_alpha(double a) { st().alpha = std::isnan(a) ? 0 : std::clamp(a, 0.0, 1.0); }
double draw_get_alpha() { return st().alpha; }
void draw_set_font(int font) { st().font = font; }
int draw_get_font() { return st().font; }
void draw_set_halign(int h) { st().halign = h; }
void draw_set_valign(int v) { st().valign = v; }
int draw_get_halign() { return st().halign; }
int draw_get_valign() { return st().valign; }
void draw_set_circle_precision(int n) {
  // Whole quarters, so that round rectangles' corners share the circles' precision.
  n = std::clamp(n, 4, 64);
  st().circle_precision = n - n % 4;
}
void gpu_set_blendmode(int mode) {
  if (mode < bm_normal || mode > bm_subtract) mode = bm_normal;
  st().blend = mode;
  backend().set_blend(mode);
}
int gpu_get_blendmode() { return st().blend; }
void gpu_set_colorwriteenable(bool r, bool g, bool b, bool a) {
  State& s = st();
  s.mask_r = r;
  s.mask_g = g;
  s.mask_b = b;
  s.mask_a = a;
  backend().set_colour_mask(r, g, b, a);
}
void gpu_set_texrepeat(bool repeat) {
  st().texrepeat = repeat;
  backend().set_texrepeat(repeat);
}
void draw_texture_flush() { backend().flush(); }
void draw_mark_still_layer() { backend().layer_mark(); }
void draw_kept_piece_begin() { backend().piece_begin(); }
void draw_kept_piece_end() { backend().piece_end(); }

// ---- Shapes ----

void draw_clear(int col) { draw_clear_alpha(col, 1); }
void draw_clear_alpha(int col, double alpha) {
  if (drawing()) backend().clear(rgba(col, alpha));
}
void draw_point(double x, double y) {
  record_shape("draw_point", x, y);
  if (!drawing()) return;
  uint32_t c[4] = {cur(), cur(), cur(), cur()};
  double fx = std::floor(x), fy = std::floor(y);
  rect_fill(fx, fy, fx + 1, fy + 1, c);
}
void draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
  record_shape("draw_rectangle", x1, y1);
  if (!drawing()) return;
  uint32_t c[4] = {cur(), cur(), cur(), cur()};
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (outline) rect_outline(x1, y1, x2, y2, c);
  else rect_fill(x1, y1, x2, y2, c);
}
void draw_rectangle_colour(double x1, double y1, double x2, double y2, int c1, int c2, int c3,
                           int c4, bool outline) {
  record_shape("draw_rectangle_colour", x1, y1);
  if (!drawing()) return;
  // The colours stay with their corners when the corners come in the other order.
  uint32_t tl = with_alpha(c1), tr = with_alpha(c2), br = with_alpha(c3), bl = with_alpha(c4);
  if (x2 < x1) { std::swap(x1, x2); std::swap(tl, tr); std::swap(bl, br); }
  if (y2 < y1) { std::swap(y1, y2); std::swap(tl, bl); std::swap(tr, br); }
  uint32_t c[4] = {tl, tr, br, bl};
  if (outline) rect_outline(x1, y1, x2, y2, c);
  else rect_fill(x1, y1, x2, y2, c);
}
// Without radii the corners are 20 by 20 (semi-axes of 10 pixels).
void draw_roundrect(double x1, double y1, double x2, double y2, bool outline) {
  record_shape("draw_roundrect", x1, y1);
  if (drawing()) roundrect(x1, y1, x2, y2, 20, 20, cur(), cur(), outline);
}
void draw_roundrect_ext(double x1, double y1, double x2, double y2, double xrad, double yrad,
                        bool outline) {
  record_shape("draw_roundrect_ext", x1, y1);
  if (drawing()) roundrect(x1, y1, x2, y2, xrad, yrad, cur(), cur(), outline);
}
void draw_roundrect_colour(double x1, double y1, double x2, double y2, int col1, int col2,
                           bool outline) {
  record_shape("draw_roundrect_colour", x1, y1);
  if (drawing()) roundrect(x1, y1, x2, y2, 20, 20, with_alpha(col1), with_alpha(col2), outline);
}
void draw_roundrect_colour_ext(double x1, double y1, double x2, double y2, double xrad,
                               double yrad, int col1, int col2, bool outline) {
  record_shape("draw_roundrect_colour_ext", x1, y1);
  if (drawing()) roundrect(x1, y1, x2, y2, xrad, yrad, with_alpha(col1), with_alpha(col2), outline);
}
void draw_circle(double x, double y, double r, bool outline) {
  record_shape("draw_circle", x, y);
  if (drawing()) ellipse(x, y, std::fabs(r), std::fabs(r), cur(), cur(), outline);
}
void draw_circle_colour(double x, double y, double r, int col1, int col2, bool outline) {
  record_shape("draw_circle_colour", x, y);
  if (drawing()) ellipse(x, y, std::fabs(r), std::fabs(r), with_alpha(col1), with_alpha(col2), outline);
}
void draw_ellipse(double x1, double y1, double x2, double y2, bool outline) {
  record_shape("draw_ellipse", x1, y1);
  if (drawing())
    ellipse((x1 + x2) / 2, (y1 + y2) / 2, std::fabs(x2 - x1) / 2, std::fabs(y2 - y1) / 2, cur(), cur(), outline);
}
void draw_line(double x1, double y1, double x2, double y2) {
  record_shape("draw_line", x1, y1);
  if (drawing()) line_quad(x1, y1, x2, y2, 1, cur(), cur());
}
void draw_line_width(double x1, double y1, double x2, double y2, double w) {
  record_shape("draw_line_width", x1, y1);
  if (drawing()) line_quad(x1, y1, x2, y2, w, cur(), cur());
}
void draw_line_colour(double x1, double y1, double x2, double y2, int c1, int c2) {
  record_shape("draw_line_colour", x1, y1);
  if (drawing()) line_quad(x1, y1, x2, y2, 1, with_alpha(c1), with_alpha(c2));
}
void draw_line_width_colour(double x1, double y1, double x2, double y2, double w, int c1, int c2) {
  record_shape("draw_line_width_colour", x1, y1);
  if (drawing()) line_quad(x1, y1, x2, y2, w, with_alpha(c1), with_alpha(c2));
}
static void triangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t c1,
                     uint32_t c2, uint32_t c3, bool outline) {
  if (outline) {
    line_quad(x1, y1, x2, y2, 1, c1, c2);
    line_quad(x2, y2, x3, y3, 1, c2, c3);
    line_quad(x3, y3, x1, y1, 1, c3, c1);
  } else {
    tri(x1, y1, c1, x2, y2, c2, x3, y3, c3);
  }
}
void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
  record_shape("draw_triangle", x1, y1);
  if (drawing()) triangle(x1, y1, x2, y2, x3, y3, cur(), cur(), cur(), outline);
}
void draw_triangle_colour(double x1, double y1, double x2, double y2, double x3, double y3,
                          int c1, int c2, int c3, bool outline) {
  record_shape("draw_triangle_colour", x1, y1);
  if (drawing())
    triangle(x1, y1, x2, y2, x3, y3, with_alpha(c1), with_alpha(c2), with_alpha(c3), outline);
}

// ---- Primitives ----

void draw_primitive_begin(int kind) {
  st().prim_kind = kind;
  st().prim.clear();
}
void draw_vertex(double x, double y) { draw_vertex_colour(x, y, st().colour, st().alpha); }
void draw_vertex_colour(double x, double y, int col, double alpha) {
  if (st().prim_kind < 0) return;
  Vertex v;
  put(&v, x, y, -1, -1, rgba(col, alpha));
  st().prim.push_back(v);
}
namespace {
// A fan of one colour that outlines a convex polygon (a wheel's wedge: the centre, then its
// arc) covers each pixel of the polygon once, whichever way it is cut into triangles; cut
// as a fan, its thin triangles all meet at the centre, where a software renderer shades
// each partly covered block once for every triangle. Drawn as one convex polygon instead,
// the picture is the same. False (nothing drawn) when the fan is not such a polygon.
bool fill_fan_as_polygon(const std::vector<Vertex>& fan) {
  if (fan.size() < 4) return false;
  const uint32_t c = fan[0].rgba;
  std::vector<std::pair<double, double>> pts;
  for (const Vertex& v : fan) {
    if (v.rgba != c || v.u != -1 || v.v != -1) return false;  // one colour, untextured
    if (!pts.empty() && pts.back().first == v.x && pts.back().second == v.y) continue;
    pts.emplace_back(v.x, v.y);
  }
  while (pts.size() > 1 && pts.back() == pts.front()) pts.pop_back();
  const size_t n = pts.size();
  if (n < 3) return false;
  // Convex and going round once: every turn the same way, the turns adding up to a circle.
  int sense = 0;
  double turned = 0;
  for (size_t i = 0; i < n; ++i) {
    auto [ax, ay] = pts[i];
    auto [bx, by] = pts[(i + 1) % n];
    auto [cx, cy] = pts[(i + 2) % n];
    const double ux = bx - ax, uy = by - ay, vx = cx - bx, vy = cy - by;
    const double cross = ux * vy - uy * vx;
    if (cross != 0) {
      const int sg = cross > 0 ? 1 : -1;
      if (sense != 0 && sg != sense) return false;
      sense = sg;
    } else if (ux * vx + uy * vy < 0) {
      return false;  // doubles back along itself
    }
    turned += std::atan2(cross, ux * vx + uy * vy);
  }
  if (sense == 0 || std::abs(std::abs(turned) - 2 * kPi) > 1e-3) return false;
  convex_fill(pts, c);
  return true;
}
}  // namespace

void draw_primitive_end() {
  record_shape("draw_primitive_end", 0, 0);
  State& s = st();
  int kind = s.prim_kind;
  s.prim_kind = -1;
  if (!drawing()) { s.prim.clear(); return; }
  auto& p = s.prim;
  auto emit = [](const Vertex& a, const Vertex& b, const Vertex& c) {
    Vertex* v = backend().triangles(0, 3);
    v[0] = a;
    v[1] = b;
    v[2] = c;
  };
  switch (kind) {
    case pr_trianglelist:
      for (size_t i = 0; i + 2 < p.size(); i += 3) emit(p[i], p[i + 1], p[i + 2]);
      break;
    case pr_trianglestrip:
      for (size_t i = 0; i + 2 < p.size(); ++i) emit(p[i], p[i + 1], p[i + 2]);
      break;
    case pr_trianglefan:
      if (fill_fan_as_polygon(p)) break;
      for (size_t i = 1; i + 1 < p.size(); ++i) emit(p[0], p[i], p[i + 1]);
      break;
    case pr_linelist:
      for (size_t i = 0; i + 1 < p.size(); i += 2) line_quad(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, 1, p[i].rgba, p[i + 1].rgba);
      break;
    case pr_linestrip:
      for (size_t i = 0; i + 1 < p.size(); ++i) line_quad(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, 1, p[i].rgba, p[i + 1].rgba);
      break;
    case pr_pointlist:
      for (auto& v : p) {
        double fx = std::floor(v.x), fy = std::floor(v.y);
        uint32_t c[4] = {v.rgba, v.rgba, v.rgba, v.rgba};
        rect_fill(fx, fy, fx + 1, fy + 1, c);
      }
      break;
    default:
      break;
  }
  p.clear();
}

}  // namespace mv
