// Backend calls kept as words (see gfx/commands.h).
#include "gfx/commands.h"

#include <cstring>

#include "gfx/draw.h"
#include "platform/window.h"

namespace mv::gfx {

namespace {

// Each record is an operation word, a count of argument words, then the arguments, so blend(1) is
// kept as 3, 1, 1. The count lets replay step over a record it does not act on.
enum Op : uint32_t {
  kState = 1,  // the lasting state at the start of the list; never replayed
  kView, kBlend, kMask, kRepeat, kShader, kTriangles, kClear, kFlush, kUniform, kSampler, kCopy,
  kBegin, kEnd, kLayerMark, kPieceBegin, kPieceEnd,
};

constexpr size_t kVertexWords = sizeof(Vertex) / sizeof(uint32_t);
// triangles() hands out word storage as vertices and replay copies them back by size, so padding
// or a new field in Vertex would break both.
static_assert(sizeof(Vertex) == 5 * sizeof(uint32_t), "vertices are kept as five words");

uint32_t word(int v) { return static_cast<uint32_t>(v); }
int as_int(uint32_t w) { return static_cast<int>(w); }

}  // namespace

CommandList::CommandList() {
  view_.vw = kCanvasWidth;
  view_.vh = kCanvasHeight;
  view_.ww = kCanvasWidth;
  view_.wh = kCanvasHeight;
  blend_ = bm_normal;
}

// Copies the bits without rounding, so words compare by representation: 0.0 and -0.0 count as
// different.
void CommandList::put_double(double d) {
  uint32_t w[2];
  std::memcpy(w, &d, sizeof d);
  put(w[0]);
  put(w[1]);
}

// Five ints, four doubles of two words and four ints make 5 + 8 + 4 = 17 words. The length written
// in view() and the indices read in replay() depend on this order.
void CommandList::put_view(const View& v) {
  for (int i : {v.target, v.vx, v.vy, v.vw, v.vh}) put(word(i));
  for (double d : {v.wx, v.wy, v.ww, v.wh}) put_double(d);
  for (int i : {v.cx, v.cy, v.cw, v.ch}) put(word(i));
}

void CommandList::start() {
  words_.clear();
  unflushed_ = false;
  if (!keeping) return;
  put(kState);
  // The number of uniforms varies, so the length is written as 0 here and filled in at the end.
  const size_t len_at = words_.size();
  put(0);
  put_view(view_);
  put(word(blend_));
  put(word(mask_));
  put(word(shader_));
  put(repeat_ ? 1 : 0);
  for (int s : stages_) put(word(s));
  // The map iterates in key order, so the order in which uniforms were first set does not change
  // the words.
  for (auto& [key, vals] : uniforms_) {
    put(word(key.first));
    put(word(key.second));
    put(static_cast<uint32_t>(vals.size()));
    for (float f : vals) {
      uint32_t w;
      std::memcpy(&w, &f, sizeof w);
      put(w);
    }
  }
  // The length leaves out the operation and itself. With no uniforms the list holds 39 words and
  // the length is 39 - 1 - 1 = 37.
  words_[len_at] = static_cast<uint32_t>(words_.size() - len_at - 1);
}

void CommandList::view(const View& v) {
  // Set apart from the put calls, which drop their words while `keeping` is false.
  view_ = v;
  put(kView);
  put(17);
  put_view(v);
}

void CommandList::blend(int mode) {
  blend_ = mode;
  put(kBlend);
  put(1);
  put(word(mode));
}

void CommandList::colour_mask(bool r, bool g, bool b, bool a) {
  mask_ = (r ? 1 : 0) | (g ? 2 : 0) | (b ? 4 : 0) | (a ? 8 : 0);
  put(kMask);
  put(1);
  put(word(mask_));
}

void CommandList::texrepeat(bool repeat) {
  repeat_ = repeat;
  put(kRepeat);
  put(1);
  put(repeat ? 1 : 0);
}

void CommandList::shader(int program) {
  shader_ = program;
  put(kShader);
  put(1);
  put(word(program));
}

// The caller fills the n vertices through the returned pointer before making another call, since
// any later append may move the storage. Three vertices give a length of 2 + 3 * 5 = 17.
Vertex* CommandList::triangles(int tex, size_t n) {
  if (!keeping) return nullptr;
  unflushed_ = true;
  put(kTriangles);
  put(static_cast<uint32_t>(2 + n * kVertexWords));
  put(word(tex));
  put(static_cast<uint32_t>(n));
  const size_t at = words_.size();
  words_.resize(at + n * kVertexWords);
  return reinterpret_cast<Vertex*>(words_.data() + at);
}

void CommandList::clear(uint32_t rgba) {
  put(kClear);
  put(1);
  put(rgba);
}

void CommandList::flush() {
  if (!unflushed_) return;
  unflushed_ = false;
  put(kFlush);
  put(0);
}

void CommandList::uniform(int location, int n, const float* v) {
  const int kept = n < 0 ? 0 : n > 4 ? 4 : n;  // the backend sets one to four
  // Filed under the current shader, so the shader has to be set first. A shorter set replaces the
  // earlier values entirely.
  uniforms_[{shader_, location}].assign(v, v + kept);
  put(kUniform);
  put(static_cast<uint32_t>(2 + kept));
  put(word(location));
  // The count is kept as passed, not clamped: n = 6 stores 6 here but only four floats after it.
  put(word(n));
  for (int k = 0; k < kept; ++k) {
    uint32_t w;
    std::memcpy(&w, &v[k], sizeof w);
    put(w);
  }
}

void CommandList::sampler(int slot, int tex) {
  // A slot outside the 16 followed is still recorded below, but does not last into later lists.
  if (slot >= 0 && slot < static_cast<int>(stages_.size())) stages_[slot] = tex;
  put(kSampler);
  put(2);
  put(word(slot));
  put(word(tex));
}

void CommandList::copy(int dst, int dx, int dy, int src, int sx, int sy, int w, int h) {
  put(kCopy);
  put(8);
  for (int v : {dst, dx, dy, src, sx, sy, w, h}) put(word(v));
}

void CommandList::begin_frame() { put_marker(kBegin); }
void CommandList::end_frame() { put_marker(kEnd); }
void CommandList::layer_mark() { put_marker(kLayerMark); }
void CommandList::piece_begin() { put_marker(kPieceBegin); }
void CommandList::piece_end() { put_marker(kPieceEnd); }

// `from` must fall on the start of a record, such as 0 or a size() taken between calls.
void CommandList::replay(Backend& b, size_t from, bool state_only) const {
  size_t i = from;
  while (i < words_.size()) {
    const uint32_t op = words_[i], len = words_[i + 1];
    const uint32_t* a = &words_[i + 2];
    i += 2 + len;
    switch (op) {
      case kView: {
        View v;
        v.target = as_int(a[0]);
        v.vx = as_int(a[1]);
        v.vy = as_int(a[2]);
        v.vw = as_int(a[3]);
        v.vh = as_int(a[4]);
        std::memcpy(&v.wx, a + 5, 8);
        std::memcpy(&v.wy, a + 7, 8);
        std::memcpy(&v.ww, a + 9, 8);
        std::memcpy(&v.wh, a + 11, 8);
        v.cx = as_int(a[13]);
        v.cy = as_int(a[14]);
        v.cw = as_int(a[15]);
        v.ch = as_int(a[16]);
        b.set_view(v);
        break;
      }
      case kBlend: b.set_blend(as_int(a[0])); break;
      case kMask: b.set_colour_mask(a[0] & 1, a[0] & 2, a[0] & 4, a[0] & 8); break;
      case kRepeat: b.set_texrepeat(a[0] != 0); break;
      case kShader: b.set_shader(as_int(a[0])); break;
      case kUniform: {
        float v[4] = {0, 0, 0, 0};
        const int n = as_int(a[1]);
        // The length less the location and count words gives the floats stored; the rest of v
        // stays zero.
        std::memcpy(v, a + 2, (len - 2) * sizeof(float));
        b.uniform_f(as_int(a[0]), n, v);
        break;
      }
      case kSampler: b.sampler_texture(as_int(a[0]), as_int(a[1])); break;
      default:
        if (state_only) break;
        switch (op) {
          case kTriangles: {
            const size_t n = a[1];
            Vertex* v = b.triangles(as_int(a[0]), n);
            std::memcpy(v, a + 2, n * sizeof(Vertex));
            break;
          }
          case kClear: b.clear(a[0]); break;
          case kFlush: b.flush(); break;
          case kCopy:
            b.texture_copy(as_int(a[0]), as_int(a[1]), as_int(a[2]), as_int(a[3]), as_int(a[4]),
                           as_int(a[5]), as_int(a[6]), as_int(a[7]));
            break;
          case kBegin: b.begin_frame(); break;
          case kEnd: b.end_frame(); break;
          case kLayerMark: b.layer_mark(); break;
          case kPieceBegin: b.piece_begin(); break;
          case kPieceEnd: b.piece_end(); break;
          // Replaying from 0 does not apply the opening state, so the backend must already be in
          // it.
          default: break;  // kState
        }
    }
  }
}

}  // namespace mv::gfx
