// The sound built-ins over the engine's mixer, and the SDL sound device that drives it.
// Without a device (headless, none present, or lost) the mixer runs silent on the step
// clock, so what plays, fades and ends stays the same.
#include "audio/audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "audio/mixer.h"
#include "base/assets.h"
#include "base/system.h"

namespace mv {
namespace {

// Looking for a sound device again without one: every 30 seconds of steps.
constexpr int kDeviceRetrySteps = 30 * 60;

struct Loaded {
  std::string path;
  bool ok = false;
  SoundSource src;
};

struct Audio {
  std::recursive_mutex lock;  // the device's callback runs on its own thread
  Mixer mixer;
  SDL_AudioDeviceID device = 0;
  bool want_device = false;
  bool silent_reported = false;  // the one line saying so is out
  int retry_in = 0;
  std::map<int, Loaded> loaded;
  std::set<std::string> reported;
};
Audio& au() {
  static Audio a;
  return a;
}

double asset_gain(int index) {
  const SoundAsset* a = sound_asset(index);
  double g = a ? a->gain : 1;
  return std::isfinite(g) ? std::clamp(g, 0.0, 1.0) : 1;
}

std::string asset_path(const SoundAsset& a) {
  const std::string& dir = assets().data_dir;
  if (dir.empty()) return a.file;
  return dir.back() == '/' ? dir + a.file : dir + "/" + a.file;
}

// The sound of an asset: its length always, its samples once a device can play them.
// Called on the game's thread; files are read outside the lock, so the device's
// callback never waits for a decode.
std::optional<SoundSource> load(int index) {
  const SoundAsset* a = sound_asset(index);
  Audio& s = au();
  if (!a || !a->present || a->file.empty()) {
    if (s.reported.insert("#" + std::to_string(index)).second)
      show_debug_message("audio: there is no sound " + std::to_string(index));
    return std::nullopt;
  }
  std::string path = asset_path(*a);
  bool want_samples = s.device != 0 && !a->stream;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.loaded.find(index);
    if (it != s.loaded.end()) {
      const Loaded& l = it->second;
      if (l.path == path && (!l.ok || !want_samples || l.src.pcm)) return l.ok ? std::optional(l.src) : std::nullopt;
    }
  }
  Loaded l;
  l.path = path;
  if (want_samples) {
    auto pcm = ogg_decode(path);
    if (pcm && pcm->frames() > 0) {
      l.ok = true;
      l.src = {pcm->rate, pcm->channels, pcm->frames(), pcm, ""};
    }
  } else {
    OggInfo info;
    if (ogg_probe(path, info)) {
      l.ok = true;
      l.src = {info.rate, info.channels, info.frames, nullptr, a->stream ? path : ""};
    }
  }
  if (!l.ok && s.reported.insert(path).second)
    show_debug_message("audio: cannot read sound " + std::to_string(index) + " (" + path + ")");
  std::optional<SoundSource> out = l.ok ? std::optional(l.src) : std::nullopt;
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.loaded[index] = std::move(l);
  return out;
}

void callback(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  int frames = len / static_cast<int>(2 * sizeof(float));
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer.mix(out, frames);
}

}  // namespace

int audio_play_sound(int sound, double priority, bool loop) {
  if (sound < 0 || sound >= kFirstVoiceId) return -1;
  auto src = load(sound);
  // A sound that cannot be read (no such asset, a missing or broken file) plays as
  // silence until it is stopped, so the game's view of what plays stays whole.
  SoundSource none{kMixRate, 1, -1, nullptr, ""};
  // Music heard through a device gets its decoder here rather than in the callback.
  std::unique_ptr<OggStream> stream;
  if (src && au().device && !src->stream_path.empty()) {
    stream = std::make_unique<OggStream>();
    if (!stream->open(src->stream_path)) stream.reset();
  }
  std::lock_guard<std::recursive_mutex> g(au().lock);
  int id = au().mixer.play(sound, src ? *src : none, priority, loop, asset_gain(sound));
  if (id >= 0 && stream) au().mixer.attach_stream(id, std::move(stream));
  return id;
}

int audio_play_pcm(std::shared_ptr<const Pcm> pcm, double priority) {
  if (!pcm || pcm->frames() <= 0 || pcm->rate <= 0) return -1;
  std::lock_guard<std::recursive_mutex> g(au().lock);
  SoundSource src{pcm->rate, pcm->channels, pcm->frames(), pcm, ""};
  return au().mixer.play(-1, src, priority, false, 1);
}

void audio_stop_sound(int what) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer.stop(what);
}
void audio_stop_all() {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer.stop_all();
}
bool audio_is_playing(int what) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  return au().mixer.is_playing(what);
}
bool audio_is_paused(int what) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  return au().mixer.is_paused(what);
}
void audio_pause_sound(int what) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer.set_paused(what, true);
}
void audio_resume_sound(int what) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer.set_paused(what, false);
}
void audio_sound_gain(int what, double gain, double ms) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer.set_gain(what, gain, ms, asset_gain(what));
}
double audio_sound_get_gain(int what) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  return au().mixer.gain(what, asset_gain(what));
}
void audio_sound_pitch(int what, double pitch) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer.set_pitch(what, pitch, asset_gain(what));
}
double audio_sound_get_pitch(int what) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  return au().mixer.pitch(what);
}
double audio_sound_length(int what) {
  if (what >= kFirstVoiceId) {
    std::lock_guard<std::recursive_mutex> g(au().lock);
    const Mixer::Voice* v = au().mixer.voice(what);
    return v && v->src.rate > 0 && v->src.frames > 0 ? static_cast<double>(v->src.frames) / v->src.rate : 0;
  }
  auto src = load(what);
  return src && src->rate > 0 && src->frames > 0 ? static_cast<double>(src->frames) / src->rate : 0;
}
double audio_sound_get_track_position(int what) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  return au().mixer.position(what);
}
void audio_master_gain(double gain) {
  if (std::isnan(gain)) return;
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer.set_master(std::clamp(gain, 0.0, 1.0));
}
double audio_get_master_gain() {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  return au().mixer.master();
}
double audio_get_master_gain(int) { return audio_get_master_gain(); }
void audio_channel_num(int n) {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer.set_voice_limit(n);
}

namespace {

// Sound drivers probe for devices with messages of their own on stderr (ALSA prints
// several lines for each missing card); while a device is sought they go to /dev/null,
// and the game says what it means in one line of its own.
struct QuietStderr {
  int saved = -1;
  QuietStderr() {
    std::fflush(stderr);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved = ::dup(2);
    if (saved >= 0) ::dup2(null, 2);
    ::close(null);
  }
  ~QuietStderr() {
    if (saved < 0) return;
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
  }
};

// Looks for the default device; false when there is none.
bool try_open_device() {
  Audio& s = au();
  QuietStderr quiet;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = callback;
  // SDL converts to whatever the device takes; the mixer always renders 48 kHz stereo.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!dev) return false;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    s.device = dev;
    // Effects loaded while silent are decoded now that they can be heard.
    for (auto& [i, l] : s.loaded) l.path.clear();
  }
  SDL_PauseAudioDevice(dev, 0);
  return true;
}

}  // namespace

bool audio_open_device() {
  Audio& s = au();
  s.want_device = true;
  s.retry_in = kDeviceRetrySteps;
  if (s.device) return true;
  if (try_open_device()) {
    s.silent_reported = false;
    return true;
  }
  if (!s.silent_reported) show_debug_message("audio: no sound device; the game plays silently");
  s.silent_reported = true;
  return false;
}

void audio_close_device() {
  Audio& s = au();
  s.want_device = false;
  if (!s.device) return;
  SDL_CloseAudioDevice(s.device);  // waits for the callback to finish
  s.device = 0;
}

bool audio_device_active() { return au().device != 0; }

void audio_step_clock() {
  Audio& s = au();
  if (s.device && SDL_GetAudioDeviceStatus(s.device) == SDL_AUDIO_STOPPED) {
    // The device went away: play on silently and look for the default device again.
    SDL_CloseAudioDevice(s.device);
    s.device = 0;
    s.retry_in = kDeviceRetrySteps;
    s.silent_reported = true;
    show_debug_message("audio: the sound device was lost; the game plays silently");
  }
  // Without a device, look for one again now and then, quietly.
  if (!s.device && s.want_device && --s.retry_in <= 0) {
    s.retry_in = kDeviceRetrySteps;
    if (try_open_device()) s.silent_reported = false;
  }
  if (s.device) return;
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.mixer.render(nullptr, kStepFrames);
}

void audio_reset_asset_settings() {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer.reset_asset_settings();
}

void audio_reset() {
  std::lock_guard<std::recursive_mutex> g(au().lock);
  au().mixer = Mixer{};
  au().loaded.clear();
  au().reported.clear();
}

}  // namespace mv
