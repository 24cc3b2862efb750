// What the demos send to their shaders each frame, seen by a backend that records the
// programs set, the uniform values and the textures bound to samplers (and draws nothing).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/devtools/shader_demos.h"
#include "gfx/backend.h"
#include "gfx/frame.h"
#include "support/game_fixture.h"

namespace {

using game::ObjControllerRefraction;
using game::ObjControllerThermal;
using game::ObjControllerWave;

// One uniform_f call: the program set at that moment, the uniform's name looked up from its
// location, and a copy of the values.
struct Sent {
  int program;
  std::string name;
  std::vector<float> values;
};

// Handles given out here are positions in lists, so a later call that carries just a handle can be
// turned back into a name. Programs count from 1 and uniform locations from 0, while sampler slots
// are positions in the same list as the locations, raised by 1000.
class RecordingBackend : public mv::gfx::Backend {
 public:
  bool active() const override { return true; }
  // A new number for every texture lets a test tell two textures apart by id. The first is 1, so 0
  // is not given out.
  int texture_create(int, int, const uint8_t*, bool) override { return ++textures; }
  int program_create(const std::string&, const std::string& fs, std::string&) override {
    sources.push_back(fs);
    return static_cast<int>(sources.size());
  }
  // A repeated lookup adds another entry instead of finding the old one. That does no harm, since
  // a location is resolved by its position and both entries hold the same name.
  int uniform_location(int program, const std::string& name) override {
    names.push_back({program, name});
    return static_cast<int>(names.size()) - 1;
  }
  int sampler_unit(int program, const std::string& name) override {
    names.push_back({program, name});
    // The offset keeps slots apart from uniform locations: the third name asked for, if a sampler,
    // gets 2 + 1000 = 1002, and sampler_texture() takes the 1000 off again.
    return static_cast<int>(names.size()) - 1 + 1000;
  }
  void set_shader(int program) override { current = program; }
  // The n floats are copied because v is just a pointer from the caller. at() throws for a
  // location this backend did not give out.
  void uniform_f(int location, int n, const float* v) override {
    sent.push_back({current, names.at(location).second, std::vector<float>(v, v + n)});
  }
  void sampler_texture(int slot, int tex) override { bound.push_back({names.at(slot - 1000).second, tex}); }

  int textures = 0, current = 0;
  std::vector<std::string> sources;
  std::vector<std::pair<int, std::string>> names;
  std::vector<Sent> sent;
  std::vector<std::pair<std::string, int>> bound;
};

class UniformsTest : public mvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A skip in the base SetUp() returns from that function alone, so it has to be checked again
    // here. In that case rec stays null.
    if (IsSkipped()) return;
    auto b = std::make_unique<RecordingBackend>();
    // rec is a borrowed pointer: ownership moves to the graphics layer on the next line, and
    // TearDown() gives the backend up, after which rec must not be used.
    rec = b.get();
    mv::gfx::set_backend(std::move(b));
    mv::gfx_reset_state();
  }
  void TearDown() override {
    mv::gfx::set_backend(nullptr);
    // The state is reset after the swap here as in SetUp(), so nothing remembered for one backend
    // is carried over to the next.
    mv::gfx_reset_state();
    GameTest::TearDown();
  }
  /// The values of `name` sent in the next step, in order.
  std::vector<std::vector<float>> values_of(const std::string& name) {
    // Matches by name across all programs and keeps the order of the calls, so back() is the value
    // of the last pass that sent it.
    std::vector<std::vector<float>> out;
    for (const Sent& s : rec->sent)
      if (s.name == name) out.push_back(s.values);
    return out;
  }
  // Leaves the calls of a single step in the lists. names must not be cleared with them: locations
  // handed out earlier are positions in it and are still in use.
  void one_step() {
    rec->sent.clear();
    rec->bound.clear();
    step();
  }
  RecordingBackend* rec = nullptr;
};

using V = std::vector<float>;

TEST_F(UniformsTest, WaveSendsItsSixUniformsFromTheFigureAndTheController) {
  start(9);
  one_step();
  auto* w = first<ObjControllerWave>();
  const float sw = static_cast<float>(mv::sprite_get_width(game::spr_walk));
  const float sh = static_cast<float>(mv::sprite_get_height(game::spr_walk));
  // Two views draw the figure (the view surface and the screen), then the GUI pass.
  auto res = values_of("resolution");
  ASSERT_EQ(res.size(), 3u);
  EXPECT_EQ(res[0], (V{sw, sh}));
  EXPECT_EQ(res[1], (V{sw, sh}));
  EXPECT_EQ(res[2], (V{2048, 1152}));
  // The figure sends the controller's values of the frame before.
  auto time = values_of("time");
  ASSERT_EQ(time.size(), 3u);
  // The controller adds 0.04 before its own GUI pass, so in the first frame the figure still sends
  // 0 while the GUI sends 0.04. After the second frame the GUI value is 0.08.
  EXPECT_FLOAT_EQ(time[0][0], 0);
  EXPECT_FLOAT_EQ(time[2][0], 0.04f);
  key_down('Q');
  key_down('D');
  one_step();
  EXPECT_EQ(values_of("wave_amount").back(), V{21});
  EXPECT_EQ(values_of("wave_speed").back(), V{1});
  EXPECT_EQ(values_of("wave_distortion").back(), V{30});
  EXPECT_FLOAT_EQ(values_of("time").back()[0], 0.08f);
  EXPECT_EQ(w->var_wave_amount, 21);
  // The order of one pass: time, mouse, resolution, amount, distortion, speed.
  std::vector<std::string> order;
  // The last six entries are the GUI pass. The subtraction is unsigned and needs at least six
  // entries; the back() calls above have already relied on there being some.
  for (size_t i = rec->sent.size() - 6; i < rec->sent.size(); ++i) order.push_back(rec->sent[i].name);
  EXPECT_EQ(order, (std::vector<std::string>{"time", "mouse_pos", "resolution", "wave_amount",
                                             "wave_distortion", "wave_speed"}));
}

TEST_F(UniformsTest, ThermalFigureUsesTheShaderOnlyInSpriteOnlyMode) {
  start(8);
  one_step();
  // Full screen: only the controller's pass has the shader set.
  EXPECT_EQ(values_of("resolution"), (std::vector<V>{{2048, 1152}}));
  key_tap(mv::vk_shift);
  step(2);
  // Fatal because the three passes expected below, two for the figure and one for the GUI, exist
  // just in this mode.
  ASSERT_EQ(first<ObjControllerThermal>()->full_screen_effect, 0);
  mouse_gui(300, 200);
  one_step();
  const float sw = static_cast<float>(mv::sprite_get_width(game::spr_walk));
  const float sh = static_cast<float>(mv::sprite_get_height(game::spr_walk));
  auto res = values_of("resolution");
  ASSERT_EQ(res.size(), 3u);
  EXPECT_EQ(res[0], (V{sw, sh}));
  EXPECT_EQ(res[2], (V{2048, 1152}));
  EXPECT_EQ(values_of("mouse_pos").back(), (V{300, 200}));
  key_tap(mv::vk_space);
  step(2);
  one_step();
  EXPECT_TRUE(rec->sent.empty());  // sent, but no shader is set to take them
}

TEST_F(UniformsTest, RefractionSendsTheLensRectangleAndBindsBothTextures) {
  start(10);
  mouse_gui(700, 400);
  one_step();
  auto* c = first<ObjControllerRefraction>();
  // The lens is centred on the pointer, so its corner is the pointer less half its size: a lens
  // 256 wide with the pointer at 700 would start at 572. Twice the half is the size expected in
  // u_textureRes.
  const float half_w = static_cast<float>(mv::sprite_get_width(game::spr_lens_normal_map) / 2);
  const float half_h = static_cast<float>(mv::sprite_get_height(game::spr_lens_normal_map) / 2);
  EXPECT_EQ(values_of("u_resolution"), (std::vector<V>{{2048, 1152}}));
  EXPECT_EQ(values_of("u_textureRes"), (std::vector<V>{{2 * half_w, 2 * half_h}}));
  EXPECT_EQ(values_of("u_texturePos"), (std::vector<V>{{700 - half_w, 400 - half_h, 0.03f}}));
  ASSERT_EQ(rec->bound.size(), 2u);
  EXPECT_EQ(rec->bound[0].first, "s_normalMap");
  EXPECT_EQ(rec->bound[1].first, "s_diffuseTex");
  // texture_create() numbers textures one by one, so different ids prove that the two samplers do
  // not read the same texture.
  EXPECT_NE(rec->bound[0].second, rec->bound[1].second);
  // The controller's field holds the corner of the lens, not the pointer position itself.
  EXPECT_EQ(c->var_mouse_pos_x, 700 - half_w);
  key_down('Q');
  one_step();
  // One frame with Q held raises the third component by 0.001, from 0.03.
  EXPECT_FLOAT_EQ(values_of("u_texturePos").back()[2], 0.031f);
}

}  // namespace
