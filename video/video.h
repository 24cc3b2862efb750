#pragma once
// Video playback: WebM clips (VP8 or VP9), frames converted to RGBA into the caller's
// buffer. Playback follows the wall clock, or the step clock when headless.
#include <string>

namespace mv {

/// Opens a clip; the handle is rejected by video_exists when the file is missing,
/// truncated or corrupt (it is then -1).
int video_add(const std::string& fname);
bool video_exists(int video);
void video_play(int video);
void video_pause(int video);
void video_stop(int video);
bool video_is_playing(int video);
double video_get_width(int video);
double video_get_height(int video);
/// Seconds played; equal to the duration on the last playing step.
double video_get_playtime(int video);
double video_get_duration(int video);
/// Copies the current frame (RGBA, width x height x 4 bytes, rows top down) into the
/// buffer's memory. Without a `size`, `dest` must be the address of a buffer
/// (buffer_get_address), whose size bounds the copy.
bool video_grab_frame_buffer(int video, void* dest, double size = -1);
void video_delete(int video);

// ---- The engine's side ----

/// Play on the wall clock (the windowed runner) rather than the step clock (headless).
void video_use_wall_clock(bool wall);
/// The engine calls this once per step: playing clips advance.
void video_step_clock();
/// Closes every clip (a fresh engine in tests).
void video_reset();

}  // namespace mv
