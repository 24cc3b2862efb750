// The media paths that run every frame: the mixer rendering a device buffer with many
// voices (decoded effects with fades and pitch, and a streamed track), and one video
// frame decoded and converted to RGBA at the clips' size; and reading a save file of
// very many ini sections, which must stay linear in the file's size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <filesystem>
#include <vector>

#include "audio/mixer.h"
#include "audio/ogg_file.h"
#include "io/ini.h"
#include "video/webm_clip.h"

namespace {

// The built data folder beside the benchmark program, or below the working folder.
std::string data_file(const std::string& name) {
  for (const char* dir : {"data/", "build/data/"})
    if (std::filesystem::exists(dir + name)) return dir + name;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && std::filesystem::exists(exe.parent_path() / "data" / name)) return (exe.parent_path() / "data" / name).string();
  return "";
}

void BM_MixerDeviceBuffer(benchmark::State& state) {
  std::string effect = data_file("sounds/1.ogg"), music = data_file("sounds/6.ogg");
  auto pcm = effect.empty() ? nullptr : mv::ogg_decode(effect);
  if (!pcm || music.empty()) {
    state.SkipWithError("the data folder's sounds are not built");
    return;
  }
  mv::OggInfo info;
  mv::ogg_probe(music, info);
  mv::Mixer m;
  const int voices = static_cast<int>(state.range(0));
  for (int i = 0; i < voices; ++i) {
    int id = m.play(1, mv::SoundSource{pcm->rate, pcm->channels, pcm->frames(), pcm, ""}, 1, true, 1);
    m.set_pitch(id, 0.9 + 0.01 * i);
    m.set_gain(id, 0.2, 10000, 1);
  }
  m.play(6, mv::SoundSource{info.rate, info.channels, info.frames, nullptr, music}, 1, true, 1);
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    m.mix(out.data(), 1024);  // what the device's callback runs: the voices and the master bus
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixerDeviceBuffer)->Arg(4)->Arg(32);

void BM_VideoFrame(benchmark::State& state) {
  std::string clip_path = data_file("video1.webm");
  mv::WebmClip clip;
  if (clip_path.empty() || !clip.open_file(clip_path)) {
    state.SkipWithError("the data folder's clips are not built");
    return;
  }
  std::vector<uint8_t> dest(static_cast<size_t>(clip.width()) * clip.height() * 8);
  size_t i = 0;
  for (auto _ : state) {
    i = (i + 1) % clip.frame_count();
    clip.show(i);
    std::memcpy(dest.data(), clip.rgba().data(), clip.rgba().size());
    benchmark::DoNotOptimize(dest.data());
  }
  state.counters["width"] = clip.width();
  state.counters["height"] = clip.height();
}
BENCHMARK(BM_VideoFrame);

// A checkpoint-shaped file of N sections, read and then looked up key by key.
void BM_IniReadManySections(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  std::string text;
  for (int i = 0; i < sections; ++i)
    text += "[s" + std::to_string(i) + "]\r\ny=\"" + std::to_string(i) + ".000000\"\r\nyear=\"2051.000000\"\r\n";
  for (auto _ : state) {
    mv::IniData d = mv::ini_parse(text);
    size_t found = 0;
    for (int i = 0; i < sections; ++i) found += d.find("s" + std::to_string(i), "year") != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IniReadManySections)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
