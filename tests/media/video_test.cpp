// The video layer on the step clock: a clip made with our muxer (frames encoded with
// libvpx here) plays frame by frame with its size and duration; broken files are
// refused; the sound track goes through the mixer.
#include <cmath>
#include <filesystem>

#include "audio/audio.h"
#include "audio/ogg_file.h"
#include "clip_maker.h"
#include "io/files.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "video/video.h"
#include "video/webm_clip.h"

using namespace mv;

namespace {

const std::string kFixtures = MV_SOURCE_DIR "/tests/media/fixtures";

class Video : public mvtest::EngineTest {
 protected:
  mvtest::TempDir bundle, save;
  void SetUp() override {
    EngineTest::SetUp();
    video_reset();
    audio_reset();
    set_file_roots(bundle.dir(), save.dir());
    rooms({mvtest::make_room(0, "r")}, {0});
    engine().start();
  }
  void TearDown() override {
    video_reset();
    audio_reset();
    EngineTest::TearDown();
  }
  std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
    mvtest::write_bytes(bundle.path(name), bytes);
    return working_directory() + name;
  }
  // The grey of the centre pixel of the grabbed frame.
  static int centre_grey(const std::vector<uint8_t>& rgba, int w, int h) {
    size_t at = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
    return rgba[at + 1];
  }
  static int expected_grey(int frame) { return static_cast<int>(std::lround((mvtest::clip_level(frame) - 16) * 255.0 / 219.0)); }
};

TEST_F(Video, AClipPlaysFrameByFrameWithItsSizeAndDuration) {
  for (bool vp9 : {false, true}) {
    SCOPED_TRACE(vp9 ? "VP9" : "VP8");
    mvtest::ClipSpec spec;
    spec.vp9 = vp9;
    spec.width = 80;
    spec.height = 44;
    auto bytes = mvtest::make_clip(spec);
    ASSERT_FALSE(bytes.empty());
    std::string fname = put("video1.webm", bytes);
    ASSERT_TRUE(file_exists(fname));
    int v = video_add(fname);
    ASSERT_TRUE(video_exists(v));
    video_play(v);
    // The size is known at once: the game sizes its buffer from it.
    ASSERT_EQ(video_get_width(v), 80);
    ASSERT_EQ(video_get_height(v), 44);
    EXPECT_NEAR(video_get_duration(v), 0.4, 1e-9);  // 12 frames at 30 per second
    EXPECT_EQ(video_get_playtime(v), 0);
    int buff = buffer_create(8 * 80 * 44, buffer_fixed, 8);  // as the clip object makes it
    std::vector<uint8_t> frame(80 * 44 * 4);
    int step = 0;
    double last_seen = 0;
    while (video_is_playing(v)) {
      last_seen = video_get_playtime(v);
      EXPECT_NEAR(last_seen, std::min(step / 60.0, 0.4), 1e-9);
      ASSERT_TRUE(video_grab_frame_buffer(v, buffer_get_address(buff)));
      std::memcpy(frame.data(), buffer_get_address(buff), frame.size());
      // Frame i starts at its millisecond timecode.
      int shown = 0;
      while (shown < 11 && std::round((shown + 1) * 1000.0 / 30) / 1000 <= last_seen) ++shown;
      EXPECT_NEAR(centre_grey(frame, 80, 44), expected_grey(shown), 8) << "step " << step;
      EXPECT_EQ(frame[3], 255);
      steps(1);
      ++step;
      ASSERT_LT(step, 100);
    }
    // On the last playing step the play time was the whole duration.
    EXPECT_EQ(last_seen, video_get_duration(v));
    EXPECT_EQ(step, 25);  // playing from 0 to 0.4 s in steps of 1/60 s
    video_delete(v);
    EXPECT_FALSE(video_exists(v));
  }
}

TEST_F(Video, PauseHoldsStopRewindsAndAnEndedClipStartsOver) {
  int v = video_add(put("c.webm", mvtest::make_clip({})));
  ASSERT_TRUE(video_exists(v));
  video_play(v);
  steps(6);
  video_pause(v);
  steps(10);
  EXPECT_FALSE(video_is_playing(v));
  EXPECT_NEAR(video_get_playtime(v), 0.1, 1e-9);
  video_play(v);
  steps(6);
  EXPECT_NEAR(video_get_playtime(v), 0.2, 1e-9);
  video_stop(v);
  EXPECT_EQ(video_get_playtime(v), 0);
  video_play(v);
  steps(40);
  EXPECT_FALSE(video_is_playing(v));
  EXPECT_NEAR(video_get_playtime(v), 0.4, 1e-9);
  video_play(v);  // after its end: from the start
  EXPECT_EQ(video_get_playtime(v), 0);
  EXPECT_TRUE(video_is_playing(v));
  // Going back re-decodes from a keyframe: the picture is the first frame's again.
  std::vector<uint8_t> px(64 * 48 * 4);
  ASSERT_TRUE(video_grab_frame_buffer(v, px.data(), static_cast<double>(px.size())));
  EXPECT_NEAR(centre_grey(px, 64, 48), expected_grey(0), 8);
}

TEST_F(Video, MissingTruncatedOrCorruptFilesGiveAHandleThatIsRejected) {
  auto good = mvtest::make_clip({});
  ASSERT_GT(good.size(), 200u);
  auto flip_from = [&](size_t from) {
    auto b = good;
    for (size_t i = from; i < b.size(); i += 3) b[i] ^= 0x5A;
    return b;
  };
  auto no_video = [] {
    mvtools::WebmWriter w;
    w.open("", 64, 48, 30);
    w.add_audio_track(44100, 1, {{1, 2, 3}, {4}, {5}});
    w.add_audio("abc", 3, 0);
    return w.finish();
  }();
  auto garbage_frames = [] {
    mvtools::WebmWriter w;
    w.open("", 64, 48, 30);
    std::vector<uint8_t> junk(300, 0x77);
    for (int i = 0; i < 4; ++i) w.add_frame(junk.data(), junk.size(), true, i / 30.0);
    return w.finish();
  }();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"a few bytes", {0x1A, 0x45, 0xDF, 0xA3}},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"scrambled", flip_from(0)},
      {"scrambled after the header", flip_from(40)},
      {"no video track", no_video},
      {"frames that are not VP8", garbage_frames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int v = video_add(put("bad.webm", c.bytes));
    EXPECT_FALSE(video_exists(v));
    // Every built-in takes the rejected handle without harm.
    video_play(v);
    steps(1);
    EXPECT_FALSE(video_is_playing(v));
    EXPECT_EQ(video_get_width(v), 0);
    EXPECT_EQ(video_get_duration(v), 0);
    uint8_t px[16];
    EXPECT_FALSE(video_grab_frame_buffer(v, px, sizeof px));
    video_pause(v);
    video_stop(v);
  }
  EXPECT_FALSE(video_exists(video_add(working_directory() + "video2.webm")));  // missing
  EXPECT_FALSE(video_exists(video_add("../video1.webm")));
  EXPECT_FALSE(video_exists(-1));
  EXPECT_FALSE(video_exists(-4));
}

TEST_F(Video, TheFrameCopyStaysInsideItsBuffer) {
  int v = video_add(put("c.webm", mvtest::make_clip({})));
  ASSERT_TRUE(video_exists(v));
  video_play(v);
  const size_t frame = 64 * 48 * 4;
  std::vector<uint8_t> room(frame, 0xEE);
  ASSERT_TRUE(video_grab_frame_buffer(v, room.data(), static_cast<double>(frame - 10)));
  EXPECT_EQ(room[frame - 13], 255);   // alpha of the last whole pixel copied
  EXPECT_EQ(room[frame - 10], 0xEE);  // past the given size: untouched
  // A raw address that is no buffer, and no size: nothing is written.
  std::fill(room.begin(), room.end(), 0xEE);
  EXPECT_FALSE(video_grab_frame_buffer(v, room.data()));
  EXPECT_EQ(room[0], 0xEE);
  int small = buffer_create(100, buffer_fixed, 1);
  EXPECT_TRUE(video_grab_frame_buffer(v, buffer_get_address(small)));
  buffer_delete(small);
}

TEST_F(Video, TheSoundTrackPlaysThroughTheMixer) {
  mvtest::ClipSpec spec;
  spec.frames = 60;  // 2 s of pictures over a 1 s tone
  spec.sound = kFixtures + "/tone_1s.ogg";
  auto bytes = mvtest::make_clip(spec);
  WebmClip clip;
  ASSERT_TRUE(clip.open_memory(bytes.data(), bytes.size()));
  ASSERT_TRUE(clip.sound());
  auto ref = ogg_decode(spec.sound);
  ASSERT_TRUE(ref);
  EXPECT_EQ(clip.sound()->rate, 44100);
  EXPECT_NEAR(static_cast<double>(clip.sound()->frames()), static_cast<double>(ref->frames()), 2048);
  EXPECT_NEAR(clip.duration(), 2.0, 1e-9);

  int v = video_add(put("v.webm", bytes));
  ASSERT_TRUE(video_exists(v));
  video_play(v);
  steps(30);
  video_pause(v);
  // The track is the one voice of the mixer; it pauses with the clip.
  int voice = -1;
  for (int id = 100000; id < 100010; ++id)
    if (audio_is_playing(id)) voice = id;
  ASSERT_NE(voice, -1);
  EXPECT_TRUE(audio_is_paused(voice));
  EXPECT_NEAR(audio_sound_get_track_position(voice), 0.5, 0.01);
  video_play(v);
  EXPECT_FALSE(audio_is_paused(voice));
  video_stop(v);
  EXPECT_FALSE(audio_is_playing(voice));
}

TEST(WebmWriter, WritesTheClipItsParserReadsBack) {
  mvtools::WebmWriter w;
  EXPECT_FALSE(w.open("x.webm", 0, 48, 30));
  EXPECT_FALSE(w.open("x.webm", 64, 48, 0));
  EXPECT_FALSE(w.open("x.webm", 64, 48, 30, "V_THEORA"));
  EXPECT_FALSE(mvtools::WebmWriter().close());  // never opened
  EXPECT_FALSE(w.add_audio_track(44100, 1, {{1}, {2}}));  // Vorbis has three headers

  mvtest::TempDir dir;
  auto bytes = mvtest::make_clip({}, dir.path("x.webm"));
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(dir.read("x.webm"), std::string(bytes.begin(), bytes.end()));
  WebmClip clip;
  ASSERT_TRUE(clip.open_file(dir.path("x.webm")));
  EXPECT_EQ(clip.frame_count(), 12u);
  EXPECT_NEAR(clip.frame_time(11), 0.367, 1e-9);  // millisecond timecodes
  EXPECT_EQ(clip.frame_at(0.3669), 10u);
  EXPECT_EQ(clip.frame_at(5), 11u);
  for (size_t i = 0; i < clip.frame_count(); ++i) EXPECT_TRUE(clip.show(i)) << i;
  EXPECT_FALSE(clip.sound());
}

}  // namespace
