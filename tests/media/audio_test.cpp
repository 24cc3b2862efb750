// The mixer on the step clock (no sound device): what plays and for how long, fades,
// pitch, asset-level settings and their reset on restart, priorities; and the same
// mixer rendering samples as it does for a device.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "audio/ogg_file.h"
#include "base/assets.h"
#include "base/system.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using namespace mv;

namespace {

const std::string kFixtures = MV_SOURCE_DIR "/tests/media/fixtures";

// Sound 21: a 1 s mono tone at 44.1 kHz. Sound 6: 0.5 s of stereo at 22.05 kHz, streamed.
// Sound 3: the tone with a gain of 0.5 in the data file. Sound 9: its file is missing.
class Audio : public mvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    audio_reset();
    assets().data_dir = kFixtures;
    assets().sounds.assign(40, SoundAsset{});
    auto put = [](int i, const char* file, bool stream, double gain) {
      SoundAsset& s = assets().sounds[i];
      s.present = true;
      s.name = "snd" + std::to_string(i);
      s.file = file;
      s.stream = stream;
      s.gain = gain;
    };
    put(21, "tone_1s.ogg", false, 1);
    put(6, "tone_stereo.ogg", true, 1);
    put(3, "tone_1s.ogg", false, 0.5);
    put(9, "missing.ogg", false, 1);
    rooms({mvtest::make_room(0, "r")}, {0});
    engine().start();
  }
  void TearDown() override {
    audio_reset();
    assets().sounds.clear();
    EngineTest::TearDown();
  }
  // Steps a sound of `seconds` lasts at `pitch` on the 60-steps-a-second clock.
  static int steps_for(double seconds, double pitch = 1) { return static_cast<int>(std::ceil(seconds * 60 / pitch - 1e-9)); }
};

TEST_F(Audio, ASoundPlaysForItsLengthOnTheStepClock) {
  ASSERT_NEAR(audio_sound_length(21), 1.0, 1e-3);
  ASSERT_NEAR(audio_sound_length(6), 0.5, 1e-3);
  for (int asset : {21, 6}) {
    SCOPED_TRACE(asset);
    int id = audio_play_sound(asset, 1, false);
    ASSERT_GE(id, 100000);  // never an asset index
    int n = steps_for(audio_sound_length(asset));
    steps(n - 1);
    EXPECT_TRUE(audio_is_playing(id));
    EXPECT_TRUE(audio_is_playing(asset));
    EXPECT_NEAR(audio_sound_get_track_position(id), (n - 1) / 60.0, 1e-3);
    steps(1);
    EXPECT_FALSE(audio_is_playing(id));
    EXPECT_FALSE(audio_is_playing(asset));
  }
}

TEST_F(Audio, LoopsPauseAndStops) {
  int loop = audio_play_sound(21, 1, true);
  int once = audio_play_sound(21, 1, false);
  steps(150);
  EXPECT_TRUE(audio_is_playing(loop));
  EXPECT_FALSE(audio_is_playing(once));
  EXPECT_NEAR(audio_sound_get_track_position(loop), 0.5, 1e-3);  // 2.5 s into a 1 s loop
  audio_pause_sound(loop);
  steps(30);
  EXPECT_TRUE(audio_is_playing(loop));
  EXPECT_TRUE(audio_is_paused(loop));
  EXPECT_NEAR(audio_sound_get_track_position(loop), 0.5, 1e-3);
  audio_resume_sound(loop);
  int other = audio_play_sound(6, 1, true);
  audio_stop_sound(21);  // an asset: every instance of it
  EXPECT_FALSE(audio_is_playing(loop));
  EXPECT_TRUE(audio_is_playing(other));
  audio_stop_sound(other);  // an instance
  EXPECT_FALSE(audio_is_playing(6));
  audio_play_sound(21, 1, true);
  audio_play_sound(6, 1, true);
  audio_stop_all();
  EXPECT_FALSE(audio_is_playing(21));
  EXPECT_FALSE(audio_is_playing(6));
}

TEST_F(Audio, GainFadesOverMillisecondsOfTheClock) {
  int id = audio_play_sound(21, 1, true);
  audio_sound_gain(21, 0, 1000);  // the asset: 60 steps
  steps(30);
  EXPECT_NEAR(audio_sound_get_gain(21), 0.5, 1e-9);
  steps(30);
  EXPECT_NEAR(audio_sound_get_gain(21), 0, 1e-12);
  EXPECT_TRUE(audio_is_playing(id));  // a fade to silence does not stop the sound
  EXPECT_EQ(audio_sound_get_gain(id), 1);  // the instance's own gain is apart
  audio_sound_gain(id, 0.25, 500);
  steps(15);
  EXPECT_NEAR(audio_sound_get_gain(id), 0.625, 1e-9);
  audio_sound_gain(id, 0.8, 0);  // at once
  EXPECT_EQ(audio_sound_get_gain(id), 0.8);
  struct Case {
    double asked, got;
  } cases[] = {{1.7, 1}, {-0.5, 0}, {0.3, 0.3}};
  for (auto c : cases) {
    audio_sound_gain(21, c.asked, 0);
    EXPECT_EQ(audio_sound_get_gain(21), c.got) << c.asked;
  }
  audio_sound_gain(21, NAN, 0);
  EXPECT_EQ(audio_sound_get_gain(21), 0.3);
}

TEST_F(Audio, PitchResamplesAndIsClamped) {
  audio_sound_pitch(21, 2);
  int fast = audio_play_sound(21, 1, false);
  int slow = audio_play_sound(21, 1, false);
  audio_sound_pitch(slow, 0.25);  // with the asset's 2: half speed
  EXPECT_EQ(audio_sound_get_pitch(slow), 0.25);
  EXPECT_EQ(audio_sound_get_pitch(21), 2);
  steps(steps_for(1.0, 2));
  EXPECT_FALSE(audio_is_playing(fast));
  EXPECT_TRUE(audio_is_playing(slow));
  steps(steps_for(1.0, 0.5) - steps_for(1.0, 2));
  EXPECT_FALSE(audio_is_playing(slow));
  // Set on an asset while it plays, the pitch acts on the playing instance.
  audio_sound_pitch(21, 1);
  int id = audio_play_sound(21, 1, false);
  steps(30);
  audio_sound_pitch(21, 0.5);
  steps(59);
  EXPECT_TRUE(audio_is_playing(id));
  steps(1);
  EXPECT_FALSE(audio_is_playing(id));
  struct Case {
    double asked, got;
  } cases[] = {{1000, 256}, {0, 0.0039}, {-3, 0.0039}, {1.25, 1.25}};
  for (auto c : cases) {
    audio_sound_pitch(21, c.asked);
    EXPECT_EQ(audio_sound_get_pitch(21), c.got) << c.asked;
  }
}

TEST_F(Audio, AssetSettingsHoldForLaterPlaysUntilTheRestart) {
  EXPECT_EQ(audio_sound_get_gain(3), 0.5);  // the data file's gain
  audio_sound_pitch(3, 1.1);                // a pitch leaves it as it is
  EXPECT_EQ(audio_sound_get_gain(3), 0.5);
  audio_sound_gain(21, 0.3, 0);
  audio_sound_pitch(21, 1.5);
  audio_play_sound(21, 1, false);
  EXPECT_EQ(audio_sound_get_gain(21), 0.3);
  EXPECT_EQ(audio_sound_get_pitch(21), 1.5);
  audio_sound_gain(3, 1, 0);
  game_restart();
  steps(1);
  EXPECT_EQ(audio_sound_get_gain(21), 1);
  EXPECT_EQ(audio_sound_get_pitch(21), 1);
  EXPECT_EQ(audio_sound_get_gain(3), 0.5);
}

TEST_F(Audio, WhenVoicesRunOutPriorityDecides) {
  audio_channel_num(2);
  int low = audio_play_sound(21, 1, true);
  int high = audio_play_sound(21, 5, true);
  int mid = audio_play_sound(21, 3, true);  // takes the place of the lowest
  EXPECT_FALSE(audio_is_playing(low));
  EXPECT_TRUE(audio_is_playing(high));
  EXPECT_TRUE(audio_is_playing(mid));
  EXPECT_EQ(audio_play_sound(21, 0, true), -1);  // less than everything playing
  EXPECT_TRUE(audio_is_playing(mid));
}

// A sound that cannot be read plays as silence until it is stopped, looped or not.
TEST_F(Audio, MissingOrCorruptSoundsPlaySilenceUntilStopped) {
  mvtest::TempDir dir;
  std::ifstream in(kFixtures + "/tone_1s.ogg", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  dir.write("cut.ogg", bytes.substr(0, 60));
  std::string flipped = bytes;
  for (size_t i = 0; i < flipped.size(); i += 7) flipped[i] = static_cast<char>(~flipped[i]);
  dir.write("noise.ogg", flipped);
  dir.write("tone_1s.ogg", bytes);
  assets().data_dir = dir.dir();
  assets().sounds[21].file = "cut.ogg";
  assets().sounds[3].file = "noise.ogg";
  EXPECT_EQ(audio_play_sound(-5, 1, false), -1);
  for (int asset : {9, 30, 21, 3}) {  // missing file, no such asset, cut off, corrupt
    SCOPED_TRACE(asset);
    int once = audio_play_sound(asset, 1, false);
    int loop = audio_play_sound(asset, 1, true);
    EXPECT_GE(once, 100000);
    EXPECT_EQ(audio_sound_length(asset), 0);
    steps(300);
    EXPECT_TRUE(audio_is_playing(once));
    EXPECT_TRUE(audio_is_playing(loop));
    audio_stop_sound(asset);
    EXPECT_FALSE(audio_is_playing(asset));
  }
  EXPECT_EQ(ogg_decode_memory(reinterpret_cast<const uint8_t*>(flipped.data()), flipped.size()), nullptr);
  // The bad files do not spoil the good one beside them.
  assets().sounds[6].file = "tone_1s.ogg";
  assets().sounds[6].stream = false;
  EXPECT_NEAR(audio_sound_length(6), 1.0, 1e-3);
}

TEST_F(Audio, MasterGainIsClamped) {
  audio_master_gain(0);
  EXPECT_EQ(audio_get_master_gain(0), 0);
  audio_master_gain(3);
  EXPECT_EQ(audio_get_master_gain(), 1);
}

// ---- Samples, as a device hears them ----

double peak(const std::vector<float>& out, size_t from, size_t to) {
  double p = 0;
  for (size_t i = from; i < to && i < out.size(); ++i) p = std::max(p, std::abs(static_cast<double>(out[i])));
  return p;
}

TEST(MixerSamples, DecodedAndStreamedSoundsReachTheOutputWithTheirGain) {
  auto tone = ogg_decode(kFixtures + "/tone_1s.ogg");
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->rate, 44100);
  EXPECT_EQ(tone->channels, 1);
  Mixer m;
  SoundSource decoded{tone->rate, tone->channels, tone->frames(), tone, ""};
  int id = m.play(21, decoded, 1, false, 1);
  std::vector<float> out(2 * 4800, 0.f);
  m.render(out.data(), 4800);
  EXPECT_NEAR(peak(out, 2400, out.size()), 0.5, 0.05);  // the tone's amplitude, both sides
  m.set_gain(21, 0.5, 0, 1);
  std::fill(out.begin(), out.end(), 0.f);
  m.render(out.data(), 4800);
  EXPECT_NEAR(peak(out, 0, out.size()), 0.25, 0.03);
  // A restart forgets the asset's setting: the voice goes back to the asset's own gain.
  Mixer r;
  r.play(3, decoded, 1, true, 0.5);
  r.set_gain(3, 1, 0, 0.5);
  r.reset_asset_settings();
  std::vector<float> rout(2 * 4800, 0.f);
  r.render(rout.data(), 4800);
  EXPECT_NEAR(peak(rout, 0, rout.size()), 0.25, 0.03);
  m.set_gain(id, 0, 50, 1);  // 2400 frames
  std::fill(out.begin(), out.end(), 0.f);
  m.render(out.data(), 4800);
  EXPECT_GT(peak(out, 0, 200), 0.15);
  EXPECT_EQ(peak(out, 2 * 2400, out.size()), 0);

  // Music streamed as it plays sounds exactly as the same file decoded whole, across
  // its loop.
  OggInfo info;
  const std::string stereo = kFixtures + "/tone_stereo.ogg";
  ASSERT_TRUE(ogg_probe(stereo, info));
  auto whole = ogg_decode(stereo);
  ASSERT_TRUE(whole);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.frames, whole->frames());
  Mixer s, d;
  s.play(6, SoundSource{info.rate, info.channels, info.frames, nullptr, stereo}, 1, true, 1);
  d.play(6, SoundSource{info.rate, info.channels, info.frames, whole, ""}, 1, true, 1);
  std::vector<float> sout(2 * 48000, 0.f), dout(2 * 48000, 0.f);
  for (int i = 0; i < 48000; i += 1000) {  // a second in device-sized blocks: one loop
    s.render(sout.data() + 2 * i, 1000);
    d.render(dout.data() + 2 * i, 1000);
  }
  EXPECT_GT(peak(sout, 2 * 1000, 2 * 20000), 0.3);
  EXPECT_GT(peak(sout, 2 * 26000, 2 * 47000), 0.3);
  // Only the loop's seams (every 24000 output frames) may differ: the stream holds its
  // last frame there.
  for (size_t i = 0; i < sout.size(); ++i) {
    size_t f = i / 2, seam = (f + 12000) / 24000 * 24000;
    if (seam > 0 && f + 4 > seam && f < seam + 4) continue;
    ASSERT_NEAR(sout[i], dout[i], 1e-6) << "frame " << i / 2;
  }
  EXPECT_TRUE(s.is_playing(6));
}

// A minute of the factory as the device hears it: its music looping under a dense run
// of its effects, several at once, from the built data folder.
struct FactoryMinute {
  std::vector<float> bus, raw;  // through the master bus; the plain sum
};
FactoryMinute factory_minute(bool effects) {
  const std::string dir = std::string(MV_BINARY_DIR) + "/data/sounds/";
  FactoryMinute out;
  OggInfo music;
  if (!ogg_probe(dir + "3.ogg", music)) return out;
  std::map<int, std::shared_ptr<const Pcm>> fx;
  for (int s : {15, 36, 35, 21, 25, 1, 33}) {
    fx[s] = ogg_decode(dir + std::to_string(s) + ".ogg");
    if (!fx[s]) return out;
  }
  Mixer bus, sum;
  for (Mixer* m : {&bus, &sum}) m->play(3, SoundSource{music.rate, music.channels, music.frames, nullptr, dir + "3.ogg"}, 1, true, 1);
  const int kBlock = 1024, kSeconds = 60;
  out.bus.resize(2 * static_cast<size_t>(kMixRate) * kSeconds);
  out.raw.resize(out.bus.size(), 0.f);
  const int order[] = {15, 36, 15, 35, 25, 15, 1, 21, 33, 15, 36, 25};
  int next_fx = 0;
  int64_t next_at = kMixRate / 2;
  for (int64_t f = 0; f + kBlock <= kMixRate * kSeconds; f += kBlock) {
    // An effect every 0.3 to 0.9 s, through the last 10 s, which hold the music alone.
    while (effects && f >= next_at && f < kMixRate * (kSeconds - 10)) {
      int s = order[next_fx++ % 12];
      for (Mixer* m : {&bus, &sum}) m->play(s, SoundSource{fx[s]->rate, fx[s]->channels, fx[s]->frames(), fx[s], ""}, 1, false, 1);
      next_at += kMixRate * (3 + next_fx % 7) / 10;
    }
    bus.mix(out.bus.data() + 2 * f, kBlock);
    sum.render(out.raw.data() + 2 * f, kBlock);
  }
  return out;
}

double rms_db(const std::vector<float>& v, size_t from, size_t to) {
  double s = 0;
  for (size_t i = from; i < to; ++i) s += static_cast<double>(v[i]) * v[i];
  return 10 * std::log10(s / static_cast<double>(to - from) + 1e-30);
}

TEST(MixerBus, TheFactorysLoudestMinuteNeverReachesFullScaleAndTheMusicKeepsItsLoudness) {
  FactoryMinute loud = factory_minute(true), quiet = factory_minute(false);
  ASSERT_FALSE(loud.bus.empty()) << "the data folder's sounds are not built";
  auto at_full_scale = [](const std::vector<float>& v) {
    return std::count_if(v.begin(), v.end(), [](float x) { return std::abs(x) >= 1.0f; });
  };
  ASSERT_GT(at_full_scale(loud.raw), 0) << "the effects should overload a plain sum";
  EXPECT_EQ(at_full_scale(loud.bus), 0);
  EXPECT_EQ(at_full_scale(quiet.bus), 0);
  // The music alone loses no more than the headroom, and the limiter lets go once the
  // effects have stopped: the last seconds are as loud as the music heard alone.
  const size_t n = quiet.bus.size(), tail = n - 2 * static_cast<size_t>(kMixRate) * 5;
  double lost = rms_db(quiet.raw, 0, n) - rms_db(quiet.bus, 0, n);
  EXPECT_GE(lost, 0);
  EXPECT_LT(lost, 2.0);
  EXPECT_NEAR(rms_db(loud.bus, tail, n), rms_db(quiet.bus, tail, n), 0.2);
  // Compressed, not cut: where the sum overloads, the bus still moves with it rather
  // than sitting flat at one level.
  size_t flat = 0;
  for (size_t i = 2; i < n; i += 2)
    if (std::abs(loud.raw[i]) > 1 && loud.bus[i] == loud.bus[i - 2]) ++flat;
  EXPECT_LT(flat, 10u);
}

TEST(MixerSamples, ASilentStartKeepsTheSameClock) {
  auto tone = ogg_decode(kFixtures + "/tone_1s.ogg");
  ASSERT_TRUE(tone);
  SoundSource src{tone->rate, tone->channels, tone->frames(), tone, ""};
  Mixer heard, silent;
  int a = heard.play(21, src, 1, false, 1);
  int b = silent.play(21, src, 1, false, 1);
  heard.set_pitch(a, 1.3);
  silent.set_pitch(b, 1.3);
  std::vector<float> out(2 * kStepFrames);
  for (int i = 0; i < 20; ++i) {
    heard.render(out.data(), kStepFrames);
    silent.render(nullptr, kStepFrames);
  }
  EXPECT_NEAR(heard.position(a), silent.position(b), 1e-9);
}

}  // namespace

// ---- Through a device: SDL's dummy driver, which pulls samples as a sound card does ----

namespace {

class AudioDevice : public Audio {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::SetUp();
  }
  void TearDown() override {
    audio_close_device();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
    Audio::TearDown();
  }
};

TEST_F(AudioDevice, TheDeviceDrivesTheMixerAndTheStepClockTakesOverWhenItCloses) {
  ASSERT_TRUE(audio_open_device());
  EXPECT_TRUE(audio_device_active());
  int effect = audio_play_sound(21, 1, true);
  int music = audio_play_sound(6, 1, true);
  // The device's thread moves both on, whatever the steps do (bounded wait).
  for (int i = 0; i < 400 && (audio_sound_get_track_position(effect) == 0 || audio_sound_get_track_position(music) == 0); ++i)
    SDL_Delay(5);
  EXPECT_GT(audio_sound_get_track_position(effect), 0);
  EXPECT_GT(audio_sound_get_track_position(music), 0);
  audio_close_device();
  EXPECT_FALSE(audio_device_active());
  double at = audio_sound_get_track_position(effect);
  steps(6);
  EXPECT_NEAR(audio_sound_get_track_position(effect), std::fmod(at + 0.1, 1.0), 1e-6);
  EXPECT_TRUE(audio_is_playing(music));
}

// Without a sound card, ALSA's own probing prints several lines for each attempt. The
// game says once that it plays silently and keeps looking, quietly, while the steps
// still move the sounds on.
std::vector<std::string> g_messages;
TEST_F(Audio, WithoutADeviceOneLineAndNoDriverNoise) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "hw:57,0", 1);  // a card that is not there
  mvtest::TempDir dir;
  const std::string err_file = dir.path("stderr.txt");
  std::fflush(stderr);
  int saved = dup(2);
  int file = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  close(file);
  g_messages.clear();
  set_debug_sink([](const std::string& m) { g_messages.push_back(m); });
  bool opened = audio_open_device();
  int id = audio_play_sound(21, 1, false);
  steps(65 * 60);  // past two of the quiet retries
  bool still_playing = audio_is_playing(id);
  audio_close_device();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  set_debug_sink(nullptr);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("AUDIODEV");
  if (opened) GTEST_SKIP() << "this machine has a sound card at hw:57";
  EXPECT_FALSE(still_playing);  // the 1 s sound ran out on the step clock
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], "audio: no sound device; the game plays silently");
  EXPECT_EQ(dir.read("stderr.txt"), "");
}

}  // namespace
