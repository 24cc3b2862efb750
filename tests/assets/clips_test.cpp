// The two clips: they parse as WebM, every frame decodes, they last 20 to 40 seconds at
// the size the clip screen shows with a sound track under them, and the name card of
// "Our mission" survives encoding.
#include <gtest/gtest.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <webm/callback.h>
#include <webm/file_reader.h>
#include <webm/webm_parser.h>

#include <cstdio>
#include <vector>

#include "io/files.h"
#include "support/temp_dir.h"
#include "video/video.h"

namespace {

const std::string kData = std::string(MV_BINARY_DIR) + "/data/";

struct Clip : webm::Callback {
  std::string codec, audio_codec;
  uint64_t video_track = 0, audio_track = 0;
  bool in_video = false;
  int audio_blocks = 0;
  int64_t last_audio_tc = -1;
  uint64_t width = 0, height = 0, timecode_scale = 1000000;
  double duration = 0;  // in timecode units
  int64_t cluster_tc = 0, last_tc = -1;
  int frames = 0, decoded = 0, keyframes = 0;
  bool first_is_key = false;
  int probe_frame = -1;  // this frame's decoded luma and chroma are kept
  std::vector<uint8_t> probe_y, probe_u, probe_v;
  vpx_codec_ctx_t dec{};
  bool dec_ok = false;

  Clip() { dec_ok = vpx_codec_dec_init(&dec, vpx_codec_vp8_dx(), nullptr, 0) == VPX_CODEC_OK; }
  ~Clip() override {
    if (dec_ok) vpx_codec_destroy(&dec);
  }

  webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override {
    timecode_scale = info.timecode_scale.value();
    duration = info.duration.value();
    return webm::Status(webm::Status::kOkCompleted);
  }
  webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& t) override {
    if (t.track_type.value() == webm::TrackType::kAudio) {
      audio_codec = t.codec_id.value();
      audio_track = t.track_number.value();
    }
    if (t.track_type.value() == webm::TrackType::kVideo) {
      video_track = t.track_number.value();
      codec = t.codec_id.value();
      width = t.video.value().pixel_width.value();
      height = t.video.value().pixel_height.value();
    }
    return webm::Status(webm::Status::kOkCompleted);
  }
  webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& c, webm::Action* a) override {
    cluster_tc = static_cast<int64_t>(c.timecode.value());
    *a = webm::Action::kRead;
    return webm::Status(webm::Status::kOkCompleted);
  }
  webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& b, webm::Action* a) override {
    in_video = b.track_number == video_track;
    *a = webm::Action::kRead;
    if (!in_video) {
      audio_blocks += b.track_number == audio_track;
      last_audio_tc = cluster_tc + b.timecode;
      return webm::Status(webm::Status::kOkCompleted);
    }
    last_tc = cluster_tc + b.timecode;
    if (frames == 0) first_is_key = b.is_key_frame;
    keyframes += b.is_key_frame;
    return webm::Status(webm::Status::kOkCompleted);
  }
  webm::Status OnFrame(const webm::FrameMetadata&, webm::Reader* reader, uint64_t* remaining) override {
    std::vector<uint8_t> data(*remaining);
    uint64_t got = 0;
    while (*remaining > 0) {
      uint64_t n = 0;
      webm::Status s = reader->Read(*remaining, data.data() + got, &n);
      got += n;
      *remaining -= n;
      if (!s.completed_ok() && s.code != webm::Status::kOkPartial) return s;
    }
    if (!in_video) return webm::Status(webm::Status::kOkCompleted);
    if (dec_ok && vpx_codec_decode(&dec, data.data(), static_cast<unsigned>(data.size()), nullptr, 0) == VPX_CODEC_OK) {
      vpx_codec_iter_t it = nullptr;
      while (vpx_image_t* img = vpx_codec_get_frame(&dec, &it)) {
        if (frames == probe_frame) {
          for (unsigned y = 0; y < img->d_h; ++y)
            probe_y.insert(probe_y.end(), img->planes[0] + y * img->stride[0], img->planes[0] + y * img->stride[0] + img->d_w);
          for (unsigned y = 0; y < img->d_h / 2; ++y)
            probe_u.insert(probe_u.end(), img->planes[1] + y * img->stride[1], img->planes[1] + y * img->stride[1] + img->d_w / 2);
          for (unsigned y = 0; y < img->d_h / 2; ++y)
            probe_v.insert(probe_v.end(), img->planes[2] + y * img->stride[2], img->planes[2] + y * img->stride[2] + img->d_w / 2);
        }
        ++decoded;
      }
    }
    ++frames;
    return webm::Status(webm::Status::kOkCompleted);
  }
};

bool parse(const std::string& path, Clip& clip) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  webm::FileReader reader(f);  // closes the file
  webm::WebmParser parser;
  return parser.Feed(&clip, &reader).completed_ok();
}

}  // namespace

TEST(Clips, BothParseDecodeAndLastTwentyToFortySeconds) {
  for (const char* name : {"video1.webm", "video2.webm"}) {
    SCOPED_TRACE(name);
    Clip c;
    ASSERT_TRUE(c.dec_ok);
    ASSERT_TRUE(parse(kData + name, c));
    EXPECT_EQ(c.codec, "V_VP8");
    // The clip screen stretches every frame to 900 x 600.
    EXPECT_EQ(c.width, 900u);
    EXPECT_EQ(c.height, 600u);
    const double seconds = c.duration * static_cast<double>(c.timecode_scale) / 1e9;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 40.0);
    // The last frame starts within one frame of the stated end.
    EXPECT_NEAR(c.last_tc * static_cast<double>(c.timecode_scale) / 1e9, seconds, 0.1);
    EXPECT_TRUE(c.first_is_key);
    EXPECT_GE(c.keyframes, 10) << "keyframes every few seconds";
    EXPECT_EQ(c.decoded, c.frames);
    EXPECT_GE(c.frames, 20 * 24);
    // A sound track under the whole clip (the game stops all other sound for it).
    EXPECT_EQ(c.audio_codec, "A_VORBIS");
    EXPECT_GT(c.audio_blocks, 100);
    EXPECT_NEAR(c.last_audio_tc * static_cast<double>(c.timecode_scale) / 1e9, seconds, 0.5);
  }
}

TEST(Clips, TheProjectsNameIsShownLargeOnItsCard) {
  // At 18 seconds "Our mission" shows "Lidomare-2" in large white letters on violet: the
  // band across the middle holds many white pixels, and the card around them is violet.
  Clip c;
  c.probe_frame = 18 * 24;
  ASSERT_TRUE(parse(kData + "video1.webm", c));
  ASSERT_EQ(c.probe_y.size(), 900u * 600u);
  int white = 0, band = 0;
  for (int y = 190; y < 320; ++y)
    for (int x = 60; x < 840; ++x, ++band) white += c.probe_y[y * 900 + x] > 200;
  EXPECT_GT(white, band / 10);
  EXPECT_LT(white, band / 2);
  // The card's corner is dark and strongly blue (violet).
  EXPECT_LT(c.probe_y[40 * 900 + 20], 90);
  EXPECT_GT(c.probe_u[20 * 450 + 10], 150);
}

TEST(Clips, TheVideoLayerOpensThem) {
  // As the game opens them: by name, from the working directory over the data folder.
  mvtest::TempDir save;
  mv::set_file_roots(kData, save.dir());
  for (const char* name : {"video1.webm", "video2.webm"}) {
    SCOPED_TRACE(name);
    int v = mv::video_add(mv::working_directory() + name);
    ASSERT_TRUE(mv::video_exists(v));
    mv::video_play(v);
    EXPECT_EQ(mv::video_get_width(v), 900);
    EXPECT_EQ(mv::video_get_height(v), 600);
    EXPECT_GE(mv::video_get_duration(v), 20.0);
    EXPECT_LE(mv::video_get_duration(v), 40.0);
    mv::video_delete(v);
  }
}

TEST(Clips, TheWarmingCardShowsItsRedFigure) {
  // At 20 seconds "Colosseum Under the Sea" shows "+1 °C" in large red letters beside the
  // thermometer, over a pale background: the figure's area is strongly red.
  Clip c;
  c.probe_frame = 20 * 24;
  ASSERT_TRUE(parse(kData + "video2.webm", c));
  ASSERT_EQ(c.probe_v.size(), 450u * 300u);
  int red = 0, area = 0;
  for (int y = 50; y < 115; ++y)      // rows 100 to 230 at full size
    for (int x = 215; x < 365; ++x, ++area) red += c.probe_v[y * 450 + x] > 175;
  EXPECT_GT(red, area / 10);
  EXPECT_LT(c.probe_v[290 * 450 + 440], 160) << "the background is not red";
}
