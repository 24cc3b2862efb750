/*
 * Mixes the playing voices into interleaved stereo floats and runs the sum through a limiter.
 * play() adds a voice, render() moves it along and drops it at its end, and mix() wraps render()
 * for audible output. With a null buffer render() moves positions and fades without making
 * samples. Asset settings live apart from the voices, so they outlast the sounds they act on.
 * Nothing here locks, so callers on different threads must share a lock.
 */
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace mv {

// A new fade starts from the value the last one has reached, so interrupting a fade makes no jump.
// From 1 to 0.5 over 100 frames the slope is -0.005; after advance(40) the value is 0.8 with 60
// frames left.
void Fade::set(double to, int64_t frames) {
  target = to;
  if (frames <= 0) {
    value = to;
    left = 0;
    per_frame = 0;
  } else {
    left = frames;
    per_frame = (to - value) / static_cast<double>(frames);
  }
}

void Fade::advance(int64_t frames) {
  if (left <= 0) return;
  if (frames >= left) {
    // Landing on the target itself leaves no rounding error from the slope.
    value = target;
    left = 0;
  } else {
    value += per_frame * static_cast<double>(frames);
    left -= frames;
  }
}

double Fade::at(int64_t frames) const {
  // `per_frame` keeps its old slope after advance() ends a fade, so this test must come first:
  // with `left` at 0 the settled value is returned.
  if (frames >= left) return left > 0 ? target : value;
  return value + per_frame * static_cast<double>(frames);
}

Mixer::AssetSettings& Mixer::asset(int index, double default_gain) {
  auto it = assets_.find(index);
  // The default gain counts only when the entry is made; later calls leave the existing gain
  // alone.
  if (it != assets_.end()) return it->second;
  AssetSettings s;
  s.gain.set(default_gain, 0);
  return assets_.emplace(index, s).first->second;
}

const Mixer::AssetSettings* Mixer::asset_if(int index) const {
  auto it = assets_.find(index);
  return it == assets_.end() ? nullptr : &it->second;
}

const Mixer::Voice* Mixer::voice(int id) const {
  for (const auto& v : voices_)
    if (v->id == id) return v.get();
  return nullptr;
}

void Mixer::attach_stream(int id, std::unique_ptr<OggStream> stream) {
  for (auto& v : voices_)
    if (v->id == id && !v->stream && stream && stream->channels() == v->src.channels) {
      v->stream = std::move(stream);
      v->window.clear();
      v->window_start = 0;
      return;
    }
}

int Mixer::play(int asset_index, const SoundSource& src, double priority, bool loop, double asset_default_gain) {
  if (static_cast<int>(voices_.size()) >= limit_) {
    // Every voice is taken: the new sound replaces the one of lowest priority (the
    // oldest among equals), unless that one matters more.
    auto lowest = std::min_element(voices_.begin(), voices_.end(), [](const auto& a, const auto& b) {
      return a->priority != b->priority ? a->priority < b->priority : a->seq < b->seq;
    });
    if ((*lowest)->priority > priority) return -1;
    voices_.erase(lowest);
  }
  auto v = std::make_unique<Voice>();
  v->id = next_id_++;
  v->asset = asset_index;
  v->priority = priority;
  v->loop = loop;
  v->src = src;
  v->seq = ++seq_;
  v->asset_default_gain = asset_default_gain;
  v->gain.set(1, 0);
  // Sounds that are not assets come with index -1 and get no entry; render() uses the voice's own
  // default gain for them.
  if (asset_index >= 0) asset(asset_index, asset_default_gain);
  voices_.push_back(std::move(v));
  return voices_.back()->id;
}

void Mixer::stop(int what) {
  std::erase_if(voices_, [&](const auto& v) { return what >= kFirstVoiceId ? v->id == what : v->asset == what; });
}

void Mixer::stop_all() { voices_.clear(); }

bool Mixer::is_playing(int what) const {
  for (const auto& v : voices_)
    if (what >= kFirstVoiceId ? v->id == what : v->asset == what) return true;
  return false;
}

// True only if something matches and all matches are paused; one running instance makes an asset
// count as not paused.
bool Mixer::is_paused(int what) const {
  bool any = false;
  for (const auto& v : voices_)
    if (what >= kFirstVoiceId ? v->id == what : v->asset == what) {
      if (!v->paused) return false;
      any = true;
    }
  return any;
}

void Mixer::set_paused(int what, bool paused) {
  for (auto& v : voices_)
    if (what >= kFirstVoiceId ? v->id == what : v->asset == what) v->paused = paused;
}

void Mixer::set_gain(int what, double gain, double ms, double asset_default_gain) {
  // std::clamp lets NaN through, and it would then spread into the mixed samples.
  if (std::isnan(gain)) return;
  gain = std::clamp(gain, 0.0, 1.0);
  // At 48 kHz, 500 ms become 24000 frames. A zero, negative or non-finite time sets the gain at
  // once.
  int64_t frames = std::isfinite(ms) && ms > 0 ? static_cast<int64_t>(std::llround(ms * kMixRate / 1000.0)) : 0;
  if (what >= kFirstVoiceId) {
    for (auto& v : voices_)
      if (v->id == what) v->gain.set(gain, frames);
    return;
  }
  asset(what, asset_default_gain).gain.set(gain, frames);
}

double Mixer::gain(int what, double asset_default_gain) const {
  if (what >= kFirstVoiceId) {
    const Voice* v = voice(what);
    // During a fade this is the gain reached so far, not the target.
    return v ? v->gain.value : 0;
  }
  const AssetSettings* a = asset_if(what);
  return a ? a->gain.value : asset_default_gain;
}

void Mixer::set_pitch(int what, double pitch, double asset_default_gain) {
  if (std::isnan(pitch)) return;
  pitch = std::clamp(pitch, 0.0039, 256.0);
  if (what >= kFirstVoiceId) {
    for (auto& v : voices_)
      if (v->id == what) v->pitch = pitch;
    return;
  }
  // render() multiplies this by the voice's own pitch, so setting one does not replace the other.
  asset(what, asset_default_gain).pitch = pitch;
}

double Mixer::pitch(int what) const {
  if (what >= kFirstVoiceId) {
    const Voice* v = voice(what);
    return v ? v->pitch : 1;
  }
  const AssetSettings* a = asset_if(what);
  return a ? a->pitch : 1;
}

// In seconds of the source, whatever the pitch. For an asset it is the oldest instance, since
// play() appends at the back.
double Mixer::position(int what) const {
  const Voice* v = nullptr;
  for (const auto& x : voices_)
    if (what >= kFirstVoiceId ? x->id == what : x->asset == what) {
      v = x.get();
      break;
    }
  return v && v->src.rate > 0 ? v->pos / v->src.rate : 0;
}

// Returns frame `f` from a sliding window of decoded samples that begins at `window_start`. The
// pointer lasts only until the next call, which may erase or grow the window.
const int16_t* Mixer::stream_frame(Voice& v, int64_t f) {
  const int ch = v.src.channels;
  auto restart_at = [&](int64_t at) {
    v.window.clear();
    v.window_start = at;
    return v.stream->seek(at);
  };
  if (!v.stream) {
    v.stream = std::make_unique<OggStream>();
    if (!v.stream->open(v.src.stream_path) || v.stream->channels() != ch) {
      v.src.stream_path.clear();  // do not try again on every frame
      return nullptr;
    }
    if (!restart_at(f)) return nullptr;
  }
  int64_t have = static_cast<int64_t>(v.window.size()) / ch;
  // A short way ahead is decoded through; a step back, as when a loop wraps, or a gap of over a
  // second's worth of frames needs a seek. With a start of 1000 and 4096 frames held, 53096 is
  // still read up to and 53097 seeks.
  if (f < v.window_start || f > v.window_start + have + kMixRate) {
    if (!restart_at(f)) return nullptr;
    have = 0;
  }
  if (f >= v.window_start + have) {
    // Drop what lies behind (keeping the frame before, which interpolation reads) and
    // decode ahead.
    int64_t drop = std::clamp<int64_t>(f - 1 - v.window_start, 0, have);
    v.window.erase(v.window.begin(), v.window.begin() + drop * ch);
    v.window_start += drop;
    have -= drop;
    while (f >= v.window_start + have) {
      size_t at = v.window.size();
      v.window.resize(at + 4096 * ch);
      long n = v.stream->read(v.window.data() + at, 4096);
      v.window.resize(at + static_cast<size_t>(n) * ch);
      if (n <= 0) return nullptr;
      have += n;
    }
  }
  return v.window.data() + (f - v.window_start) * ch;
}

bool Mixer::frame_samples(Voice& v, int64_t f, double& left, double& right) {
  const int ch = v.src.channels;
  const int16_t* p = nullptr;
  if (v.src.pcm) {
    if (f < 0 || f >= v.src.pcm->frames()) return false;
    p = v.src.pcm->samples.data() + f * ch;
  } else {
    p = stream_frame(v, f);
    if (!p) return false;
  }
  // Still on the 16-bit scale; render_voice() divides by 32768. A mono sample goes to both sides.
  left = p[0];
  right = ch > 1 ? p[1] : p[0];
  return true;
}

void Mixer::render_voice(Voice& v, float* out, int frames, const Fade* ag, double pitch) {
  const int64_t total = v.src.frames;
  if (total < 0) return;  // silence of no known length: plays until stopped
  // Source frames per output frame: 44100 Hz at pitch 1 gives 0.91875, at pitch 2 1.8375.
  const double step = static_cast<double>(v.src.rate) / kMixRate * pitch;
  if (total == 0 || step <= 0) {
    // Placed at its end, a voice that does not loop is removed by render() after this block.
    v.pos = static_cast<double>(total);
    return;
  }
  const auto ftotal = static_cast<double>(total);
  if (!out) {
    v.pos += step * frames;
    // The overshoot carries into the next round: 115 in a sound of 100 frames becomes 15, as in
    // the audible path.
    if (v.pos >= ftotal) v.pos = v.loop ? std::fmod(v.pos, ftotal) : ftotal;
    return;
  }
  // An effect loaded without its samples also comes this way, having neither samples nor a path.
  if (!v.src.pcm && v.src.stream_path.empty()) {
    // A stream that cannot be read plays silently to its end.
    render_voice(v, nullptr, frames, ag, pitch);
    return;
  }
  for (int i = 0; i < frames; ++i) {
    auto f = static_cast<int64_t>(v.pos);
    // The fraction weighs two neighbouring frames: position 10.25 takes three quarters of frame 10
    // and one quarter of frame 11.
    double t = v.pos - static_cast<double>(f);
    // At a loop's seam a decoded sound blends into its start; a stream holds its last
    // frame rather than seek back for one sample.
    int64_t f1 = f + 1 < total ? f + 1 : (v.loop && v.src.pcm ? 0 : f);
    double a0, a1, b0, b1;
    float l = 0, r = 0;
    if (frame_samples(v, f, a0, a1)) {
      if (!frame_samples(v, f1, b0, b1)) {
        b0 = a0;
        b1 = a1;
      }
      // Fades are read at an offset from the block's start, because render() advances them only
      // after the voices are mixed.
      double g = (ag ? ag->at(i) : 1) * v.gain.at(i) * master_ / 32768.0;
      l = static_cast<float>((a0 + (b0 - a0) * t) * g);
      r = static_cast<float>((a1 + (b1 - a1) * t) * g);
    }
    // Added, not assigned, since the voices share one buffer; mix() clears it first.
    out[2 * i] += l;
    out[2 * i + 1] += r;
    v.pos += step;
    if (v.pos >= ftotal) {
      if (!v.loop) {
        v.pos = ftotal;
        return;
      }
      v.pos = std::fmod(v.pos, ftotal);
    }
  }
}

void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  clock_ += static_cast<uint64_t>(frames);
  for (auto& vp : voices_) {
    Voice& v = *vp;
    const AssetSettings* a = v.asset >= 0 ? asset_if(v.asset) : nullptr;
    // Stands in when the voice has no asset entry, holding the gain given at play().
    Fade own;
    own.set(v.asset_default_gain, 0);
    if (!v.paused) render_voice(v, out, frames, a ? &a->gain : &own, (a ? a->pitch : 1) * v.pitch);
    // Outside the pause test: a paused voice keeps its position while its fade runs on.
    v.gain.advance(frames);
  }
  // After the loop, so that all instances of an asset read the same stretch of its fade.
  for (auto& [i, s] : assets_) s.gain.advance(frames);
  std::erase_if(voices_, [](const auto& v) {
    return !v->loop && v->src.frames >= 0 && v->pos >= static_cast<double>(v->src.frames);
  });
}

// The master bus. Every sound file peaks near full scale, so the sum of music and an
// effect or two goes past it; cut off there it crackles. The bus keeps 1 dB of headroom,
// then a limiter follows the louder channel's peak: above the threshold it lowers its gain
// within a couple of milliseconds and lets it recover over a quarter of a second. What
// the limiter has not caught yet passes a soft knee that bends towards a ceiling below
// full scale and never reaches it.
void Mixer::mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  render(out, frames);
  constexpr double kHeadroom = 0.891;  // -1 dB
  constexpr double kThreshold = 0.8, kCeiling = 0.98;
  // The share of the remaining distance covered per frame: 0.002 s is 96 frames, giving about
  // 0.0104.
  static const double attack = 1 - std::exp(-1.0 / (0.002 * kMixRate));
  static const double release = 1 - std::exp(-1.0 / (0.25 * kMixRate));
  auto knee = [](double x) {
    double a = std::abs(x);
    if (a <= kThreshold) return x;
    // Meets the straight part at the threshold with the same slope, so there is no corner; an
    // input of 1.0 comes out near 0.945.
    double bent = kThreshold + (kCeiling - kThreshold) * std::tanh((a - kThreshold) / (kCeiling - kThreshold));
    return x < 0 ? -bent : bent;
  };
  for (int i = 0; i < frames; ++i) {
    double l = out[2 * i] * kHeadroom, r = out[2 * i + 1] * kHeadroom;
    double peak = std::max(std::abs(l), std::abs(r));
    // A sum of 1.6 is 1.4256 after headroom, so the gain heads for about 0.561. One gain for both
    // channels keeps the stereo balance.
    double want = peak > kThreshold ? kThreshold / peak : 1;
    // `bus_gain_` carries over between calls, so the gain does not jump where one block meets the
    // next.
    bus_gain_ += (want - bus_gain_) * (want < bus_gain_ ? attack : release);
    out[2 * i] = static_cast<float>(knee(l * bus_gain_));
    out[2 * i + 1] = static_cast<float>(knee(r * bus_gain_));
  }
}

}  // namespace mv
