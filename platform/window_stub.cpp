// Headless window: a fixed canvas-sized window. The SDL window replaces these values
// when it is open.
#include "platform/window.h"

namespace mv {
namespace {
struct Win {
  bool full = false;
  int w = kCanvasWidth, h = kCanvasHeight;
};
Win& win() {
  static Win w;
  return w;
}
}  // namespace
void window_set_fullscreen(bool f) { win().full = f; }
bool window_get_fullscreen() { return win().full; }
void window_set_size(int w, int h) {
  win().w = w;
  win().h = h;
}
int window_get_width() { return win().w; }
int window_get_height() { return win().h; }
void window_set_caption(const char*) {}
int display_get_width() { return 1920; }
int display_get_height() { return 1080; }
int display_get_gui_width() { return kCanvasWidth; }
int display_get_gui_height() { return kCanvasHeight; }
}  // namespace mv
