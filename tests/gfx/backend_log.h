#pragma once
// A fake backend for tests of what stands in front of the real one (frame reuse, the layer
// cache): it writes down every call it gets, vertices included, and knows the canvas and
// one 64 x 64 render target. Frames are made as the drawing code makes them.
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/backend.h"
#include "gfx/draw.h"

namespace backendlog {

using mv::gfx::Backend;
using mv::gfx::Vertex;

inline constexpr int kSurface = 5;  // a 64 x 64 render target of the fake backend

// A backend that writes down every call it gets, vertices included.
class Log : public Backend {
 public:
  bool active() const override { return true; }
  int texture_create(int w, int h, const uint8_t*, bool target) override {
    return add("create", w, h, target), number_each ? 9 + made++ : 9;
  }
  void texture_update(int tex, int x, int y, int w, int h, const uint8_t*) override { add("update", tex, x, y, w, h); }
  void texture_delete(int tex) override { add("delete", tex); }
  bool texture_read(int tex, int x, int y, int w, int h, uint8_t*) override { return add("read", tex, x, y, w, h), true; }
  bool texture_size(int tex, int& w, int& h) const override {
    if (tex == 0) w = 2048, h = 1152;
    else if (tex == kSurface) w = h = 64;
    else return false;
    return true;
  }
  void texture_copy(int d, int dx, int dy, int s, int sx, int sy, int w, int h) override {
    add("copy", d, dx, dy, s, sx, sy, w, h);
  }
  void set_view(const mv::gfx::View& v) override { add("view", v.target, v.vx, v.vy, v.vw, v.vh, v.wx, v.wy, v.ww, v.wh); }
  void set_blend(int m) override { add("blend", m); }
  void set_colour_mask(bool r, bool g, bool b, bool a) override { add("mask", r, g, b, a); }
  void set_texrepeat(bool r) override { add("repeat", r); }
  void set_shader(int p) override { add("shader", p); }
  Vertex* triangles(int tex, size_t n) override {
    add("triangles", tex, n);
    verts.emplace_back(n);
    return verts.back().data();
  }
  void clear(uint32_t c) override { add("clear", c); }
  void flush() override { add("flush"); }
  void uniform_f(int loc, int n, const float* v) override { add("uniform", loc, n, v[0], n > 1 ? v[1] : 0); }
  void sampler_texture(int slot, int tex) override { add("sampler", slot, tex); }
  void layer_mark() override { add("mark"); }
  void piece_begin() override { add("piece"); }
  void piece_end() override { add("piece end"); }
  void begin_frame() override { add("begin"); }
  void end_frame() override { add("end"); }

  std::string text() const {
    std::ostringstream o;
    for (auto& c : calls) o << c << "\n";
    for (auto& vs : verts)
      for (auto& v : vs) o << v.x << "," << v.y << "," << v.u << "," << v.v << "," << v.rgba << " ";
    return o.str();
  }
  std::vector<std::string> calls;
  std::deque<std::vector<Vertex>> verts;
  bool number_each = false;  // textures made get 9, 10, 11... rather than 9 every time
  int made = 0;

 private:
  template <class... A>
  void add(const char* name, A... a) {
    std::ostringstream o;
    o << name;
    ((o << " " << a), ...);
    calls.push_back(o.str());
  }
};

inline mv::gfx::View view_of(int target, int w, int h) {
  mv::gfx::View v;
  v.target = target;
  v.vw = w;
  v.vh = h;
  v.ww = w;
  v.wh = h;
  return v;
}

inline void rect(Backend& b, int tex, float x, float y, uint32_t rgba) {
  Vertex* v = b.triangles(tex, 6);
  const float xy[6][2] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y}, {x + 10, y + 10}, {x, y + 10}};
  for (int i = 0; i < 6; ++i) v[i] = {xy[i][0], xy[i][1], tex ? 0.5f : -1, tex ? 0.5f : -1, rgba};
}

// A frame as the drawing code makes one: the canvas cleared, a rectangle, then `extra`.
inline void frame(Backend& b, uint32_t colour, const std::function<void(Backend&)>& extra = nullptr) {
  b.begin_frame();
  b.set_blend(mv::bm_normal);
  b.set_view(view_of(0, 2048, 1152));
  b.clear(0xff000000);
  rect(b, 0, 10, 10, colour);
  if (extra) extra(b);
  b.flush();
  b.end_frame();
}

}  // namespace backendlog
