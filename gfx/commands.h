#pragma once
// A list of the calls made to a backend, kept as words (an operation, its length, its
// arguments, the vertices themselves), so that two lists compare word for word and a list
// can be handed on later to a real backend. Frame reuse keeps whole frames this way, the
// layer cache the lower layer of a frame.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "gfx/backend.h"

namespace mv::gfx {

class CommandList {
 public:
  CommandList();

  /// The words kept since the last start(): equal words mean equal calls from equal state.
  const std::vector<uint32_t>& words() const { return words_; }
  /// Hands the words over (to be kept for comparing) and leaves the list empty.
  void take_words(std::vector<uint32_t>& into) { into.swap(words_); words_.clear(); }
  size_t size() const { return words_.size(); }

  /// Empties the list and opens it with the state the calls so far left (view, blend mode,
  /// colour mask, shader, texture repeat, samplers, every uniform value set so far), so
  /// that a list that draws before setting its blend mode differs after an additive frame.
  /// What was drawn before counts as flushed.
  void start();

  // The calls kept, each also updating the state that lasts into later lists. While
  // `keeping` is false only that state is followed and no word is kept (triangles must
  // then go elsewhere).
  bool keeping = true;
  void view(const View& v);
  void blend(int mode);
  void colour_mask(bool r, bool g, bool b, bool a);
  void texrepeat(bool repeat);
  void shader(int program);
  Vertex* triangles(int tex, size_t n);
  void clear(uint32_t rgba);
  /// Kept only when something was drawn since the last flush: a list does not tell apart
  /// frames that differ only in when a handler asked for one.
  void flush();
  void uniform(int location, int n, const float* v);
  void sampler(int slot, int tex);
  void copy(int dst, int dx, int dy, int src, int sx, int sy, int w, int h);
  void begin_frame();
  void end_frame();
  void layer_mark();
  void piece_begin();
  void piece_end();

  /// Makes the calls kept from word `from` on, in order, on a backend. With `state_only`,
  /// only the calls that set lasting state (views, blend, mask, repeat, shader, uniforms,
  /// samplers): the backend is left as the whole list would leave it, without drawing.
  void replay(Backend& b, size_t from, bool state_only = false) const;

  // The lasting state as the calls left it.
  const View& current_view() const { return view_; }
  int current_shader() const { return shader_; }
  int current_blend() const { return blend_; }
  int current_mask() const { return mask_; }
  /// Calls `read` with each texture that triangles drawn now from `tex` read: `tex`, and
  /// through a program every texture bound to a sampler.
  template <class Read>
  void each_read(int tex, Read&& read) const {
    if (tex) read(tex);
    if (shader_)
      for (int s : stages_)
        if (s) read(s);
  }

 private:
  void put(uint32_t w) {
    if (keeping) words_.push_back(w);
  }
  void put_double(double d);
  void put_marker(uint32_t op) {  // a call with no arguments
    put(op);
    put(0);
  }
  void put_view(const View& v);  // 17 words

  std::vector<uint32_t> words_;
  bool unflushed_ = false;  // triangles kept since the last flush
  View view_;
  int blend_ = 0, mask_ = 15, shader_ = 0;
  bool repeat_ = false;
  std::vector<int> stages_ = std::vector<int>(16, 0);
  std::map<std::pair<int, int>, std::vector<float>> uniforms_;  // (shader, location) -> values
};

}  // namespace mv::gfx
