#pragma once
// What the drawing built-ins hand their geometry to. The built-ins keep the drawing state,
// record what is drawn and turn every shape, sprite and glyph into triangles; a backend
// rasterises them (OpenGL) or discards them (the headless null backend).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mv::gfx {

/// One vertex in world (room or surface) coordinates. `u < 0` marks untextured geometry.
struct Vertex {
  float x, y, u, v;
  uint32_t rgba;  // bytes r, g, b, a
};

/// Counters of the frame being drawn (and, after gfx_end_frame, of the last frame).
struct FrameStats {
  int draw_calls = 0;      // glDrawArrays calls
  int batches = 0;         // flushed batches (one draw call each)
  int target_switches = 0;
  int shader_switches = 0;
  int texture_switches = 0;
  int triangles = 0;
};

/// Where drawing lands: a render target's viewport and the world rectangle mapped onto it.
struct View {
  int target = 0;             // render texture; 0 is the canvas
  int vx = 0, vy = 0, vw = 0, vh = 0;  // viewport in target pixels (top-left origin)
  double wx = 0, wy = 0, ww = 1, wh = 1;  // world rectangle shown in it
  // A scissor in target pixels (top-left origin) that drawing also stays inside; cw < 0
  // for none. It leaves the mapping of the world onto the port as it is.
  int cx = 0, cy = 0, cw = -1, ch = -1;
  bool operator==(const View&) const = default;
};

/// A blend mode of the engine's own (no game blend mode): the source's colour replaces the
/// destination's, alphas combine "over". It builds pictures of text lines whose coverage
/// is the union of their glyphs'.
inline constexpr int kBlendCoverage = -2;

class Backend {
 public:
  virtual ~Backend() = default;
  /// False for the null backend: the built-ins then skip building geometry.
  virtual bool active() const { return false; }

  // Textures. Ids are positive; 0 means none.
  virtual int texture_create(int w, int h, const uint8_t* rgba, bool target) { return 0; }
  /// A render target that keeps alpha alone, a quarter of the memory of a full one: it is
  /// drawn into with kBlendCoverage and cleared like any target, and sampled as white with
  /// that alpha. Nothing reads or copies it.
  virtual int coverage_create(int w, int h) { return texture_create(w, h, nullptr, true); }
  /// A picture that is white throughout, made from its alpha alone (one byte a texel): it
  /// samples as the white picture with that alpha does, in a quarter of the memory.
  virtual int coverage_create_from(int w, int h, const uint8_t* alpha) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) rgba[i * 4 + 3] = alpha[i];
    return texture_create(w, h, rgba.data(), false);
  }
  /// A texture whose texels are left undefined until texture_update writes them: what is
  /// never written costs no memory where the renderer's memory is the processor's.
  virtual int texture_create_blank(int w, int h) { return texture_create(w, h, nullptr, false); }
  /// A blank texture that texture_update is to write whole, strip by strip, before it is
  /// drawn: it counts as opaque, as a texture made from the whole picture would, when every
  /// strip written was.
  virtual int texture_create_in_strips(int w, int h) { return texture_create_blank(w, h); }
  /// A render target stored as `like` is, for copies between them; 0 for the room image,
  /// stored as the screen is where that makes its copy onto the screen a memory copy.
  /// Drawn, sampled, copied and read like any target, with the same pixels.
  virtual int texture_create_like(int like, int w, int h) { return texture_create(w, h, nullptr, true); }
  /// A blank texture, of sides that are powers of two, whose coordinates always wrap
  /// around (whatever set_texrepeat says): a coordinate and the same plus a whole side
  /// sample the same texel with the same weights.
  virtual int texture_create_wrapping(int w, int h) { return texture_create_blank(w, h); }
  virtual void texture_update(int tex, int x, int y, int w, int h, const uint8_t* rgba) {}
  virtual void texture_delete(int tex) {}
  /// Reads pixels (straight RGBA, rows top to bottom) of a texture; 0 is the canvas.
  virtual bool texture_read(int tex, int x, int y, int w, int h, uint8_t* out) { return false; }
  /// The size of a texture (0 is the canvas); false when there is no such texture.
  virtual bool texture_size(int tex, int& w, int& h) const { return false; }
  /// Copies a region of one texture into another at (dx, dy).
  virtual void texture_copy(int dst, int dx, int dy, int src, int sx, int sy, int w, int h) {}

  // State. Each change that affects the pending batch flushes it first.
  virtual void set_view(const View& v) {}
  virtual void set_blend(int mode) {}
  virtual void set_colour_mask(bool r, bool g, bool b, bool a) {}
  virtual void set_texrepeat(bool repeat) {}
  /// 0: the built-in program.
  virtual void set_shader(int program) {}
  /// Triangles (n a multiple of 3) with a texture (0: untextured). Returns where to write.
  virtual Vertex* triangles(int tex, size_t n) { scratch_.resize(n); return scratch_.data(); }
  /// Clears the current view's target (whole target) to a colour.
  virtual void clear(uint32_t rgba) {}
  virtual void flush() {}
  /// What this frame drew on the current target so far is a lower layer that may stay the
  /// same over several frames while what follows moves (the layer cache keeps it as a
  /// picture, gfx/layer_cache.h); the picture is the same whatever the backend does with it.
  virtual void layer_mark() {}
  /// What is drawn between these two, over such a still layer, is a piece that may be drawn
  /// the same over several frames where nothing else drawn since the layer lies (the layer
  /// cache then copies the pixels it left last time); the picture is the same either way.
  virtual void piece_begin() {}
  virtual void piece_end() {}

  // Shader programs. Ids are positive; 0 is a failure (the log says why).
  virtual int program_create(const std::string& vs, const std::string& fs, std::string& log) { return 0; }
  virtual int uniform_location(int program, const std::string& name) { return -1; }
  /// The texture unit of a sampler uniform of a program (0 is the base texture), -1 when
  /// the program has no such sampler.
  virtual int sampler_unit(int program, const std::string& name) { return -1; }
  /// Sets a float uniform (1 to 4 values) of the current program.
  virtual void uniform_f(int location, int n, const float* v) {}
  /// Binds a texture to a sampler slot of the current program (slot 0 is the base texture).
  virtual void sampler_texture(int slot, int tex) {}

  /// Frame bookkeeping: the counters of the last finished frame.
  virtual void begin_frame() {}
  virtual void end_frame() {}
  virtual FrameStats stats() const { return {}; }

 protected:
  std::vector<Vertex> scratch_;
};

/// The active backend (the null backend unless OpenGL was started).
Backend& backend();
/// Installs a backend (nullptr: back to the null backend).
void set_backend(std::unique_ptr<Backend> b);
/// Installs a backend in place of the active one and hands the old one back, keeping
/// every texture, surface and program: for a backend that stands in front of another.
std::unique_ptr<Backend> exchange_backend(std::unique_ptr<Backend> b);
/// True when a backend rasterises (geometry is worth building).
bool drawing();

/// Packs colour (blue in the high byte) and alpha into vertex bytes.
inline uint32_t rgba(int col, double alpha) {
  uint32_t r = col & 255, g = (col >> 8) & 255, b = (col >> 16) & 255;
  double a = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
  uint32_t ai = static_cast<uint32_t>(a * 255.0 + 0.5);
  return r | (g << 8) | (b << 16) | (ai << 24);
}
/// Multiplies two packed colours channel by channel.
inline uint32_t rgba_mul(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) {
    uint32_t x = (a >> s) & 255, y = (b >> s) & 255;
    out |= ((x * y + 127) / 255) << s;
  }
  return out;
}

}  // namespace mv::gfx
