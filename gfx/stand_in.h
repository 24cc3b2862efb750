#pragma once
// What a backend that stands in front of another (frame reuse, the layer cache) shares: the
// backend behind it, the questions handed straight on, and the calls that cannot wait
// (textures made, changed, read or deleted, programs made), which first hand on whatever
// the stand-in holds back.
#include <memory>
#include <string>

#include "gfx/backend.h"

namespace mv::gfx {

class StandIn : public Backend {
 public:
  explicit StandIn(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}

  Backend& inner() { return *inner_; }
  /// Hands on what is held back (the caller is about to use the real backend directly).
  virtual void hand_on() = 0;

  bool active() const override { return inner_->active(); }
  bool texture_size(int tex, int& w, int& h) const override { return inner_->texture_size(tex, w, h); }
  int uniform_location(int program, const std::string& name) override {
    return inner_->uniform_location(program, name);
  }
  int sampler_unit(int program, const std::string& name) override { return inner_->sampler_unit(program, name); }
  FrameStats stats() const override { return inner_->stats(); }

  int texture_create(int w, int h, const uint8_t* rgba, bool target) override {
    hand_on();
    return inner_->texture_create(w, h, rgba, target);
  }
  int coverage_create(int w, int h) override {
    hand_on();
    return inner_->coverage_create(w, h);
  }
  int coverage_create_from(int w, int h, const uint8_t* alpha) override {
    hand_on();
    return inner_->coverage_create_from(w, h, alpha);
  }
  int texture_create_blank(int w, int h) override {
    hand_on();
    return inner_->texture_create_blank(w, h);
  }
  int texture_create_in_strips(int w, int h) override {
    hand_on();
    return inner_->texture_create_in_strips(w, h);
  }
  int texture_create_like(int like, int w, int h) override {
    hand_on();
    return inner_->texture_create_like(like, w, h);
  }
  int texture_create_wrapping(int w, int h) override {
    hand_on();
    return inner_->texture_create_wrapping(w, h);
  }
  void texture_update(int tex, int x, int y, int w, int h, const uint8_t* rgba) override {
    hand_on();
    inner_->texture_update(tex, x, y, w, h, rgba);
  }
  void texture_delete(int tex) override {
    hand_on();
    inner_->texture_delete(tex);
  }
  bool texture_read(int tex, int x, int y, int w, int h, uint8_t* out) override {
    hand_on();
    return inner_->texture_read(tex, x, y, w, h, out);
  }
  int program_create(const std::string& vs, const std::string& fs, std::string& log) override {
    hand_on();
    return inner_->program_create(vs, fs, log);
  }

 protected:
  /// Whether a copy of w x h pixels to (dx, dy) covers the whole of texture `dst`.
  bool covers_whole(int dst, int dx, int dy, int w, int h) const {
    int dw = 0, dh = 0;
    return inner_->texture_size(dst, dw, dh) && dx <= 0 && dy <= 0 && dx + w >= dw && dy + h >= dh;
  }

  std::unique_ptr<Backend> inner_;
};

}  // namespace mv::gfx
