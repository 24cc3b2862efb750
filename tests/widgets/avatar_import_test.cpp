// The avatar import of the onboarding's "Select image": a good, a corrupt, a huge and a
// cancelled picture, full screen on every exit, the gallery's answers, and the sprites
// the import leaves behind.
#include <gtest/gtest.h>

#include "base/assets.h"
#include "base/ds.h"
#include "game/flow/intro.h"
#include "game/widgets/texts.h"
#include "io/image.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "support/temp_dir.h"
#include "widgets_fixture.h"

using namespace game;
namespace t = game::texts;

namespace {

class AvatarImportTest : public wtest::WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    mv::dialog_reset();
    enter(wtest::rm_intro);
    in = &mv::create_on_layer<Intro>(1024, 576, "Instances");
    in->slide = 3;
    select = &button(t::kSelectImage, 700, 800, "Instances");
    Tasto& skip = button(t::kSkip, 1100, 800, "Instances");
    in->ok_skip = skip.id;
    skip_id = skip.id;
    // The data file's default avatar.
    auto& sprites = mv::assets().sprites;
    if (sprites.size() <= 8) sprites.resize(9);
    sprites[8].present = true;
    sprites[8].dynamic = false;
    sprites[8].width = sprites[8].height = 200;
    sprites[8].frames = {""};
    globals().your_avatar = 8;
    mv::window_set_fullscreen(true);
    sprites_before = live_dynamic_sprites();
  }

  std::string png(const std::string& name, int w, int h) {
    mv::Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
    std::string error;
    EXPECT_TRUE(mv::image_save_png(dir.path(name), img, error)) << error;
    return dir.path(name);
  }

  /// Whether the renderer in this build can load a picture file as a sprite.
  bool sprites_load_from_files() {
    const int s = mv::sprite_add(png("probe.png", 4, 4), 1, false, true, 0, 0);
    if (s < 0) return false;
    mv::sprite_delete(s);
    return true;
  }

  /// "Select image", then the dialog's answer (queued), then 10 more steps for alarm 2.
  void import(const std::string& answer) {
    if (!answer.empty()) mv::dialog_queue_open_file(answer);
    press(*select);
    EXPECT_FALSE(mv::window_get_fullscreen());
    steps(10);  // alarm 1: the dialog
    steps(10);  // alarm 2, after a good picture
  }

  int live_dynamic_sprites() {
    int n = 0;
    for (const auto& s : mv::assets().sprites) n += s.present && s.dynamic;
    return n;
  }

  Tasto& skip() { return *mv::instance_get<Tasto>(skip_id); }

  mvtest::TempDir dir;
  Intro* in = nullptr;
  Tasto* select = nullptr;
  int skip_id = mv::noone;
  int sprites_before = 0;
};

TEST_F(AvatarImportTest, DialogOffersPngAndJpegPictures) {
  const auto filters = mv::parse_file_filter(kAvatarPictureFilter);
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.png", "*.jpg", "*.jpeg"}));
}

TEST_F(AvatarImportTest, CancelledDialogKeepsEverythingAndGivesFullScreenBack) {
  import("");
  EXPECT_EQ(globals().your_avatar, 8);
  EXPECT_TRUE(mv::window_get_fullscreen());
  EXPECT_EQ(skip().text, "Skip");
  EXPECT_EQ(select->alarm[2], -1);
  // A second click shows the dialog again.
  press(*select);
  EXPECT_EQ(select->alarm[1], 10);
}

TEST_F(AvatarImportTest, UnusablePictureKeepsTheOldAvatarAndSaysNothingWasTaken) {
  dir.write("corrupt.png", "\x89PNG\r\n\x1a\n this is not a picture");
  dir.write("notes.jpg", "plain text");
  // A well-formed PNG header (its checksum right) that claims 65536 x 65536 pixels, far
  // more than the import accepts.
  std::string huge("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01\x00\x00\0\x01\x00\x00\x08\x06\0\0\0\x6c\x84\x30\xe3", 33);
  dir.write("huge.png", huge);
  for (const char* name : {"corrupt.png", "notes.jpg", "huge.png", "missing.png"}) {
    const int sprites = live_dynamic_sprites();
    import(dir.path(name));
    EXPECT_EQ(globals().your_avatar, 8) << name;
    EXPECT_TRUE(mv::window_get_fullscreen()) << name;
    EXPECT_EQ(skip().text, "Skip") << name;
    EXPECT_EQ(live_dynamic_sprites(), sprites) << name;
  }
}

TEST_F(AvatarImportTest, GoodPictureBecomesTheRoundAvatar) {
  if (!sprites_load_from_files()) GTEST_SKIP() << "this renderer loads no picture files";
  for (auto [w, h] : {std::pair{400, 200}, {300, 600}, {100, 100}}) {
    const int before = globals().your_avatar;
    import(png("pic.png", w, h));
    const int avatar = globals().your_avatar;
    ASSERT_NE(avatar, before);
    EXPECT_EQ(mv::sprite_get_width(avatar), 200);
    EXPECT_EQ(mv::sprite_get_height(avatar), 200);
    EXPECT_EQ(mv::sprite_get_xoffset(avatar), 100);
    EXPECT_EQ(mv::sprite_get_yoffset(avatar), 100);
    EXPECT_TRUE(mv::window_get_fullscreen());
    EXPECT_EQ(skip().text, "Done");
    // The picture as loaded and the avatar it replaced are gone; the new one stays.
    EXPECT_EQ(live_dynamic_sprites(), sprites_before + 1);
    EXPECT_TRUE(mv::sprite_exists(8));
    mv::window_set_fullscreen(true);
  }
}

// The round cut from a sprite already loaded: the shape of the avatar and what it frees.
TEST_F(AvatarImportTest, RoundAvatarFromALoadedSprite) {
  auto loaded = [] {
    mv::SpriteAsset s;
    s.width = 640;
    s.height = 480;
    s.frames = {""};
    return mv::add_sprite_asset(s);
  };
  const int first = loaded();
  ASSERT_TRUE(select->make_round_avatar(first));
  const int avatar = globals().your_avatar;
  EXPECT_EQ(mv::sprite_get_width(avatar), 200);
  EXPECT_EQ(mv::sprite_get_xoffset(avatar), 100);
  EXPECT_TRUE(mv::sprite_exists(8));  // the data file's default is never freed
  EXPECT_FALSE(mv::surface_exists(select->avsurf));

  ASSERT_TRUE(select->make_round_avatar(loaded()));
  EXPECT_FALSE(mv::sprite_exists(avatar));  // the earlier import's avatar is freed

  EXPECT_FALSE(select->make_round_avatar(-1));
  EXPECT_NE(globals().your_avatar, -1);
}

// Leaving the slide before the import has finished still gives full screen back.
TEST_F(AvatarImportTest, SkipWhileTheImportWaitsGivesFullScreenBack) {
  press(*select);
  EXPECT_FALSE(mv::window_get_fullscreen());
  press(skip());
  EXPECT_EQ(in->slide, 3.5);
  EXPECT_TRUE(mv::window_get_fullscreen());
}

TEST_F(AvatarImportTest, SecondClickBeforeTheDialogStillGivesFullScreenBack) {
  press(*select);
  steps(3);
  press(*select);
  steps(10);
  EXPECT_TRUE(mv::window_get_fullscreen());
}

TEST_F(AvatarImportTest, WindowedPlayerStaysWindowed) {
  mv::window_set_fullscreen(false);
  import("");
  EXPECT_FALSE(mv::window_get_fullscreen());
}

TEST_F(AvatarImportTest, GalleryOnlyAsksForAccessWithoutPermission) {
  mv::set_os_override(mv::os_android, -1);
  press(*select);
  EXPECT_EQ(select->alarm[1], 1);
  steps(1);
  EXPECT_EQ(globals().your_avatar, 8);
  EXPECT_EQ(select->alarm[2], -1);
}

TEST_F(AvatarImportTest, GalleryAnswersOfOtherSourcesAreIgnored) {
  mv::set_os_override(mv::os_android, -1);
  std::vector<std::string> debug;
  static std::vector<std::string>* sink = nullptr;
  sink = &debug;
  mv::set_debug_sink([](const std::string& s) { sink->push_back(s); });
  for (auto [type, os] : {std::pair{"Facebook", "Android"}, {"Gallery", "Windows"},
                          {"Gallery", "iOS"}}) {
    const int map = mv::ds_map_create();
    mv::ds_map_set(map, "type", type);
    mv::ds_map_set(map, "os", os);
    mv::ds_map_set(map, "path", dir.path("none.png"));
    mv::set_async_load(map);
    mv::each<Tasto>([](Tasto& b) { b.on_async_social(); });
    mv::set_async_load(-1);
    mv::ds_map_destroy(map);
  }
  EXPECT_EQ(globals().your_avatar, 8);
  EXPECT_EQ(select->alarm[2], -1);
  ASSERT_GE(debug.size(), 2u);
  EXPECT_EQ(debug[0], "Async");
  EXPECT_NE(debug[1].find("Facebook"), std::string::npos);
  mv::set_debug_sink([](const std::string&) {});
}

TEST_F(AvatarImportTest, GalleryPictureFromAndroidIsCutByEveryButton) {
  if (!sprites_load_from_files()) GTEST_SKIP() << "this renderer loads no picture files";
  mv::set_os_override(mv::os_android, -1);
  const int map = mv::ds_map_create();
  mv::ds_map_set(map, "type", "Gallery");
  mv::ds_map_set(map, "os", "Android");
  mv::ds_map_set(map, "path", png("gallery.png", 300, 200));
  mv::set_async_load(map);
  mv::each<Tasto>([](Tasto& b) { b.on_async_social(); });
  mv::set_async_load(-1);
  mv::ds_map_destroy(map);
  EXPECT_NE(globals().your_avatar, 8);
  EXPECT_EQ(live_dynamic_sprites(), sprites_before + 1);  // the last button's avatar
  EXPECT_EQ(select->alarm[2], 1);
  steps(1);
  EXPECT_EQ(skip().text, "Done");
}

}  // namespace
