// Frame reuse: which frames are handed on to the real backend, what they hand on, and on
// real OpenGL that a reused frame leaves the picture of the frame it repeats.
#include "backend_log.h"
#include "gfx/frame_reuse.h"
#include "gl_fixture.h"

using namespace mv;
using gfx::Backend;
using gfx::FrameReuse;
using gfx::Vertex;
using namespace backendlog;

namespace {

struct Reuser {
  Log* log;
  FrameReuse r;
  Reuser() : Reuser(std::make_unique<Log>()) {}
  explicit Reuser(std::unique_ptr<Log> l) : log(l.get()), r(std::move(l)) {}
  bool shown(uint32_t colour, const std::function<void(Backend&)>& extra = nullptr) {
    frame(r, colour, extra);
    return r.commit(2048, 1152);
  }
};

TEST(FrameReuse, RepeatedFrameIsNotHandedOnAndAChangeIs) {
  Reuser u;
  EXPECT_TRUE(u.shown(0xff0000ff));
  const size_t calls = u.log->calls.size();
  EXPECT_FALSE(u.shown(0xff0000ff));
  EXPECT_FALSE(u.shown(0xff0000ff));
  EXPECT_EQ(u.log->calls.size(), calls) << "a reused frame reached the backend";
  EXPECT_TRUE(u.shown(0xff00ff00));
  EXPECT_TRUE(u.shown(0xff0000ff));  // compared with the last frame shown, not the first
  EXPECT_FALSE(u.shown(0xff0000ff));
  EXPECT_EQ(u.r.counts().frames, 6);
  EXPECT_EQ(u.r.counts().reused, 3);
}

TEST(FrameReuse, HandsOnExactlyTheCallsMade) {
  auto busy = [](Backend& b) {
    b.set_view(view_of(kSurface, 64, 64));
    b.set_colour_mask(true, false, true, false);
    b.clear(0x80402010);
    b.set_colour_mask(true, true, true, true);
    b.set_texrepeat(true);
    b.set_shader(3);
    float u[2] = {0.25f, -7.5f};
    b.uniform_f(4, 2, u);
    b.sampler_texture(1, 7);
    rect(b, 7, 3.5f, 4.25f, 0x11223344);
    b.set_shader(0);
    b.set_blend(bm_add);
    b.set_view(view_of(0, 2048, 1152));
    b.texture_copy(0, 0, 0, kSurface, 0, 0, 64, 64);
    rect(b, kSurface, 100, 200, 0xffffffff);
  };
  Log direct;
  frame(direct, 0xff0000ff, busy);
  Reuser u;
  u.shown(0xff0000ff, busy);
  EXPECT_EQ(u.log->text(), direct.text());
}

TEST(FrameReuse, FrameThatBuildsOnItsLastPictureIsAlwaysDrawn) {
  struct Case {
    const char* what;
    std::function<void(Backend&)> extra;
  };
  const Case cases[] = {
      {"drawn on a surface never cleared",
       [](Backend& b) {
         b.set_view(view_of(kSurface, 64, 64));
         rect(b, 0, 0, 0, 0x20ffffff);
       }},
      {"a surface cleared through a colour mask",
       [](Backend& b) {
         b.set_view(view_of(kSurface, 64, 64));
         b.set_colour_mask(true, true, true, false);
         b.clear(0);
         b.set_colour_mask(true, true, true, true);
       }},
      {"a surface read before it is cleared",
       [](Backend& b) {
         rect(b, kSurface, 50, 50, 0xffffffff);
         b.set_view(view_of(kSurface, 64, 64));
         b.clear(0);
         b.texture_copy(kSurface, 0, 0, 0, 0, 0, 64, 64);
       }},
      {"part of a surface copied over",
       [](Backend& b) { b.texture_copy(kSurface, 0, 0, 0, 0, 0, 32, 64); }},
  };
  for (const Case& c : cases) {
    Reuser u;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(u.shown(0xff0000ff, c.extra)) << c.what << ", frame " << i;
  }
  // A surface made afresh each frame and then drawn does not stop reuse.
  Reuser u;
  auto afresh = [](Backend& b) {
    b.set_view(view_of(kSurface, 64, 64));
    b.clear(0);
    rect(b, 0, 0, 0, 0x20ffffff);
    b.set_view(view_of(0, 2048, 1152));
    rect(b, kSurface, 300, 300, 0xffffffff);
  };
  EXPECT_TRUE(u.shown(0xff0000ff, afresh));
  EXPECT_FALSE(u.shown(0xff0000ff, afresh));
}

TEST(FrameReuse, StateLeftByTheLastFrameCounts) {
  // A surface drawn in a step handler, before the frame sets its own blend mode: with the
  // blending the last frame left. The frame shows the surface and ends additive.
  Reuser u;
  auto shown = [&] {
    u.r.set_view(view_of(kSurface, 64, 64));
    u.r.clear(0);
    rect(u.r, 0, 0, 0, 0x80ffffff);
    frame(u.r, 0xff0000ff, [](Backend& b) {
      rect(b, kSurface, 400, 400, 0xffffffff);
      b.set_blend(bm_add);
    });
    return u.r.commit(2048, 1152);
  };
  EXPECT_TRUE(shown());
  EXPECT_TRUE(shown());   // the same calls, but its surface was drawn additive
  EXPECT_FALSE(shown());  // now each frame begins as the last ended
}

TEST(FrameReuse, TextureChangesRepaintsAndResizesShowTheNextFrame) {
  Reuser u;
  EXPECT_TRUE(u.shown(0xff0000ff));
  EXPECT_FALSE(u.shown(0xff0000ff));
  // A texture changed in the middle of a frame (a video frame, a sprite first drawn).
  uint8_t px[4] = {1, 2, 3, 4};
  EXPECT_TRUE(u.shown(0xff0000ff, [&](Backend& b) { b.texture_update(7, 0, 0, 1, 1, px); }));
  EXPECT_TRUE(u.shown(0xff0000ff));  // what was drawn before the change may show it old
  EXPECT_FALSE(u.shown(0xff0000ff));
  u.r.request_repaint();
  EXPECT_TRUE(u.shown(0xff0000ff));
  EXPECT_FALSE(u.shown(0xff0000ff));
  frame(u.r, 0xff0000ff);
  EXPECT_TRUE(u.r.commit(1920, 1080));
  frame(u.r, 0xff0000ff);
  EXPECT_FALSE(u.r.commit(1920, 1080));
  // Reading a texture hands on what was drawn before it, in order.
  frame(u.r, 0xff00ff00);
  uint8_t out[4];
  u.r.texture_read(0, 0, 0, 1, 1, out);
  ASSERT_FALSE(u.log->calls.empty());
  EXPECT_EQ(u.log->calls.back(), "read 0 0 0 1 1");
  EXPECT_EQ(u.log->calls[u.log->calls.size() - 2], "end");
  EXPECT_TRUE(u.r.commit(1920, 1080));
}

// On OpenGL: a reused frame leaves on the canvas the picture of the frame it repeats.
class FrameReuseGl : public mvtest::GlTest {
 protected:
  void TearDown() override {
    gfx::set_frame_reuse(false);
    GlTest::TearDown();
  }
  bool shown(int colour) {
    frame([&] {
      draw_set_colour(colour);
      draw_rectangle(100, 100, 300, 200, false);
    });
    return gfx::gl_present(2048, 1152);
  }
};

TEST_F(FrameReuseGl, ReusedFrameKeepsItsPicture) {
  gfx::set_frame_reuse(true);
  ASSERT_NE(gfx::frame_reuse(), nullptr);
  EXPECT_TRUE(shown(c_red));
  EXPECT_FALSE(shown(c_red));
  EXPECT_TRUE(mvtest::near(canvas(200, 150), {255, 0, 0, 255}));
  EXPECT_TRUE(mvtest::near(canvas(400, 150), {0, 0, 0, 255}));
  EXPECT_TRUE(shown(c_blue));  // reading the canvas drew the frame; this one changed anyway
  EXPECT_TRUE(mvtest::near(canvas(200, 150), {0, 0, 255, 255}));
  gfx::set_frame_reuse(false);
  EXPECT_EQ(gfx::frame_reuse(), nullptr);
  EXPECT_TRUE(mvtest::near(canvas(200, 150), {0, 0, 255, 255}));  // nothing lost taking it away
}

}  // namespace
