// The batching OpenGL renderer. Geometry accumulates in one vertex array and is drawn in
// a single call until the texture, blend mode, shader, target, colour mask or a uniform
// changes. Every texture (sprite pages, surfaces, the canvas) keeps its rows top first:
// render targets are drawn upside down in GL's terms, so that reading them back, sampling
// them and uploading pictures all agree; only presenting flips the canvas. When the
// window's framebuffer is exactly the canvas's size, the frame is drawn straight into it
// instead (rows bottom first, as GL has them), which spares a pass over every pixel.
#include "gfx/gl/gl_backend.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "gfx/draw.h"
#include "gfx/frame_reuse.h"
#include "gfx/gl/gl_programs.h"
#include "gfx/internal.h"
#include "gfx/layer_cache.h"
#include "io/image.h"
#include "platform/window.h"

namespace mv::gfx {
namespace {

struct Tex {
  GLuint name = 0;
  GLuint fbo = 0;
  int w = 0, h = 0;
  bool target = false;
  bool window = false;  // the window's own framebuffer: no texture, rows bottom first
  bool opaque = false;  // every texel's alpha is 255 (pictures only, not render targets)
  bool coverage = false;  // one channel, holding alpha; sampled as white with that alpha
  // Stored in the window's order (BGRA), with a depth buffer beside it that nothing uses
  // (see store_in_order); `screen_copy` marks the room image, which is stored so whenever
  // it is copied onto the window and nothing samples it there.
  bool window_order = false, screen_copy = false;
  GLuint depth = 0;
  int quiet_copies = 0;  // whole copies onto the window since it was last sampled there
  int follows = 0;  // made like this target (a layer cache's picture of it): kept in its order
  GLint wrap = GL_CLAMP_TO_EDGE;
  bool wrapping = false;  // always GL_REPEAT (texture_create_wrapping)
  // A render target whose last change was a clear of all of it: one colour throughout.
  bool solid = false;
  uint32_t solid_rgba = 0;
  // That clear is not yet done: it is carried out before anything reads or draws on the
  // target, and dropped when a copy covers the whole target first (a room's backdrop over
  // its cleared surface), which spares the renderer a pass and a wait.
  bool clear_pending = false;
  // Rectangles of a picture (x0, y0, x1, y1 in texels) uploaded without a transparent
  // texel and not written over since: a sheet's opaque frames, padding included.
  std::vector<std::array<int, 4>> opaque_parts;
};

bool all_opaque(const uint8_t* rgba, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i)
    if (rgba[i * 4 + 3] != 255) return false;
  return true;
}

struct Prog {
  GLuint name = 0;
  GLint matrix = -1;
  unsigned matrix_version = 0;  // the view whose matrix it holds
  std::map<std::string, int> samplers;  // name -> unit
};

// What runs once before the first draw (gl_before_first_draw).
std::function<void()>& before_first_draw() {
  static std::function<void()> f;
  return f;
}

void first_draw_ahead() {
  if (!before_first_draw()) return;
  auto f = std::move(before_first_draw());
  before_first_draw() = nullptr;
  f();
}

class GlBackend final : public Backend {
 public:
  explicit GlBackend(SDL_Window* window) : window_(window) {}

  bool init(std::string& error) {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
      error = "OpenGL 3.3 is needed, the context has " + std::to_string(major) + "." + std::to_string(minor);
      return false;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_tex_);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    window_order_copies_ = window_order_targets(renderer, epoxy_gl_version(),
                                                epoxy_has_gl_extension("GL_ARB_get_texture_sub_image"));
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    for (int i = 0; i < 4; ++i) {
      std::string log;
      builtin_[i] = program_create(kVertex, kFragments[i], log);
      if (!builtin_[i]) {
        error = "a built-in shader does not compile: " + log;
        return false;
      }
    }
    glGenSamplers(1, &nearest_);
    glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenSamplers(1, &nearest_wrapping_);
    glSamplerParameteri(nearest_wrapping_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_wrapping_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_wrapping_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(nearest_wrapping_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    set_sampler_wrap();
    uint8_t white[4] = {255, 255, 255, 255};
    white_ = texture_create(1, 1, white, false);
    // A window of the canvas's size is drawn into directly: the canvas's own texture
    // (9 MB, process memory on a software renderer) is made only once it is needed.
    if (!window_fits_canvas()) {
      canvas_ = texture_create(kCanvasWidth, kCanvasHeight, nullptr, true);
      if (!canvas_) {
        error = "cannot make the canvas framebuffer";
        return false;
      }
    }
    Tex screen;
    screen.w = kCanvasWidth;
    screen.h = kCanvasHeight;
    screen.target = screen.window = true;
    screen_ = next_tex_++;
    tex_[screen_] = screen;
    choose_canvas();
    view_ = {};
    view_.target = 0;
    view_.vw = kCanvasWidth;
    view_.vh = kCanvasHeight;
    view_.ww = kCanvasWidth;
    view_.wh = kCanvasHeight;
    user_prog_ = 0;
    dirty_all();
    return true;
  }

  ~GlBackend() override {
    for (auto& [id, t] : tex_) {
      if (t.window) continue;
      if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
      glDeleteTextures(1, &t.name);
    }
    for (const Depth& d : depths_) glDeleteRenderbuffers(1, &d.name);
    for (auto& [id, p] : progs_) glDeleteProgram(p.name);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (tmp_fbo_) glDeleteFramebuffers(1, &tmp_fbo_);
    if (nearest_) glDeleteSamplers(1, &nearest_);
    if (nearest_wrapping_) glDeleteSamplers(1, &nearest_wrapping_);
  }

  bool active() const override { return true; }

  int texture_create(int w, int h, const uint8_t* rgba, bool target) override {
    return make_texture(w, h, rgba, target, false);
  }

  int coverage_create(int w, int h) override { return make_texture(w, h, nullptr, true, true); }
  int coverage_create_from(int w, int h, const uint8_t* alpha) override {
    return make_texture(w, h, alpha, false, true);
  }
  int texture_create_like(int like, int w, int h) override {
    const Tex* l = like == 0 ? nullptr : find(like);
    const int id = make_texture(w, h, nullptr, true, false, false, window_order_copies_ && (like == 0 || (l && l->window_order)));
    if (Tex* t = find(id)) {
      t->screen_copy = like == 0;
      t->follows = like;
    }
    return id;
  }
  int texture_create_blank(int w, int h) override { return make_texture(w, h, nullptr, false, false, true); }
  int texture_create_in_strips(int w, int h) override {
    const int id = texture_create_blank(w, h);
    if (Tex* t = find(id)) t->opaque = true;  // until a strip that is not is written
    return id;
  }

  int texture_create_wrapping(int w, int h) override {
    const int id = texture_create_blank(w, h);
    if (Tex* t = find(id)) t->wrapping = true;
    return id;
  }

  int make_texture(int w, int h, const uint8_t* rgba, bool target, bool coverage, bool blank = false,
                   bool window_order = false) {
    if (w < 1 || h < 1 || w > max_tex_ || h > max_tex_) return 0;
    flush();
    Tex t;
    t.w = w;
    t.h = h;
    t.target = target;
    t.coverage = coverage;
    glGenTextures(1, &t.name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.opaque = rgba && !target && !coverage && all_opaque(rgba, static_cast<size_t>(w) * h);
    // A render target starts transparent by a clear once it is attached, rather than
    // from a zeroed copy in memory.
    std::vector<uint8_t> zero;
    if (!rgba && !blank && !target) {
      zero.assign(static_cast<size_t>(w) * h * 4, 0);
      rgba = zero.data();
    }
    if (coverage) {
      // Alpha lives in the red channel; sampling swizzles it back behind white.
      const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, rgba);
    } else if (window_order && target && !rgba) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);  // see store_in_order
      t.window_order = true;
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    if (target) {
      glGenFramebuffers(1, &t.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
      if (t.window_order) attach_depth(t, true);
      bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      if (ok && !rgba) {
        glDisable(GL_SCISSOR_TEST);
        glColorMask(true, true, true, true);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(mask_ & 1, mask_ & 2, mask_ & 4, mask_ & 8);
      }
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      if (!ok) {
        glDeleteFramebuffers(1, &t.fbo);
        release_depth(t);
        glDeleteTextures(1, &t.name);
        return 0;
      }
    }
    bound_tex_unit0_ = 0;
    dirty_target_ = true;
    int id = next_tex_++;
    tex_[id] = t;
    return id;
  }

  void texture_update(int id, int x, int y, int w, int h, const uint8_t* rgba) override {
    Tex* t = find(id);
    if (!t || !rgba || t->window) return;
    flush();
    const bool opaque = all_opaque(rgba, static_cast<size_t>(w) * h);
    if (t->opaque) t->opaque = opaque;
    std::erase_if(t->opaque_parts, [&](const std::array<int, 4>& p) {
      return p[0] < x + w && x < p[2] && p[1] < y + h && y < p[3];
    });
    if (opaque && !t->target) {
      // A part that continues one above or below it of the same columns joins it: a
      // picture written in strips keeps one rectangle, as one written whole would.
      auto joins = std::find_if(t->opaque_parts.begin(), t->opaque_parts.end(), [&](const std::array<int, 4>& p) {
        return p[0] == x && p[2] == x + w && (p[3] == y || p[1] == y + h);
      });
      if (joins == t->opaque_parts.end()) {
        t->opaque_parts.push_back({x, y, x + w, y + h});
      } else {
        (*joins)[1] = std::min((*joins)[1], y);
        (*joins)[3] = std::max((*joins)[3], y + h);
      }
    }
    do_pending_clear(*t);
    t->solid = false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t->name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    bound_tex_unit0_ = 0;
  }

  void texture_delete(int id) override {
    auto it = tex_.find(id);
    if (it == tex_.end() || id == canvas_ || id == screen_ || id == white_) return;
    flush();
    if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
    release_depth(it->second);
    // Deleting a texture detaches it only from the framebuffers bound at the time: one left
    // on the copying framebuffer (the last backdrop copied, 30 MB for the coast's) would
    // keep its storage until the next copy.
    if (tmp_fbo_tex_ == it->second.name) {
      glBindFramebuffer(GL_FRAMEBUFFER, tmp_fbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      tmp_fbo_tex_ = 0;
    }
    glDeleteTextures(1, &it->second.name);
    tex_.erase(it);
    if (batch_tex_ == id) batch_tex_ = 0;
    if (view_.target == id) view_.target = 0;
    for (auto& s : stages_)
      if (s == id) s = 0;
    bound_tex_unit0_ = 0;
    dirty_target_ = true;
  }

  bool texture_read(int id, int x, int y, int w, int h, uint8_t* out) override {
    Tex* t = find(id == 0 ? canvas_id() : id);
    if (!t || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > t->w || y + h > t->h) return false;
    flush();
    do_pending_clear(*t);
    finish_drawing_on(*t);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo(*t));
    glReadPixels(x, t->window ? t->h - y - h : y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (t->window) {
      // Rows come bottom first from the window; the canvas's readers want them top first.
      // The window keeps no alpha: what it shows is opaque.
      const size_t row = static_cast<size_t>(w) * 4;
      std::vector<uint8_t> tmp(row);
      for (int a = 0, b = h - 1; a < b; ++a, --b) {
        std::memcpy(tmp.data(), out + a * row, row);
        std::memcpy(out + a * row, out + b * row, row);
        std::memcpy(out + b * row, tmp.data(), row);
      }
    }
    dirty_target_ = true;
    return true;
  }

  bool texture_size(int id, int& w, int& h) const override {
    auto it = tex_.find(id == 0 ? canvas_id() : id);
    if (it == tex_.end()) return false;
    w = it->second.w;
    h = it->second.h;
    return true;
  }

  void texture_copy(int dst, int dx, int dy, int src, int sx, int sy, int w, int h) override {
    Tex* d = find(dst == 0 ? canvas_id() : dst);
    Tex* s = find(src == 0 ? canvas_id() : src);
    if (!d || !s || !d->target) return;
    flush();
    if (s->solid && dx == 0 && dy == 0 && w >= d->w && h >= d->h && sx >= 0 && sy >= 0 &&
        sx + w <= s->w && sy + h <= s->h) {
      // A copy of a target that holds one colour over the whole of another is a clear of
      // it: no read of the source, no wait for it, no pass over every pixel. Copies ignore
      // the colour mask, so the clear does too.
      d->solid = d->clear_pending = true;
      d->solid_rgba = s->solid_rgba;
      return;
    }
    do_pending_clear(*s);
    if (dx <= 0 && dy <= 0 && dx + w >= d->w && dy + h >= d->h) d->clear_pending = false;  // all covered
    do_pending_clear(*d);
    d->solid = false;
    blit(*s, sx, sy, *d, dx, dy, w, h);
  }

  void set_view(const View& v) override {
    View nv = v;
    if (nv.target == 0) nv.target = canvas_id();
    if (nv == view_) return;
    flush();
    if (nv.target != view_.target) ++stats_.target_switches;
    view_ = nv;
    dirty_target_ = true;
    ++view_version_;
  }

  void set_blend(int mode) override {
    if (mode == blend_) return;
    flush();
    blend_ = mode;
    dirty_blend_ = true;
  }

  void set_colour_mask(bool r, bool g, bool b, bool a) override {
    int m = (r ? 1 : 0) | (g ? 2 : 0) | (b ? 4 : 0) | (a ? 8 : 0);
    if (m == mask_) return;
    flush();
    mask_ = m;
    glColorMask(r, g, b, a);
  }

  void set_texrepeat(bool repeat) override {
    GLint w = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    if (w == wrap_) return;
    flush();
    wrap_ = w;
    bound_tex_unit0_ = 0;
    set_sampler_wrap();
  }

  void set_shader(int program) override {
    int p = progs_.count(program) ? program : 0;
    if (p == user_prog_) return;
    flush();
    user_prog_ = p;
    ++stats_.shader_switches;
  }

  Vertex* triangles(int tex, size_t n) override {
    // A game shader always samples its base texture (plain white for shapes); the built-in
    // programs draw shapes without one, so shapes join the batch of whatever texture.
    if (tex == 0 && user_prog_) tex = white_;
    bool textured = tex != 0;
    if (textured != batch_textured_ || (textured && tex != batch_tex_)) {
      if (!verts_.empty()) flush();
      batch_textured_ = textured;
      if (textured) batch_tex_ = tex;
    }
    size_t at = verts_.size();
    verts_.resize(at + n);
    return verts_.data() + at;
  }

  void clear(uint32_t c) override {
    flush();
    Tex* t = target_tex();
    if (mask_ == 15) {
      t->solid = t->clear_pending = true;
      t->solid_rgba = c;
      return;
    }
    do_pending_clear(*t);
    apply_target();
    glDisable(GL_SCISSOR_TEST);
    clear_colour(*t, c);
    glEnable(GL_SCISSOR_TEST);
    t->solid = false;
  }

  void flush() override {
    if (verts_.empty()) return;
    if (invisible_batch()) {
      // Nothing of it would show (a fade at its end, a cover at zero opacity): skipping
      // it spares the software renderer a pass over every pixel it covers.
      verts_.clear();
      return;
    }
    if (copy_instead_of_drawing()) {
      verts_.clear();
      return;
    }
    if (uint32_t c; const size_t end = whole_target_fill(c)) {
      // A one-colour opaque rectangle over all of the target (a room's colour backdrop,
      // most often over the same colour's clear) writes what a clear writes, and hides
      // what the batch drew before it: the clear is left pending, the rest drawn over it.
      verts_.erase(verts_.begin(), verts_.begin() + static_cast<std::ptrdiff_t>(end));
      Tex* t = target_tex();
      t->solid = t->clear_pending = true;
      t->solid_rgba = c;
      if (verts_.empty()) return;
    }
    // Pending clears of what the batch draws on or samples, before the target is bound.
    Tex* target = target_tex();
    if (target->window) {
      if (batch_textured_)
        if (Tex* t = find(batch_tex_)) sampled_in_window(*t);
      if (user_prog_)
        for (int id : stages_)
          if (Tex* t = find(id)) sampled_in_window(*t);
    }
    do_pending_clear(*target);
    target->solid = false;
    if (batch_textured_)
      if (Tex* t = find(batch_tex_)) do_pending_clear(*t);
    if (user_prog_)
      for (int id : stages_)
        if (Tex* t = find(id)) do_pending_clear(*t);
    apply_target();
    int want = user_prog_ ? user_prog_ : builtin_[(batch_textured_ ? 0 : 2) + (blend_ == bm_subtract ? 1 : 0)];
    if (want != active_prog_) {
      glUseProgram(progs_[want].name);
      active_prog_ = want;
    }
    {
      Prog& p = progs_[want];
      if (p.matrix >= 0 && p.matrix_version != view_version_) {
        // World rectangle to clip space, top of the world at the texture's first row.
        // In the window, whose rows run bottom first, the top of the world is at its top.
        float sx = static_cast<float>(2.0 / view_.ww), sy = static_cast<float>(2.0 / view_.wh);
        float m[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0,
                       static_cast<float>(-1 - view_.wx * sx), static_cast<float>(-1 - view_.wy * sy), 0, 1};
        if (target_tex()->window) {
          m[5] = -m[5];
          m[13] = -m[13];
        }
        glUniformMatrix4fv(p.matrix, 1, GL_FALSE, m);
        p.matrix_version = view_version_;
      }
    }
    if (dirty_blend_) apply_blend();
    // Normal blending of opaque pixels leaves nothing of the destination: drawn unblended,
    // the picture is the same, and the software renderer neither reads the target back nor
    // keeps what the batch covers whole.
    bool blend = blend_ != -1 && !opaque_batch();
    // Or in runs: triangles that sample only opaque parts of their picture at full alpha
    // are drawn unblended, the rest blended, in their order.
    opaque_run_ends_.clear();
    if (blend) find_opaque_runs();
    if (opaque_run_ends_.empty()) set_blending(blend);
    // Textures: the batch's on unit 0, staged samplers on the others.
    int t0 = batch_textured_ && batch_tex_ ? batch_tex_ : white_;
    if (batch_textured_ && t0 != bound_tex_unit0_) {
      bind(0, t0);
      bound_tex_unit0_ = t0;
      ++stats_.texture_switches;
    }
    if (user_prog_)
      for (int u = 1; u < static_cast<int>(stages_.size()); ++u)
        if (stages_[u]) bind(u, stages_[u]);
    // Where every pixel centre lands on a texel centre, nearest sampling gives the same
    // picture as linear filtering for much less work in a software renderer.
    const Tex* bt = batch_textured_ ? find(batch_tex_) : nullptr;
    const GLuint sampler = bt && texel_exact_batch() ? (bt->wrapping ? nearest_wrapping_ : nearest_) : 0;
    if (sampler != nearest_bound_) {
      glBindSampler(0, sampler);
      nearest_bound_ = sampler;
    }
    const size_t base = upload(verts_.data(), verts_.size());
    // Mesa's software renderer bins a draw on this thread and rasterises it on its own
    // threads only once the commands are flushed: large batches go in slices, each flushed,
    // so that rasterising one overlaps binning the next.
    if (opaque_run_ends_.empty()) {
      draw_arrays(base, 0, verts_.size());
    } else {
      size_t from = 0;
      bool opaque_run = opaque_run_starts_opaque_;
      for (size_t end : opaque_run_ends_) {
        set_blending(!opaque_run);
        draw_arrays(base, from, end);
        from = end;
        opaque_run = !opaque_run;
      }
    }
    ++stats_.batches;
    stats_.triangles += static_cast<int>(verts_.size() / 3);
    verts_.clear();
  }

  int program_create(const std::string& vs, const std::string& fs, std::string& log) override {
    flush();
    auto compile = [&](GLenum kind, const std::string& src) -> GLuint {
      GLuint s = glCreateShader(kind);
      const char* p = src.c_str();
      glShaderSource(s, 1, &p, nullptr);
      glCompileShader(s);
      GLint ok = 0;
      glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
      if (!ok) {
        char buf[4096];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += (kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(buf);
        glDeleteShader(s);
        return 0;
      }
      return s;
    };
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
      if (v) glDeleteShader(v);
      if (f) glDeleteShader(f);
      return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glBindAttribLocation(p, 0, "in_Position");
    glBindAttribLocation(p, 1, "in_TextureCoord");
    glBindAttribLocation(p, 2, "in_Colour");
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[4096];
      glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
      log += "link: " + std::string(buf);
      glDeleteProgram(p);
      return 0;
    }
    Prog pr;
    pr.name = p;
    pr.matrix = glGetUniformLocation(p, "u_matrix");
    // Sampler units: the base texture on 0, the others in order from 1.
    glUseProgram(p);
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    int unit = 1;
    for (GLint i = 0; i < count; ++i) {
      char name[256];
      GLint size;
      GLenum type;
      glGetActiveUniform(p, i, sizeof name, nullptr, &size, &type, name);
      if (type != GL_SAMPLER_2D) continue;
      int u = std::string(name) == "gm_BaseTexture" ? 0 : unit++;
      pr.samplers[name] = u;
      glUniform1i(glGetUniformLocation(p, name), u);
    }
    int id = next_prog_++;
    progs_[id] = pr;
    active_prog_ = 0;  // the new program is in use now
    return id;
  }

  int uniform_location(int program, const std::string& name) override {
    auto it = progs_.find(program);
    return it == progs_.end() ? -1 : glGetUniformLocation(it->second.name, name.c_str());
  }

  int sampler_unit(int program, const std::string& name) override {
    auto it = progs_.find(program);
    if (it == progs_.end()) return -1;
    auto s = it->second.samplers.find(name);
    return s == it->second.samplers.end() ? -1 : s->second;
  }

  void uniform_f(int location, int n, const float* v) override {
    if (!user_prog_) return;
    flush();
    if (active_prog_ != user_prog_) {
      glUseProgram(progs_[user_prog_].name);
      active_prog_ = user_prog_;
    }
    switch (n) {
      case 1: glUniform1f(location, v[0]); break;
      case 2: glUniform2f(location, v[0], v[1]); break;
      case 3: glUniform3f(location, v[0], v[1], v[2]); break;
      case 4: glUniform4f(location, v[0], v[1], v[2], v[3]); break;
    }
  }

  void sampler_texture(int unit, int tex) override {
    if (unit < 1 || unit > 15) return;
    if (static_cast<int>(stages_.size()) <= unit) stages_.resize(unit + 1, 0);
    if (stages_[unit] == tex) return;
    flush();
    stages_[unit] = tex;
  }

  void begin_frame() override {
    stats_ = {};
    choose_canvas();
  }
  void end_frame() override {
    flush();
    last_ = stats_;
  }
  FrameStats stats() const override { return last_; }

  // Presenting and screenshots.
  void present(int w, int h) {
    flush();
    do_pending_clear(*find(canvas_id()));
    if (direct_ && w == kCanvasWidth && h == kCanvasHeight) return;  // drawn there already
    Tex* c = find(canvas_id());
    if (c->window) return;  // the window changed size during the frame: shown next frame
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(true, true, true, true);
    double s = std::min(double(w) / kCanvasWidth, double(h) / kCanvasHeight);
    int dw = static_cast<int>(kCanvasWidth * s + 0.5), dh = static_cast<int>(kCanvasHeight * s + 0.5);
    int dx = (w - dw) / 2, dy = (h - dh) / 2;
    // Only the letterbox bars need clearing; a full-canvas pass more costs a software
    // renderer as much as a tenth of the frame.
    if (dw != w || dh != h) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // At one to one every pixel lands on a texel's centre: a plain copy (nearest) gives the
    // same picture as linear filtering, for less work. Scaled, the canvas is drawn.
    const bool one_to_one = dw == c->w && dh == c->h;
    if (one_to_one || !draw_scaled(*c, w, h, dx, dy, dw, dh)) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, c->fbo);
      glBlitFramebuffer(0, 0, c->w, c->h, dx, dy + dh, dx + dw, dy, GL_COLOR_BUFFER_BIT,
                        one_to_one ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glColorMask(mask_ & 1, mask_ & 2, mask_ & 4, mask_ & 8);
    dirty_target_ = true;
  }

  /// Draws the canvas in the window's framebuffer whenever their sizes agree (the
  /// default), or always in a texture of its own (tests of that path).
  void allow_direct(bool allow) {
    allow_direct_ = allow;
    choose_canvas();
  }

 private:
  Tex* find(int id) {
    auto it = tex_.find(id);
    return it == tex_.end() ? nullptr : &it->second;
  }

  // Appends vertices to the vertex buffer and gives the index of the first. Batches are
  // appended to one buffer: fresh storage for every batch is a new allocation per batch in
  // a software driver, on the thread that feeds the renderer. A full buffer starts again
  // at its front, its contents invalidated by the mapping that writes them: a driver whose
  // draws may still read them gives fresh storage then, and Mesa's software renderer, whose
  // draws have read their vertices by the time they return, the same, where new storage
  // (4 MB, zeroed) was made before the old was let go.
  size_t upload(const Vertex* v, size_t n) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = n * sizeof(Vertex);
    if (vbo_used_ + bytes > vbo_size_) {
      if (bytes <= vbo_size_) {
        if (void* p = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                                       GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)) {
          std::memcpy(p, v, bytes);
          if (glUnmapBuffer(GL_ARRAY_BUFFER)) {
            vbo_used_ = bytes;
            return 0;
          }
        }
      }
      vbo_size_ = std::max({bytes, vbo_size_, kMinVertexBuffer});
      glBufferData(GL_ARRAY_BUFFER, vbo_size_, nullptr, GL_STREAM_DRAW);
      vbo_used_ = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, vbo_used_, bytes, v);
    const size_t base = vbo_used_ / sizeof(Vertex);
    vbo_used_ += bytes;
    return base;
  }

  // The program that shows textures in the window (made at its first use); false when it
  // does not link.
  bool present_program() {
    if (!present_prog_ && !present_failed_) {
      std::string log;
      present_prog_ = program_create(kPresentVertex, kPresentFragment, log);
      present_failed_ = !present_prog_;
    }
    return present_prog_ != 0;
  }

  // Draws the canvas scaled into the rectangle (dx, dy, dw, dh) of the window's w x h
  // framebuffer (rows bottom first, as GL counts them); false when its program is missing.
  bool draw_scaled(Tex& c, int w, int h, int dx, int dy, int dw, int dh) {
    if (!present_program()) return false;
    glUseProgram(progs_[present_prog_].name);
    active_prog_ = present_prog_;
    glViewport(0, 0, w, h);
    if (blend_on_) glDisable(GL_BLEND);
    blend_on_ = false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, c.name);
    if (c.wrap != GL_CLAMP_TO_EDGE) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      c.wrap = GL_CLAMP_TO_EDGE;
    }
    bound_tex_unit0_ = 0;
    glBindSampler(0, 0);  // the canvas's own linear filtering
    nearest_bound_ = 0;
    // Clip space as the blit computes it: in the driver's rows, top first, then mirrored,
    // which is exact, for the window's rows bottom first.
    auto clip = [](int at, int size) { return static_cast<float>(at) / size * 2.0f - 1.0f; };
    const float x0 = clip(dx, w), x1 = clip(dx + dw, w);
    const float top = -clip(h - dy - dh, h), bottom = -clip(h - dy, h);
    const Vertex tl{x0, top, 0, 0, 0xffffffffu}, tr{x1, top, 1, 0, 0xffffffffu};
    const Vertex br{x1, bottom, 1, 1, 0xffffffffu}, bl{x0, bottom, 0, 1, 0xffffffffu};
    const Vertex fan[6] = {tl, tr, br, tl, br, bl};
    first_draw_ahead();
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(upload(fan, 6)), 6);
    return true;
  }

  // Draws texels [sx, sx + w) x [sy, sy + h) of a texture one to one at (dx, dy) of the
  // window or of a render target (rows top first, as the window's pictures are given),
  // through the scaled canvas's program with nearest sampling, unblended, outside any
  // scissor and colour mask, as a blit is; false when that program is missing.
  bool draw_copy(Tex& src, int sx, int sy, const Tex& dst, int dx, int dy, int w, int h) {
    if (!present_program()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(true, true, true, true);
    glUseProgram(progs_[present_prog_].name);
    active_prog_ = present_prog_;
    glViewport(0, 0, dst.w, dst.h);
    if (blend_on_) glDisable(GL_BLEND);
    blend_on_ = false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src.name);
    bound_tex_unit0_ = 0;
    glBindSampler(0, nearest_);
    nearest_bound_ = nearest_;
    const bool repeat = wrap_ != GL_CLAMP_TO_EDGE;  // a copy reads inside its texture
    if (repeat) {
      glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    auto clip = [](int at, int size) { return static_cast<float>(at) / size * 2.0f - 1.0f; };
    const float x0 = clip(dx, dst.w), x1 = clip(dx + w, dst.w);
    // The window's rows run bottom first in GL's terms, a texture's top first.
    const float flip = dst.window ? -1.0f : 1.0f;
    const float top = flip * clip(dy, dst.h), bottom = flip * clip(dy + h, dst.h);
    const float u0 = static_cast<float>(sx) / src.w, u1 = static_cast<float>(sx + w) / src.w;
    const float v0 = static_cast<float>(sy) / src.h, v1 = static_cast<float>(sy + h) / src.h;
    const Vertex tl{x0, top, u0, v0, 0xffffffffu}, tr{x1, top, u1, v0, 0xffffffffu};
    const Vertex br{x1, bottom, u1, v1, 0xffffffffu}, bl{x0, bottom, u0, v1, 0xffffffffu};
    const Vertex fan[6] = {tl, tr, br, tl, br, bl};
    first_draw_ahead();
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(upload(fan, 6)), 6);
    if (repeat) set_sampler_wrap();
    glColorMask(mask_ & 1, mask_ & 2, mask_ & 4, mask_ & 8);
    dirty_target_ = true;
    return true;
  }

  // Copies texels from one texture into a render target, row for row (both keep their
  // rows top first), outside any scissor.
  void blit(Tex& src, int sx, int sy, const Tex& dst, int dx, int dy, int w, int h) {
    if (src.screen_copy && window_order_copies_) {
      const bool whole = sx == 0 && sy == 0 && w == src.w && h == src.h;
      if (dst.window && whole && !src.window_order && ++src.quiet_copies >= 2) store_in_order(src, true);
      // Copied onto the canvas's own texture (a window of another size), it is stored as
      // that texture is, so that the copy stays a memory copy.
      if (!dst.window && !dst.window_order && src.window_order && whole) store_in_order(src, false);
    }
    // Into the window (the application surface onto a canvas drawn straight into it) from a
    // texture stored in another order, the driver's blit would compile code of its own at
    // every launch (some 60 ms on Mesa's software renderer, which its shader cache does not
    // keep): the texels are drawn instead, each pixel's centre on its texel's, sampled
    // nearest. From one stored in the window's order the blit is a memory copy.
    if (dst.window && !src.window && !src.window_order && draw_copy(src, sx, sy, dst, dx, dy, w, h)) return;
    // Into a target in the window's order from a texture in the other, the driver's blit
    // draws too, but keeps its source's storage until the context ends, even once the
    // texture is deleted (the coast's 30 MB backdrop, copied onto the room image every
    // frame, stayed through every later room): the texels are drawn here instead.
    if (dst.window_order && !src.window && !src.window_order) {
      finish_drawing_on(src);
      if (draw_copy(src, sx, sy, dst, dx, dy, w, h)) return;
    }
    finish_drawing_on(src);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo(src));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.fbo);
    glDisable(GL_SCISSOR_TEST);
    // Rows top first in GL's terms; the window's run the other way, so its span of rows
    // is given reversed, which flips the copy.
    int sy0 = sy, sy1 = sy + h, dy0 = dy, dy1 = dy + h;
    if (src.window) sy0 = src.h - sy, sy1 = src.h - sy - h;
    if (dst.window) dy0 = dst.h - dy, dy1 = dst.h - dy - h;
    glBlitFramebuffer(sx, sy0, sx + w, sy1, dx, dy0, dx + w, dy1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    dirty_target_ = true;
  }

  // The room image is copied onto the window every frame. The window's framebuffer is
  // stored in BGRA order and textures in RGBA, so Mesa's software renderer (llvmpipe)
  // draws that copy on its threads, about 24 ms of processor time a frame at 2048 x 1152;
  // between two textures of one order, and from a BGRA texture onto the window, the copy
  // is a memory copy (0.5 ms). llvmpipe also draws into BGRA targets differently from
  // RGBA ones (rectangles, clipping and its linear rasteriser, a level or two apart, and
  // wrongly for some sampled pictures), but only into targets without a depth buffer: a
  // BGRA target here has one beside it, never used and never cleared, so it draws exactly
  // as an RGBA one does. Sampling a BGRA texture into the window itself would still take
  // those other paths: such a texture is stored again in RGBA first (the walk's and the
  // factory's bands of the room image), and the room image goes back to BGRA after two
  // frames that copy it whole onto the window without sampling it there.
  void store_in_order(Tex& t, bool window_order) {
    if (t.window_order == window_order || !t.target || t.coverage) return;
    do_pending_clear(t);
    if (!t.solid) finish_drawing_on(t);
    // A fresh texture in the other order, filled in strips of rows read from the old one
    // in its own order (exact, a plain copy out of it, and without a whole picture held
    // beside the two), then put in its place. Reading through the framebuffer instead would
    // make Mesa keep a copy of the whole texture, and the old texture with it.
    GLuint fresh = 0;
    glGenTextures(1, &fresh);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fresh);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.wrap);
    // An unsized format with data in BGRA order is what makes Mesa store BGRA.
    if (window_order) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.w, t.h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    constexpr int kRows = 64;
    std::vector<uint8_t> strip(static_cast<size_t>(t.w) * kRows * 4);
    const GLenum order = t.solid || !t.window_order ? GL_RGBA : GL_BGRA;
    if (t.solid)
      for (size_t i = 0; i < strip.size(); i += 4) std::memcpy(&strip[i], &t.solid_rgba, 4);
    for (int y = 0; y < t.h; y += kRows) {
      const int n = std::min(kRows, t.h - y);
      if (!t.solid)
        glGetTextureSubImage(t.name, 0, 0, y, 0, t.w, n, 1, order, GL_UNSIGNED_BYTE,
                             static_cast<GLsizei>(strip.size()), strip.data());
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, t.w, n, order, GL_UNSIGNED_BYTE, strip.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh, 0);
    attach_depth(t, window_order);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteTextures(1, &t.name);
    t.name = fresh;
    t.window_order = window_order;
    t.quiet_copies = 0;
    bound_tex_unit0_ = 0;
    dirty_target_ = true;
    // What was made like it changes with it, so that copies between them stay memory
    // copies and never go through llvmpipe's drawing into a BGRA target.
    for (auto& [id, o] : tex_)
      if (o.follows != 0 && find(o.follows) == &t) store_in_order(o, window_order);
  }

  // Gives the target bound to GL_FRAMEBUFFER its unused depth buffer, or takes it away.
  // Nothing ever reads, writes or clears these buffers, so targets of one size share one
  // (the room image and the layer cache's picture of it).
  void attach_depth(Tex& t, bool attach) {
    if (attach && !t.depth) {
      auto d = std::find_if(depths_.begin(), depths_.end(),
                            [&](const Depth& e) { return e.w == t.w && e.h == t.h; });
      if (d == depths_.end()) {
        Depth fresh{0, t.w, t.h, 0};
        glGenRenderbuffers(1, &fresh.name);
        glBindRenderbuffer(GL_RENDERBUFFER, fresh.name);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, t.w, t.h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        d = depths_.insert(depths_.end(), fresh);
      }
      ++d->users;
      t.depth = d->name;
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, attach ? t.depth : 0);
    if (!attach) release_depth(t);
  }

  // Lets the target's share of a depth buffer go; the last target of its size deletes it.
  void release_depth(Tex& t) {
    if (!t.depth) return;
    auto d = std::find_if(depths_.begin(), depths_.end(), [&](const Depth& e) { return e.name == t.depth; });
    t.depth = 0;
    if (d == depths_.end() || --d->users > 0) return;
    glDeleteRenderbuffers(1, &d->name);
    depths_.erase(d);
  }

  void sampled_in_window(Tex& t) {
    t.quiet_copies = 0;
    if (t.window_order) store_in_order(t, false);
  }

  // Waits until every pass drawn so far is rasterised, before texels of a render target are
  // read back or copied (Mesa's software renderer copies on the processor). The driver
  // waits on its own only for passes it knows draw on the texture: when the pass being
  // built also samples it (a surface drawn, then drawn onto the canvas), Mesa 22's
  // llvmpipe counts it as only read and hands back tiles that an earlier pass, still on
  // its threads, has cleared and not yet drawn. Pictures are written by the processor
  // alone and need no wait.
  static void finish_drawing_on(const Tex& t) {
    if (t.target) glFinish();
  }

  // The texture the current view draws into.
  Tex* target_tex() {
    Tex* t = find(view_.target);
    return t && t->target ? t : find(canvas_id());
  }

  GLuint read_fbo(Tex& t) {
    if (t.fbo || t.window) return t.fbo;
    if (!tmp_fbo_) glGenFramebuffers(1, &tmp_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, tmp_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    tmp_fbo_tex_ = t.name;
    return tmp_fbo_;
  }

  void bind(int unit, int id) {
    Tex* t = find(id);
    if (!t || t->window) t = find(white_);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, t->name);
    const GLint wrap = t->wrapping ? GL_REPEAT : wrap_;
    if (t->wrap != wrap) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      t->wrap = wrap;
    }
    glActiveTexture(GL_TEXTURE0);
  }

  // Where drawing may land on a target, in its pixels (rows top first): the view's port,
  // within its scissor if it has one, within the target.
  void drawn_rect(const Tex& t, int& x0, int& y0, int& x1, int& y1) const {
    x0 = view_.vx, y0 = view_.vy, x1 = view_.vx + view_.vw, y1 = view_.vy + view_.vh;
    if (view_.cw >= 0 && view_.ch >= 0) {
      x0 = std::max(x0, view_.cx), y0 = std::max(y0, view_.cy);
      x1 = std::min(x1, view_.cx + view_.cw), y1 = std::min(y1, view_.cy + view_.ch);
    }
    x0 = std::clamp(x0, 0, t.w), y0 = std::clamp(y0, 0, t.h);
    x1 = std::clamp(x1, x0, t.w), y1 = std::clamp(y1, y0, t.h);
  }

  void apply_target() {
    if (!dirty_target_) return;
    Tex* t = target_tex();
    if (blend_ == kBlendCoverage) dirty_blend_ = true;  // its factors depend on the target
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    // Ports count rows from the top; the window's rows count from the bottom.
    glViewport(view_.vx, t->window ? t->h - view_.vy - view_.vh : view_.vy, view_.vw, view_.vh);
    glEnable(GL_SCISSOR_TEST);
    // Drawing stays inside the view's port (and its scissor).
    int x0, y0, x1, y1;
    drawn_rect(*t, x0, y0, x1, y1);
    if (t->window) {
      const int top = t->h - y1;
      y1 = t->h - y0;
      y0 = top;
    }
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    dirty_target_ = false;
  }

  // Opaque under normal blending: the built-in program, every vertex at full alpha and a
  // texture (if any) without a transparent texel.
  bool opaque_batch() {
    if (blend_ != bm_normal || user_prog_) return false;
    if (batch_textured_) {
      Tex* t = find(batch_tex_);
      if (!t || !t->opaque) return false;
    }
    for (const Vertex& v : verts_)
      if ((v.rgba >> 24) != 255) return false;
    return true;
  }

  void set_blending(bool blend) {
    if (blend == blend_on_) return;
    if (blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    blend_on_ = blend;
  }

  // Draws vertices [from, to) of the batch's place in the vertex buffer. Mesa's software
  // renderer bins a draw on this thread and rasterises it on its own threads only once the
  // commands are flushed: large batches go in slices, each flushed, so that rasterising
  // one overlaps binning the next.
  void draw_arrays(size_t base, size_t from, size_t to) {
    const size_t slice = kSliceTriangles * 3;
    for (size_t at = from; at < to; at += slice) {
      size_t n = std::min(slice, to - at);
      first_draw_ahead();
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(base + at), static_cast<GLsizei>(n));
      ++stats_.draw_calls;
      unflushed_ += n / 3;
      if (unflushed_ >= kSliceTriangles) {
        glFlush();
        unflushed_ = 0;
      }
    }
  }

  // For a blended batch of a picture under normal blending: where its runs of triangles
  // that cover only opaque parts of the picture, at full alpha, and of the others end
  // (left empty when the batch is one run), and whether the first run is opaque. Normal
  // blending of an opaque source leaves nothing of the destination, so those runs are
  // drawn unblended: a sky's band that shares its page with translucent clouds.
  void find_opaque_runs() {
    if (blend_ != bm_normal || user_prog_ || !batch_textured_) return;
    const Tex* t = find(batch_tex_);
    if (!t || t->opaque_parts.empty()) return;
    bool any = false, prev = false;
    for (size_t i = 0; i + 2 < verts_.size(); i += 3) {
      const bool o = samples_opaque(&verts_[i], *t);
      if (i == 0) opaque_run_starts_opaque_ = o;
      else if (o != prev) opaque_run_ends_.push_back(i);
      prev = o;
      any = any || o;
    }
    if (!any) {
      opaque_run_ends_.clear();
      return;
    }
    opaque_run_ends_.push_back(verts_.size());
  }

  // Whether a triangle at full alpha samples only texels of one opaque part: linear
  // filtering reads up to half a texel about the texture coordinates it spans, and
  // clamped to the edge, reads the edge's texels beyond it.
  bool samples_opaque(const Vertex* v, const Tex& t) const {
    for (int k = 0; k < 3; ++k)
      if ((v[k].rgba >> 24) != 255) return false;
    double u0 = std::min({v[0].u, v[1].u, v[2].u}) * t.w - 0.51;
    double u1 = std::max({v[0].u, v[1].u, v[2].u}) * t.w + 0.51;
    double v0 = std::min({v[0].v, v[1].v, v[2].v}) * t.h - 0.51;
    double v1 = std::max({v[0].v, v[1].v, v[2].v}) * t.h + 0.51;
    if (t.wrapping) {
      // Parts are where the texels lie: a span within one repeat of the texture falls on
      // them shifted by whole sides; one that crosses an edge is left blended.
      const double kx = std::floor(u0 / t.w) * t.w, ky = std::floor(v0 / t.h) * t.h;
      u0 -= kx, u1 -= kx, v0 -= ky, v1 -= ky;
    } else if (wrap_ == GL_CLAMP_TO_EDGE) {
      u0 = std::max(u0, 0.0), u1 = std::min(u1, double(t.w));
      v0 = std::max(v0, 0.0), v1 = std::min(v1, double(t.h));
    }
    for (const auto& p : t.opaque_parts)
      if (u0 >= p[0] && u1 <= p[2] && v0 >= p[1] && v1 <= p[3]) return true;
    return false;
  }

  // Where the batch's last rectangle that holds every pixel of the target ends (0 for
  // none): two triangles in a row that tile it, untextured, in one colour, written opaque
  // into every channel with no scissor; `c` is that colour.
  size_t whole_target_fill(uint32_t& c) {
    if (verts_.size() < 6 || batch_textured_ || user_prog_ || mask_ != 15 ||
        !(blend_ == -1 || blend_ == bm_normal))
      return 0;
    const Tex* t = target_tex();
    if (!t || t->coverage) return 0;
    int x0, y0, x1, y1;
    drawn_rect(*t, x0, y0, x1, y1);
    if (x0 != 0 || y0 != 0 || x1 != t->w || y1 != t->h) return 0;
    for (size_t at = verts_.size() - 6;; at -= 3) {
      if (fills_target(&verts_[at], *t)) {
        c = verts_[at].rgba;
        return at + 6;
      }
      if (at < 3) return 0;
    }
  }

  // Whether six vertices in one colour (opaque under normal blending) make two triangles
  // that hold every pixel of the target: each takes three corners of one rectangle, and the
  // two leave out opposite corners, so that they meet along its diagonal.
  bool fills_target(const Vertex* v, const Tex& t) const {
    const uint32_t c = v[0].rgba;
    if (blend_ == bm_normal && (c >> 24) != 255) return false;
    for (int i = 1; i < 6; ++i)
      if (v[i].rgba != c) return false;
    const double kx = view_.vw / view_.ww, ky = view_.vh / view_.wh;
    double px[6], py[6];
    for (int i = 0; i < 6; ++i) {
      px[i] = view_.vx + (v[i].x - view_.wx) * kx;
      py[i] = view_.vy + (v[i].y - view_.wy) * ky;
    }
    const double lx = *std::min_element(px, px + 6), hx = *std::max_element(px, px + 6);
    const double ly = *std::min_element(py, py + 6), hy = *std::max_element(py, py + 6);
    if (lx > 0 || ly > 0 || hx < t.w || hy < t.h) return false;
    int left_out[2];
    for (int k = 0; k < 2; ++k) {
      int seen = 0;
      for (int i = 3 * k; i < 3 * k + 3; ++i) {
        if ((px[i] != lx && px[i] != hx) || (py[i] != ly && py[i] != hy)) return false;
        seen |= 1 << ((px[i] == hx ? 1 : 0) + (py[i] == hy ? 2 : 0));
      }
      if (__builtin_popcount(seen) != 3) return false;
      left_out[k] = __builtin_ctz(~seen & 15);
    }
    return (left_out[0] ^ left_out[1]) == 3;  // opposite corners differ in both bits
  }

  // Every vertex at zero alpha, under a blend mode where zero alpha leaves the target as
  // it is (normal, additive, subtractive), through a built-in program (which weights the
  // colour by that alpha). Max blending darkens by the source colour whatever its alpha,
  // and a game shader may ignore the vertex alpha: such batches are always drawn.
  bool invisible_batch() const {
    if (user_prog_ || !(blend_ == bm_normal || blend_ == bm_add || blend_ == bm_subtract)) return false;
    for (const Vertex& v : verts_)
      if ((v.rgba >> 24) != 0) return false;
    return true;
  }

  // True when each triangle maps target pixels onto texels by a whole-texel shift (a
  // mirror allowed) with the view at one to one: the common case of sprites and surfaces
  // drawn unscaled and unrotated at whole positions. The view itself may lie between
  // pixels: a panel that keeps its place on the screen while the room under it glides by
  // fractions of a pixel still lands on whole pixels of the target.
  bool texel_exact_batch() {
    if (user_prog_ || view_.vw != view_.ww || view_.vh != view_.wh) return false;
    const double ox = view_.vx - view_.wx, oy = view_.vy - view_.wy;
    const Tex* t = find(batch_tex_);
    if (!t) return false;
    const double tw = t->w, th = t->h;
    for (size_t i = 0; i + 2 < verts_.size(); i += 3) {
      const Vertex* v = &verts_[i];
      // The scale of each axis from an edge that spans it: it must be +1 or -1.
      double sx = 0, sy = 0;
      for (int j = 1; j < 3; ++j) {
        double dx = v[j].x - v[0].x, dy = v[j].y - v[0].y;
        if (sx == 0 && std::abs(dx) > 0.5) sx = (v[j].u - v[0].u) * tw / dx;
        if (sy == 0 && std::abs(dy) > 0.5) sy = (v[j].v - v[0].v) * th / dy;
      }
      if (std::abs(std::abs(sx) - 1) > 1e-4 || std::abs(std::abs(sy) - 1) > 1e-4) return false;
      sx = sx > 0 ? 1 : -1;
      sy = sy > 0 ? 1 : -1;
      for (int j = 0; j < 3; ++j) {
        // Texel coordinate minus the mirrored pixel coordinate: the same whole shift at
        // every vertex (which also rules out shear and rotation).
        double kx = v[j].u * tw - sx * (v[j].x + ox), ky = v[j].v * th - sy * (v[j].y + oy);
        if (!whole(kx) || !whole(ky)) return false;
        if (j > 0) {
          double kx0 = v[0].u * tw - sx * (v[0].x + ox), ky0 = v[0].v * th - sy * (v[0].y + oy);
          if (std::abs(kx - kx0) > 1e-3 || std::abs(ky - ky0) > 1e-3) return false;
        }
      }
    }
    return true;
  }
  // A large opaque picture drawn untinted, unscaled, unturned and unmirrored at whole
  // pixels (a room's backdrop) is a plain copy of its texels, which Mesa's software
  // renderer does far faster than it shades them. Only for large areas: the copy first
  // waits for what is already drawn in the target.
  bool copy_instead_of_drawing() {
    if (verts_.size() != 6 || !batch_textured_ || user_prog_ || mask_ != 15 ||
        !(blend_ == bm_normal || blend_ == -1))
      return false;
    Tex* src = find(batch_tex_);
    Tex* dst = target_tex();
    if (!src || !dst || src == dst || !src->opaque) return false;
    for (const Vertex& v : verts_)
      if (v.rgba != 0xffffffffu) return false;
    float x0 = verts_[0].x, y0 = verts_[0].y, x1 = x0, y1 = y0;
    for (const Vertex& v : verts_) {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
      y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    const double area = (double(x1) - x0) * (double(y1) - y0);
    // The copy's offsets below are whole pixels of the view.
    if (area < kCopyArea || !whole(view_.vx - view_.wx) || !whole(view_.vy - view_.wy) ||
        !texel_exact_batch())
      return false;
    // Two triangles that fill the rectangle exactly, texels growing with pixels.
    double covered = 0;
    for (int i = 0; i < 6; i += 3) {
      const Vertex &a = verts_[i], &b = verts_[i + 1], &c = verts_[i + 2];
      covered += std::abs((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y)) / 2;
    }
    if (std::abs(covered - area) > 0.5) return false;
    const Vertex* corner = nullptr;
    for (const Vertex& v : verts_)
      if (v.x == x0 && v.y == y0) corner = &v;
    if (!corner) return false;
    for (const Vertex& v : verts_)
      if ((v.x > corner->x) != (v.u > corner->u) || (v.y > corner->y) != (v.v > corner->v)) return false;
    // In target pixels, clipped to the view's port as drawing is.
    const int ox = static_cast<int>(std::lround(view_.vx - view_.wx));
    const int oy = static_cast<int>(std::lround(view_.vy - view_.wy));
    int dx0 = static_cast<int>(std::lround(x0)) + ox, dy0 = static_cast<int>(std::lround(y0)) + oy;
    int dx1 = static_cast<int>(std::lround(x1)) + ox, dy1 = static_cast<int>(std::lround(y1)) + oy;
    int sx0 = static_cast<int>(std::lround(corner->u * src->w));
    int sy0 = static_cast<int>(std::lround(corner->v * src->h));
    int px0, py0, px1, py1;
    drawn_rect(*dst, px0, py0, px1, py1);
    if (dx0 < px0) sx0 += px0 - dx0, dx0 = px0;
    if (dy0 < py0) sy0 += py0 - dy0, dy0 = py0;
    dx1 = std::min(dx1, px1);
    dy1 = std::min(dy1, py1);
    if (dx1 <= dx0 || dy1 <= dy0) return true;  // nothing of it inside the port
    const int w = dx1 - dx0, h = dy1 - dy0;
    if (sx0 < 0 || sy0 < 0 || sx0 + w > src->w || sy0 + h > src->h) return false;
    if (dx0 == 0 && dy0 == 0 && w == dst->w && h == dst->h) dst->clear_pending = false;  // all covered
    do_pending_clear(*src);
    do_pending_clear(*dst);
    dst->solid = false;
    // The batch is done with: a copy into the window may make its program first, which
    // flushes, and must find nothing left to draw.
    verts_.clear();
    blit(*src, sx0, sy0, *dst, dx0, dy0, w, h);
    ++stats_.draw_calls;
    return true;
  }

  static bool whole(double x) { return std::abs(x - std::round(x)) < 1e-3; }

  int canvas_id() const { return direct_ ? screen_ : canvas_; }

  static void clear_colour(const Tex& t, uint32_t c) {
    if (t.coverage) c = c >> 24;  // alpha into the one channel
    glClearColor((c & 255) / 255.f, ((c >> 8) & 255) / 255.f, ((c >> 16) & 255) / 255.f, ((c >> 24) & 255) / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Carries out a clear left pending on the target: all of it, every channel.
  void do_pending_clear(Tex& t) {
    if (!t.clear_pending) return;
    t.clear_pending = false;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);  // 0 for the window
    glDisable(GL_SCISSOR_TEST);
    glColorMask(true, true, true, true);
    clear_colour(t, t.solid_rgba);
    glColorMask(mask_ & 1, mask_ & 2, mask_ & 4, mask_ & 8);
    dirty_target_ = true;
  }

  // Between frames only: where this frame's canvas lives. Every frame draws the whole
  // canvas afresh, so nothing is lost by moving it.
  void choose_canvas() {
    const bool direct = window_fits_canvas();
    if (!direct && !canvas_) {
      canvas_ = texture_create(kCanvasWidth, kCanvasHeight, nullptr, true);
      if (!canvas_) {
        // The window keeps being the target: the frames are drawn, not shown, until
        // its size agrees with the canvas's again.
        if (!canvas_failed_) std::fprintf(stderr, "marivelle: cannot make the canvas framebuffer\n");
        canvas_failed_ = true;
        return;
      }
    }
    if (direct == direct_) return;
    flush();
    const int old = canvas_id();
    direct_ = direct;
    if (view_.target == old) {
      view_.target = canvas_id();
      dirty_target_ = true;
      ++view_version_;
    }
  }

  // Whether the window's framebuffer can be the canvas: it is allowed and their sizes agree.
  bool window_fits_canvas() const {
    if (!window_ || !allow_direct_) return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w == kCanvasWidth && h == kCanvasHeight;
  }

  void set_sampler_wrap() {
    if (!nearest_) return;
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, wrap_);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, wrap_);
  }

  void apply_blend() {
    switch (blend_) {
      case -1:
        break;
      case kBlendCoverage:
        glBlendEquation(GL_FUNC_ADD);
        // A coverage target's one channel takes what alpha takes elsewhere: its sources
        // are white, so their colour times their alpha is their alpha.
        if (target_tex()->coverage) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case bm_add:
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE);
        break;
      case bm_max:
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case bm_subtract:
        // Destination times one minus the source, colour and alpha alike; the built-in
        // programs weight the source's colour by its alpha (how much of it covers).
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_COLOR, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        break;
      default:
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
    dirty_blend_ = false;
  }

  void dirty_all() {
    dirty_target_ = dirty_blend_ = true;
    blend_on_ = false;
    glDisable(GL_BLEND);
    active_prog_ = 0;
    glBindSampler(0, 0);
    nearest_bound_ = 0;
    ++view_version_;
    bound_tex_unit0_ = 0;
  }

  std::map<int, Tex> tex_;
  std::map<int, Prog> progs_;
  int next_tex_ = 1, next_prog_ = 1;
  int builtin_[4] = {0, 0, 0, 0};
  bool window_order_copies_ = false;  // the renderer is llvmpipe: see store_in_order
  struct Depth {
    GLuint name;
    int w, h, users;
  };
  std::vector<Depth> depths_;  // the targets' unused depth buffers, one a size (attach_depth)
  int present_prog_ = 0;  // the scaled present's, made at its first use
  bool present_failed_ = false;
  int user_prog_ = 0, active_prog_ = 0;
  unsigned view_version_ = 1;
  int white_ = 0, canvas_ = 0;
  int screen_ = 0;  // the window's framebuffer, as a render target
  SDL_Window* window_ = nullptr;
  bool direct_ = false, allow_direct_ = true, canvas_failed_ = false;
  GLint max_tex_ = 4096;
  GLuint vao_ = 0, vbo_ = 0, tmp_fbo_ = 0;
  GLuint tmp_fbo_tex_ = 0;  // the texture attached to tmp_fbo_ (a copy's source)
  size_t vbo_size_ = 0, vbo_used_ = 0;
  static constexpr size_t kMinVertexBuffer = size_t{4} << 20;
  size_t unflushed_ = 0;  // triangles drawn since the last glFlush
  static constexpr size_t kSliceTriangles = 3000;
  std::vector<size_t> opaque_run_ends_;
  bool opaque_run_starts_opaque_ = false;
  static constexpr double kCopyArea = 512.0 * 512.0;  // pixels from which copying pays
  GLuint nearest_ = 0;    // sampler object for texel-exact batches
  GLuint nearest_wrapping_ = 0;  // the same for wrapping textures
  GLuint nearest_bound_ = 0;
  std::vector<Vertex> verts_;
  int batch_tex_ = 0;
  bool batch_textured_ = false;
  int bound_tex_unit0_ = 0;
  std::vector<int> stages_ = std::vector<int>(16, 0);
  View view_;
  int blend_ = bm_normal;
  int mask_ = 15;
  GLint wrap_ = GL_CLAMP_TO_EDGE;
  bool dirty_target_ = true, dirty_blend_ = true;
  bool blend_on_ = false;  // GL_BLEND as last set
  FrameStats stats_, last_;
};

GlBackend* current_gl() {
  Backend* b = &backend();
  if (FrameReuse* r = frame_reuse()) b = &r->inner();
  if (LayerCache* l = dynamic_cast<LayerCache*>(b)) b = &l->inner();
  return dynamic_cast<GlBackend*>(b);
}

struct Offscreen {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};
Offscreen& off() {
  static Offscreen o;
  return o;
}

void set_gl_attributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

std::unique_ptr<Backend> make_gl_backend(SDL_Window* window, std::string& error) {
#ifdef M_MMAP_THRESHOLD
  // A software renderer keeps textures in the process's memory. The C library would
  // raise its threshold for mapping large blocks each time one is freed, and then keep
  // the memory of textures let go; fixed at 4 MB, a freed texture goes back to the system.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
  auto b = std::make_unique<GlBackend>(window);
  if (!b->init(error)) return nullptr;
  return std::make_unique<LayerCache>(std::move(b));
}

bool gl_present(int w, int h) {
  GlBackend* g = current_gl();
  if (!g) return false;
  if (FrameReuse* r = frame_reuse())
    if (!r->commit(w, h)) return false;
  g->present(w, h);
  return true;
}

bool gl_running() { return current_gl() != nullptr; }

void gl_allow_direct_canvas(bool allow) {
  if (FrameReuse* r = frame_reuse()) r->hand_on();
  if (LayerCache* l = layer_cache()) l->hand_on();
  if (GlBackend* g = current_gl()) g->allow_direct(allow);
}

void gl_finish() {
  if (!gl_running()) return;
  backend().flush();
  glFinish();
}

bool gl_start_offscreen(std::string& error) {
  if (gl_running()) return true;
  // Off screen means no display is needed: SDL's offscreen driver with EGL.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start off-screen video: ") + SDL_GetError();
    return false;
  }
  set_gl_attributes();
  // Canvas-sized, so that presenting off screen costs what it costs in a window.
  SDL_Window* w = SDL_CreateWindow("marivelle", 0, 0, kCanvasWidth, kCanvasHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) {
    error = std::string("cannot make an off-screen GL surface: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  auto b = make_gl_backend(w, error);
  if (!b) {
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  off().window = w;
  off().context = c;
  set_backend(std::move(b));
  return true;
}

void gl_stop_offscreen() {
  if (!off().context) return;
  set_backend(nullptr);
  SDL_GL_DeleteContext(off().context);
  SDL_DestroyWindow(off().window);
  off() = {};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void* gl_start_window(SDL_Window* window, std::string& error) {
  set_gl_attributes();
  SDL_GLContext c = SDL_GL_CreateContext(window);
  if (!c) {
    error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  auto b = make_gl_backend(window, error);
  if (!b) {
    SDL_GL_DeleteContext(c);
    return nullptr;
  }
  set_backend(std::move(b));
  return c;
}

void gl_before_first_draw(std::function<void()> wait) { before_first_draw() = std::move(wait); }

void gl_stop_window(void* context) {
  before_first_draw() = nullptr;
  set_backend(nullptr);
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

bool save_canvas_png(const std::string& path, std::string& error) {
  if (!gl_running()) {
    error = "no OpenGL drawing to take a picture of";
    return false;
  }
  Image img;
  img.width = kCanvasWidth;
  img.height = kCanvasHeight;
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  if (!backend().texture_read(0, 0, 0, img.width, img.height, img.rgba.data())) {
    error = "cannot read the canvas";
    return false;
  }
  // The canvas is what a screen shows: opaque.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return image_save_png(path, img, error);
}

}  // namespace mv::gfx
