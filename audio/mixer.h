#pragma once
// The engine's mixer: playing voices with their gain fades, pitch and loops, and the
// per-asset settings that act on every voice of an asset. Its clock is the count of
// output frames it has rendered: the device's callback drives it when there is one, the
// step clock (800 frames a step) otherwise; without output it keeps every position,
// fade and end exactly as if it had played.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "audio/ogg_file.h"

namespace mv {

inline constexpr int kMixRate = 48000;
inline constexpr int kStepFrames = kMixRate / 60;
/// Playing-instance ids start here, far above any asset index.
inline constexpr int kFirstVoiceId = 100000;

/// A value that moves linearly to a target over a number of output frames.
struct Fade {
  double value = 1, target = 1, per_frame = 0;
  int64_t left = 0;
  void set(double to, int64_t frames);
  void advance(int64_t frames);
  double at(int64_t frames) const;  // the value after `frames` more frames
};

struct SoundSource {
  int rate = 0, channels = 0;
  int64_t frames = 0;               // -1: silence that lasts until it is stopped
  std::shared_ptr<const Pcm> pcm;   // decoded effects; null for music
  std::string stream_path;          // music: decoded while it plays
};

class Mixer {
 public:
  struct Voice {
    int id = 0;
    int asset = -1;                 // -1: a sound of its own (a video's track)
    double priority = 0;
    bool loop = false, paused = false;
    double pos = 0;                 // in source frames
    Fade gain;
    double pitch = 1;
    double asset_default_gain = 1;  // the asset's own gain, while it has no settings
    SoundSource src;
    std::unique_ptr<OggStream> stream;
    std::vector<int16_t> window;    // decoded stream frames from window_start
    int64_t window_start = 0;
    uint64_t seq = 0;
  };
  struct AssetSettings {
    Fade gain;
    double pitch = 1;
  };

  /// Starts a voice; returns its id, or -1 when every voice is taken by a sound of
  /// higher priority.
  int play(int asset, const SoundSource& src, double priority, bool loop, double asset_default_gain);
  void stop(int what);  // an asset (every voice of it) or a voice
  void stop_all();
  bool is_playing(int what) const;
  bool is_paused(int what) const;
  void set_paused(int what, bool paused);
  void set_gain(int what, double gain, double ms, double asset_default_gain);
  double gain(int what, double asset_default_gain) const;
  void set_pitch(int what, double pitch, double asset_default_gain = 1);
  double pitch(int what) const;
  double position(int what) const;  // seconds
  const Voice* voice(int id) const;
  /// Gives a streamed voice its decoder, opened on the game's thread.
  void attach_stream(int id, std::unique_ptr<OggStream> stream);
  void set_voice_limit(int n) { limit_ = n < 1 ? 1 : n; }
  void set_master(double g) { master_ = g; }
  double master() const { return master_; }
  /// Forgets the asset settings (a restart): assets go back to their own gain, pitch 1.
  void reset_asset_settings() { assets_.clear(); }

  /// Advances the clock by `frames` output frames; with `out`, adds the voices into it
  /// (stereo floats, interleaved).
  void render(float* out, int frames);
  /// What the device plays: the voices rendered into `out` (overwritten) and passed
  /// through the master bus, whose headroom and soft limiter keep every sample inside
  /// full scale. Loud moments are turned down smoothly and come back up after them.
  void mix(float* out, int frames);
  uint64_t frames_rendered() const { return clock_; }
  size_t voice_count() const { return voices_.size(); }

 private:
  AssetSettings& asset(int index, double default_gain);
  const AssetSettings* asset_if(int index) const;
  void render_voice(Voice& v, float* out, int frames, const Fade* asset_gain, double pitch);
  const int16_t* stream_frame(Voice& v, int64_t f);
  bool frame_samples(Voice& v, int64_t f, double& left, double& right);

  std::vector<std::unique_ptr<Voice>> voices_;
  std::map<int, AssetSettings> assets_;
  int next_id_ = kFirstVoiceId;
  uint64_t seq_ = 0;
  int limit_ = 128;
  double master_ = 1;
  uint64_t clock_ = 0;
  double bus_gain_ = 1;  // the limiter's gain, below 1 while the mix is loud
};

}  // namespace mv
