// Placeholder mixer: tracks what plays, without sound. Replaced by the real mixer.
#include <map>

#include "audio/audio.h"

namespace mv {
namespace {
// Entries leave `playing` only through the stop calls: nothing here measures time, so even a sound
// that does not loop counts as playing until it is stopped.
struct Stub {
  std::map<int, int> playing;  // instance -> asset
  // Ids count up from here, which keeps them apart from asset indices below 1000000, so one int
  // can name either an instance or an asset.
  int next = 1000000;
  double master = 1;
};
Stub& s() {
  static Stub st;
  return st;
}
}  // namespace

int audio_play_sound(int sound, double, bool) {
  int id = s().next++;
  s().playing[id] = sound;
  return id;
}
void audio_stop_sound(int what) {
  std::erase_if(s().playing, [&](auto& p) { return p.first == what || p.second == what; });
}
void audio_stop_all() { s().playing.clear(); }
bool audio_is_playing(int what) {
  for (auto& [id, a] : s().playing)
    if (id == what || a == what) return true;
  return false;
}
bool audio_is_paused(int) { return false; }
void audio_pause_sound(int) {}
void audio_resume_sound(int) {}
void audio_sound_gain(int, double, double) {}
double audio_sound_get_gain(int) { return 1; }
void audio_sound_pitch(int, double) {}
double audio_sound_get_pitch(int) { return 1; }
double audio_sound_length(int) { return 0; }
double audio_sound_get_track_position(int) { return 0; }
// Stored as given, without clamping.
void audio_master_gain(double g) { s().master = g; }
double audio_get_master_gain() { return s().master; }
void audio_channel_num(int) {}

}  // namespace mv
