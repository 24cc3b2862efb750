// The widgets' look on real OpenGL: the round avatar the import cuts, a button's box and
// a pop-up's dimmed screen and panel, probed pixel by pixel.
#include <filesystem>

#include "engine/runtime.h"
#include "game/flow/intro.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "gfx/gl_fixture.h"
#include "engine/datafile.h"
#include "io/image.h"
#include "base/system.h"

using namespace mv;
using mvtest::near;
using mvtest::Px;

namespace {

class WidgetsLook : public mvtest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    const std::string data = MV_BINARY_DIR "/data";
    if (!std::filesystem::exists(data + "/game.json"))
      GTEST_SKIP() << "the data folder has not been built";
    set_debug_sink([](const std::string&) {});
    load_data_folder(data);  // the round mask, the fonts
    game::register_game();
    game::reset_globals();
    rooms({mvtest::make_room(game::rm_game, "game",
                             {{"Instances", 0}, {"oltre_sopra", -300}, {"tasti_quiz", -400}})},
          {game::rm_game});
    engine().start(game::rm_game);
  }
  void TearDown() override {
    set_debug_sink(nullptr);
    GlTest::TearDown();
  }
};

TEST_F(WidgetsLook, AvatarIsTheMiddleOfThePictureCutRound) {
  // Red on the middle square of the picture, blue on the two strips beyond it that the
  // cut must drop: side strips of a landscape picture, top and bottom of a portrait one.
  struct Case {
    const char* name;
    int w, h;
    int along_x, along_y;  // a point just inside the circle, towards a dropped strip
  };
  const Case cases[] = {{"landscape", 400, 200, -90, 0}, {"portrait", 200, 400, 0, -90}};
  for (const Case& c : cases) {
    Image img;
    img.width = c.w;
    img.height = c.h;
    img.rgba.resize(static_cast<size_t>(c.w) * c.h * 4);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        uint8_t* p = &img.rgba[(static_cast<size_t>(y) * c.w + x) * 4];
        const int along = c.w > c.h ? x : y;
        const bool middle = along >= 100 && along < 300;
        p[0] = middle ? 255 : 0;
        p[1] = 0;
        p[2] = middle ? 0 : 255;
        p[3] = 255;
      }
    const auto dir = temp_dir();
    std::string err;
    ASSERT_TRUE(image_save_png((dir / "pic.png").string(), img, err)) << err;
    const int loaded = sprite_add((dir / "pic.png").string(), 0, false, true, 0, 0);
    ASSERT_GE(loaded, 0) << c.name;

    auto& b = create_on_layer<game::Tasto>(0, 0, "Instances");
    ASSERT_TRUE(b.make_round_avatar(loaded)) << c.name;
    const int avatar = game::globals().your_avatar;
    frame([&] {
      draw_clear(c_white);
      draw_sprite(avatar, 0, 500, 500);  // origin at the centre
    });
    EXPECT_TRUE(near(canvas(500, 500), {255, 0, 0, 255}, 4)) << c.name;  // centre
    EXPECT_TRUE(near(canvas(500 + c.along_x, 500 + c.along_y), {255, 0, 0, 255}, 4))
        << c.name;  // inside the circle, the middle square still
    EXPECT_TRUE(near(canvas(500 - 95, 500 - 95), {255, 255, 255, 255}, 4)) << c.name;
    EXPECT_TRUE(near(canvas(500 + 95, 500 + 95), {255, 255, 255, 255}, 4)) << c.name;
    EXPECT_TRUE(near(canvas(500 - 150, 500), {255, 255, 255, 255}, 4)) << c.name;
  }
}

TEST_F(WidgetsLook, ButtonIsABrownBoxOnTheBackground) {
  auto& b = create_on_layer<game::Tasto>(300, 400, "Instances");
  frame([&] {
    draw_clear(c_white);
    with(b.id, [](Instance& i) { i.on_draw(); });
  });
  // Near the edge the gradient reaches the button's own brown, rgb(60, 46, 45).
  EXPECT_TRUE(near(canvas(305, 435), {60, 46, 45, 255}, 8));
  // The centre is the brown lightened by a twentieth of white.
  const Px centre = canvas(400, 435);
  EXPECT_GT(centre[0], 60);
  EXPECT_LT(centre[0], 90);
  EXPECT_TRUE(near(canvas(250, 435), {255, 255, 255, 255}, 2));  // left of the box
}

TEST_F(WidgetsLook, PopUpDimsTheScreenUnderALightPanel) {
  auto& p = create_on_layer<game::PopUp>(0, 0, "oltre_sopra");
  p.testo = "";
  p.image_alpha = 0.75;  // fully faded in
  frame([&] {
    draw_clear(c_white);
    with(p.id, [](Instance& i) { i.on_draw(); });
  });
  const Px dim = canvas(20, 20);  // black at alpha 0.6375 over white
  EXPECT_TRUE(near(dim, {92, 92, 92, 255}, 4));
  const Px panel = canvas(1024, 576);
  EXPECT_EQ(panel[0], panel[1]);
  EXPECT_EQ(panel[1], panel[2]);
  EXPECT_GT(panel[0], dim[0] + 60);  // the panel stands out light
  // Above the panel (inset 150) the screen is only dimmed.
  EXPECT_TRUE(near(canvas(1024, 100), dim, 8));  // the dim lightens a little to the right
}

}  // namespace
