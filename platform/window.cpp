// The window and display built-ins. Headless runs report a fixed canvas-sized window on a
// 1920 x 1080 display (so they play the same everywhere); the game's window reports and
// changes the real one.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input.h"
#include "platform/window_internal.h"

namespace mv {
namespace {
struct Win {
  SDL_Window* sdl = nullptr;
  bool full = false;
  int w = kCanvasWidth, h = kCanvasHeight;
};
Win& win() {
  static Win w;
  return w;
}
}  // namespace

void window_attach(SDL_Window* w) {
  win().sdl = w;
  if (w) win().full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}
SDL_Window* window_sdl() { return win().sdl; }

void fit_window(int usable_w, int usable_h, int& w, int& h) {
  // Whole multiples of 16 x 9, so the window is exactly the canvas's shape.
  int k = std::max(1, std::min(usable_w * 9 / 10 / 16, usable_h * 9 / 10 / 9));
  w = 16 * k;
  h = 9 * k;
}

void window_fit_size(int display, int& w, int& h) {
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(display, &r) == 0 && r.w > 0 && r.h > 0) fit_window(r.w, r.h, w, h);
  else fit_window(1280, 720, w, h);
}

SDL_Window* window_create(const char* title, bool fullscreen, uint32_t flags) {
  int w, h;
  window_fit_size(0, w, h);
  SDL_Rect d;
  if (!fullscreen || SDL_GetDisplayBounds(0, &d) != 0 || d.w < 1 || d.h < 1)
    return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            flags | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  // SDL makes the system's window at the rectangle it is given and leaves full screen to
  // the window manager. Made at the fitted size, a window on an X server without one (a
  // bare server, a kiosk) kept that size while SDL reported the display's, so the canvas,
  // drawn straight into a window of its size, showed cut, and Mesa copied onto it through
  // code compiled anew at every launch. Made over the whole display it is full screen
  // either way; the fitted rectangle is SDL's to remember for leaving full screen, as before
  // (in full screen these calls only note it).
  SDL_Window* s = SDL_CreateWindow(title, d.x, d.y, d.w, d.h, flags | SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (s) {
    SDL_SetWindowSize(s, w, h);
    SDL_SetWindowPosition(s, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return s;
}

void window_set_fullscreen(bool f) {
  win().full = f;
  SDL_Window* s = win().sdl;
  if (!s) return;
  bool was = window_get_fullscreen();
  SDL_SetWindowFullscreen(s, f ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (was && !f) {
    // Leaving full screen gives the fitted window, whatever size it had before.
    int d = SDL_GetWindowDisplayIndex(s), w, h;
    window_fit_size(d < 0 ? 0 : d, w, h);
    SDL_SetWindowSize(s, w, h);
    SDL_SetWindowPosition(s, SDL_WINDOWPOS_CENTERED_DISPLAY(d < 0 ? 0 : d), SDL_WINDOWPOS_CENTERED_DISPLAY(d < 0 ? 0 : d));
  }
}
bool window_get_fullscreen() {
  if (win().sdl)
    return (SDL_GetWindowFlags(win().sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  return win().full;
}
void window_set_size(int w, int h) {
  if (w < 1 || h < 1) return;
  win().w = w;
  win().h = h;
  if (win().sdl && !window_get_fullscreen()) SDL_SetWindowSize(win().sdl, w, h);
}
int window_get_width() {
  if (win().sdl) {
    int w, h;
    SDL_GetWindowSize(win().sdl, &w, &h);
    return w;
  }
  return win().w;
}
int window_get_height() {
  if (win().sdl) {
    int w, h;
    SDL_GetWindowSize(win().sdl, &w, &h);
    return h;
  }
  return win().h;
}
void window_set_caption(const char* caption) {
  if (win().sdl && caption) SDL_SetWindowTitle(win().sdl, caption);
}
static bool display_mode(SDL_DisplayMode& m) {
  if (!win().sdl) return false;
  int d = SDL_GetWindowDisplayIndex(win().sdl);
  return SDL_GetDesktopDisplayMode(d < 0 ? 0 : d, &m) == 0;
}
int display_get_width() {
  SDL_DisplayMode m;
  return display_mode(m) ? m.w : 1920;
}
int display_get_height() {
  SDL_DisplayMode m;
  return display_mode(m) ? m.h : 1080;
}
int display_get_gui_width() { return kCanvasWidth; }
int display_get_gui_height() { return kCanvasHeight; }

void letterbox(int win_w, int win_h, double& scale, double& ox, double& oy) {
  scale = std::min(double(win_w) / kCanvasWidth, double(win_h) / kCanvasHeight);
  if (scale <= 0) scale = 1;
  ox = (win_w - kCanvasWidth * scale) / 2;
  oy = (win_h - kCanvasHeight * scale) / 2;
}

void window_to_canvas(int win_w, int win_h, double px, double py, double& cx, double& cy) {
  double s, ox, oy;
  letterbox(win_w, win_h, s, ox, oy);
  cx = (px - ox) / s;
  cy = (py - oy) / s;
}

int key_from_sdl(int sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return 112 + (sym - SDLK_F1);
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 97 + (sym - SDLK_KP_1);
  switch (sym) {
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_DELETE: return 46;
    case SDLK_INSERT: return 45;
    case SDLK_HOME: return 36;
    case SDLK_END: return 35;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_KP_0: return 96;
    default: return vk_unmapped;
  }
}

}  // namespace mv
