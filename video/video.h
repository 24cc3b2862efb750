#pragma once
// Video playback: WebM clips (VP8 or VP9), frames converted to RGBA into the caller's
// buffer. Playback follows the wall clock, or the step clock when headless.
#include <string>

namespace mv {

/// Opens a clip; the handle is rejected by video_exists when the file is missing,
/// truncated or corrupt.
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
/// Copies the current frame (RGBA, width x height x 4 bytes) into the buffer's memory.
bool video_grab_frame_buffer(int video, void* dest, double size);
void video_delete(int video);

}  // namespace mv
