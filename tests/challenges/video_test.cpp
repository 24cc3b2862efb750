// The clip before the video questions: how it ends on each path, and the hand-off to
// the question of the same row.
#include <string>

#include "audio/audio.h"
#include "board_fixture.h"
#include "game/widgets/tasto.h"
#include "gfx/draw.h"
#include "io/files.h"
#include "media/clip_maker.h"
#include "support/temp_dir.h"
#include "video/video.h"

using namespace mv;
using game::Video;

namespace {

class Clip : public chtest::BoardTest {
 protected:
  // Empty file roots unless a test makes its own clip: the data folder beside the tests
  // holds the real clips, and most of these tests drive a clip that cannot be opened.
  void SetUp() override {
    BoardTest::SetUp();
    set_file_roots(no_clips_.dir(), no_clips_.dir());
  }
  void TearDown() override {
    set_os_override(-2, -2);
    BoardTest::TearDown();
  }
  Video& show(const char* row) {
    engine().start(game::rm_game);
    Video& v = create_on_layer<Video>(1745, 1000, "oltre_sopra");
    v.index = row;
    return v;
  }
  mvtest::TempDir no_clips_;
  game::Tasto* watched_button() {
    game::Tasto* found = nullptr;
    each<game::Tasto>([&](game::Tasto& t) {
      if (t.text == "I watched the video") found = &t;
    });
    return found;
  }
};

// A clip that cannot be opened (here: no file) must not hold the board: the watched
// button is there from the start.
TEST_F(Clip, ClipThatCannotBeOpenedOffersTheWatchedButtonAtOnce) {
  set_os_override(os_windows, -1);
  Video& v = show("15");
  steps(1);
  EXPECT_EQ(v.video_string, "video2.webm");
  EXPECT_EQ(v.v, -1);
  game::Tasto* b = watched_button();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->x, room_width() / 2 - 200);
  EXPECT_EQ(b->y, 900);
  EXPECT_EQ(b->image_xscale, 400);
  EXPECT_EQ(b->layer, layer_get_id("tasti_quiz"));
  // The screen shows the panel and title without a picture.
  steps(1);
  bool title = false, picture = false;
  for (const DrawRecord& r : draw_records()) {
    if (r.kind == DrawRecord::Kind::text && r.text == "Colosseum Under the Sea") title = true;
    if (r.kind == DrawRecord::Kind::surface) picture = true;
  }
  EXPECT_TRUE(title);
  EXPECT_FALSE(picture);
}

TEST_F(Clip, TouchSystemsOfferTheButtonAfter500Steps) {
  set_os_override(os_android, -1);
  Video& v = show("14");
  audio_play_sound(6, 1, true);  // the board music
  steps(1);
  EXPECT_EQ(v.video_string, "mobile");
  EXPECT_FALSE(audio_is_playing(6)) << "the clip's start silences the board";
  steps(499);
  EXPECT_EQ(watched_button(), nullptr);
  steps(1);
  EXPECT_NE(watched_button(), nullptr);
}

// The end of the clip hands over to the question of the same row where the clip stood,
// restarts the board music and takes the watched button and the clip's resources along.
TEST_F(Clip, EndCreatesTheQuestionOfTheSameRowAndFreesTheClip) {
  set_os_override(os_windows, -1);
  Video& v = show("14");
  steps(1);
  ASSERT_NE(watched_button(), nullptr);
  instance_destroy(game::video);
  auto* q = first<game::Quiz>();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->index, std::string("14"));
  EXPECT_EQ(q->x, 1745);
  EXPECT_EQ(q->y, 1000);
  EXPECT_EQ(q->layer, layer_get_id("oltre_sopra"));
  EXPECT_TRUE(audio_is_playing(6));
  EXPECT_EQ(watched_button(), nullptr);
  EXPECT_EQ(v.v, -4);
  EXPECT_EQ(v.buff, -1);
  EXPECT_FALSE(surface_exists(v.surf_video));
  steps(1);
  EXPECT_EQ(q->testo_domanda, "What is the name of the project?");
}

TEST_F(Clip, BackdropFadesInWhilePanelAndTitleShowOpaque) {
  set_os_override(os_windows, -1);
  Video& v = show("14");
  steps(1);
  EXPECT_NEAR(v.image_alpha, 0.05, 1e-9);
  steps(20);
  EXPECT_NEAR(v.image_alpha, 0.75, 1e-5);
  bool title = false;
  for (const DrawRecord& r : draw_records())
    if (r.kind == DrawRecord::Kind::text && r.text == "Our mission") {
      title = true;
      EXPECT_EQ(r.y, 240);
      EXPECT_NEAR(r.alpha, 1, 1e-5);
    }
  EXPECT_TRUE(title);
}

// A clip that plays: frames are grabbed and drawn while it plays, and it ends by itself,
// either at its end or when its playback stops after it had started; the question of its
// row follows in that same step and the clip is closed.
TEST_F(Clip, PlayingClipEndsByItselfAndHandsOverToItsQuestion) {
  struct Case { const char* name; bool stop_short; };
  for (const Case c : {Case{"played to its end", false}, Case{"stopped after it started", true}}) {
    SCOPED_TRACE(c.name);
    set_os_override(os_windows, -1);
    mvtest::TempDir save;
    set_file_roots(save.dir(), save.dir());
    mvtest::ClipSpec spec;  // 12 frames at 30 per second: 0.4 s, 24 steps
    ASSERT_FALSE(mvtest::make_clip(spec, save.path("video1.webm")).empty());
    Video& v = show("14");
    steps(1);
    ASSERT_TRUE(video_exists(v.v)) << "the clip opens";
    const int handle = v.v;
    EXPECT_EQ(v.w, 64);
    EXPECT_EQ(v.h, 48);
    EXPECT_EQ(watched_button(), nullptr) << "a playing clip needs no button";
    steps(3);
    bool picture = false;
    for (const DrawRecord& r : draw_records())
      if (r.kind == DrawRecord::Kind::surface) {
        picture = true;
        EXPECT_EQ(r.x, room_width() / 2 - 450);
        EXPECT_EQ(r.y, 300);
      }
    EXPECT_TRUE(picture);
    EXPECT_EQ(surface_get_width(v.surf_video), 64) << "the frame surface has the clip's size";
    EXPECT_EQ(surface_get_height(v.surf_video), 48);
    EXPECT_GE(buffer_peek(v.buff, 0, buffer_u8), 1) << "a frame was grabbed";
    if (c.stop_short) video_pause(handle);
    int ended_after = -1;
    for (int k = 1; k <= 60 && ended_after < 0; ++k) {
      steps(1);
      if (!instance_exists(game::video)) ended_after = k;
    }
    ASSERT_GT(ended_after, 0) << "the clip screen closed";
    if (c.stop_short) {
      EXPECT_EQ(ended_after, 1);
    } else {
      EXPECT_GE(ended_after, 18);
    }
    auto* q = first<game::Quiz>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->index, std::string("14"));
    EXPECT_FALSE(video_exists(handle)) << "the clip's handle is freed";
    EXPECT_TRUE(audio_is_playing(6));
    for (auto& inst : engine().instances()) engine().destroy(inst.get(), false);
    steps(1);
  }
}

}  // namespace
