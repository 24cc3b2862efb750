// Placeholder video layer: no clip opens. Replaced by the WebM player.
#include "video/video.h"

namespace mv {
int video_add(const std::string&) { return -1; }
bool video_exists(int) { return false; }
void video_play(int) {}
void video_pause(int) {}
void video_stop(int) {}
bool video_is_playing(int) { return false; }
double video_get_width(int) { return 0; }
double video_get_height(int) { return 0; }
double video_get_playtime(int) { return 0; }
double video_get_duration(int) { return 0; }
bool video_grab_frame_buffer(int, void*, double) { return false; }
void video_delete(int) {}
}  // namespace mv
