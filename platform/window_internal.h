#pragma once
// What the window's loop shares with the window built-ins (not for game code).
#include <cstdint>

struct SDL_Window;

namespace mv {

/// The game's window, once open (nullptr headless).
void window_attach(SDL_Window* w);
SDL_Window* window_sdl();
/// The largest 16:9 window within 90% of a usable display area of usable_w x usable_h
/// (at least 16 x 9).
void fit_window(int usable_w, int usable_h, int& w, int& h);
/// That window for the given display (its usable area as SDL reports it; 1280 x 720 when
/// there is none).
void window_fit_size(int display, int& w, int& h);
/// Makes the game's window on display 0, full screen or at the fitted size, centred, with
/// SDL's window flags `flags` besides (the full-screen and position ones are its own).
/// Full screen, it covers the display from the start, with or without a window manager.
SDL_Window* window_create(const char* title, bool fullscreen, uint32_t flags);
/// The canvas's scale and offset when letterboxed into a window of win_w x win_h.
void letterbox(int win_w, int win_h, double& scale, double& ox, double& oy);
/// A window point (in window coordinates) on the canvas.
void window_to_canvas(int win_w, int win_h, double px, double py, double& cx, double& cy);
/// The engine's key code of an SDL key (Windows virtual-key numbers), vk_unmapped when it
/// has none.
int key_from_sdl(int sym);

}  // namespace mv
