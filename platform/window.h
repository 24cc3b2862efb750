#pragma once
// The window and display built-ins. The game draws on a 2048 x 1152 canvas that the
// window shows letterboxed at any size.
namespace mv {

inline constexpr int kCanvasWidth = 2048, kCanvasHeight = 1152;

void window_set_fullscreen(bool full);
bool window_get_fullscreen();
void window_set_size(int w, int h);
int window_get_width();
int window_get_height();
void window_set_caption(const char* caption);
int display_get_width();
int display_get_height();
int display_get_gui_width();
int display_get_gui_height();

}  // namespace mv
