// The built sounds: every index the game plays exists, decodes, has the length its role
// needs, and the music loops without a click at the seam.
#include <gtest/gtest.h>
#include <tremor/ivorbisfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/assets.h"
#include "engine/runtime.h"
#include "engine/datafile.h"

namespace {

const std::string kData = std::string(MV_BINARY_DIR) + "/data/";

struct Decoded {
  int rate = 0, channels = 0;
  std::vector<float> samples;  // the first channel
  double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};

bool decode(const std::string& path, Decoded& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  OggVorbis_File vf;
  if (ov_open(f, &vf, nullptr, 0) != 0) {
    std::fclose(f);
    return false;
  }
  vorbis_info* vi = ov_info(&vf, -1);
  out.rate = static_cast<int>(vi->rate);
  out.channels = vi->channels;
  std::vector<char> buf(8192);
  int section = 0;
  long n;
  while ((n = ov_read(&vf, buf.data(), static_cast<int>(buf.size()), &section)) > 0) {
    const int16_t* s = reinterpret_cast<const int16_t*>(buf.data());
    for (long i = 0; i < n / 2; i += out.channels) out.samples.push_back(s[i] / 32768.0f);
  }
  ov_clear(&vf);  // closes the file
  return n == 0;
}

}  // namespace

TEST(Sounds, EveryPlayedIndexExistsWithItsRole) {
  mv::Engine::reset();
  ASSERT_NO_THROW(mv::load_data_folder(kData));
  enum Kind { effect, music, ambience };  // ambience: looped, but decoded up front
  struct Expect {
    int index;
    Kind kind;
    const char* role;
  } sounds[] = {
      {1, effect, "right answer"},  {3, music, "walk and factory music"}, {4, effect, "mayor's welcome"},
      {6, music, "board music"},    {9, effect, "wheel tick"},            {15, effect, "click"},
      {22, effect, "tree cut"},     {25, effect, "wrong answer"},         {27, effect, "demolition"},
      {28, effect, "lose"},         {30, effect, "project rejected"},     {33, effect, "win"},
      {36, effect, "pop-up opens"}, {37, effect, "project approved"},     {38, music, "credits music"},
      {21, effect, "a year closed at a loss"}, {35, effect, "a year closed with a profit"},
      // The walk.
      {0, effect, "jump from land"},       {5, effect, "extra life"},
      {8, effect, "splash into the sea"},  {13, effect, "deep-water step"},
      {17, ambience, "underwater loop"},   {18, effect, "leaving the sea"},
      {20, effect, "wading step"},         {29, effect, "footsteps"},
      {31, effect, "platform cracks"},     {32, effect, "shallow splash"},
      {34, effect, "landing"},             {39, effect, "checkpoint reached"},
  };
  for (const auto& e : sounds) {
    SCOPED_TRACE(std::to_string(e.index) + " " + e.role);
    const mv::SoundAsset* a = mv::sound_asset(e.index);
    ASSERT_TRUE(a && a->present);
    EXPECT_EQ(a->stream, e.kind == music);
    Decoded d;
    ASSERT_TRUE(decode(kData + a->file, d));
    EXPECT_EQ(d.rate, 44100);
    if (e.kind == effect) {
      // The tick sounds every few steps while the wheel turns: it must be over at once.
      EXPECT_LT(d.seconds(), e.index == 9 ? 0.06 : 4.0);
      EXPECT_GT(d.seconds(), 0.01);
      // No click when an effect starts or stops.
      EXPECT_LT(std::abs(d.samples.front()), 0.02f);
      EXPECT_LT(std::abs(d.samples.back()), 0.02f);
    } else {
      // The board is where a game is spent: its loop must not show within a minute; the
      // walk's and the factory's within 45 seconds.
      EXPECT_GT(d.seconds(), e.index == 6 ? 60.0 : e.index == 3 ? 45.0 : e.kind == music ? 10.0 : 2.0);
      EXPECT_LT(d.seconds(), 120.0);
      // The seam: the step from the last sample back to the first is no bigger than the
      // steps the music makes just before it.
      double steps = 0;
      const size_t n = d.samples.size(), window = 2000;
      for (size_t i = n - window; i < n; ++i) steps += std::abs(d.samples[i] - d.samples[i - 1]);
      const double typical = steps / window;
      EXPECT_LT(std::abs(d.samples.front() - d.samples.back()), 4 * typical + 0.003);
    }
    float peak = 0;
    for (float s : d.samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.3f) << "audible";
    EXPECT_LE(peak, 1.0f);
  }
}
