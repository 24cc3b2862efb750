#pragma once
// Sound built-ins over the engine's mixer. Gain and pitch set on an asset act on its
// playing instances and on later plays; playing-instance ids never clash with asset
// indices. Without an audio device the mixer runs silent on the step clock.
#include <memory>

namespace mv {

struct Pcm;

/// Plays a sound asset; returns the playing instance's id (or -1 for a missing asset).
int audio_play_sound(int sound, double priority, bool loop);
/// `what`: a sound asset (every instance of it) or a playing instance.
void audio_stop_sound(int what);
void audio_stop_all();
bool audio_is_playing(int what);
bool audio_is_paused(int what);
void audio_pause_sound(int what);
void audio_resume_sound(int what);
/// Fades to `gain` (clamped to 0..1) over `ms` milliseconds of the sample clock.
void audio_sound_gain(int what, double gain, double ms);
double audio_sound_get_gain(int what);
/// Pitch, clamped to 0.0039..256.
void audio_sound_pitch(int what, double pitch);
double audio_sound_get_pitch(int what);
double audio_sound_length(int what);
double audio_sound_get_track_position(int what);
void audio_master_gain(double gain);
double audio_get_master_gain();
/// The master gain of an audio listener (there is one, listener 0).
double audio_get_master_gain(int listener);
void audio_channel_num(int n);

// ---- The engine's side ----

/// Opens the default sound device (the windowed runner calls it; headless runs never
/// do). False, and silence on the step clock, when there is none.
bool audio_open_device();
void audio_close_device();
bool audio_device_active();
/// The engine calls this once per step: without a device it advances the mixer by one
/// step (1/60 s); with one it notices a lost device and reopens the default one.
void audio_step_clock();
/// game_restart: asset gains and pitches back to the data file's.
void audio_reset_asset_settings();
/// Stops everything and forgets loaded sounds and settings (a fresh engine in tests).
void audio_reset();
/// Plays decoded sound that is not an asset (a video's sound track); returns a playing
/// instance id that the other built-ins accept, or -1.
int audio_play_pcm(std::shared_ptr<const Pcm> pcm, double priority);

}  // namespace mv
