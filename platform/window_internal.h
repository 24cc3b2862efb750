#pragma once
// What the window's loop shares with the window built-ins (not for game code).
struct SDL_Window;

namespace mv {

/// The game's window, once open (nullptr headless).
void window_attach(SDL_Window* w);
SDL_Window* window_sdl();
/// The canvas's scale and offset when letterboxed into a window of win_w x win_h.
void letterbox(int win_w, int win_h, double& scale, double& ox, double& oy);
/// A window point (in window coordinates) on the canvas.
void window_to_canvas(int win_w, int win_h, double px, double py, double& cx, double& cy);
/// The engine's key code of an SDL key (Windows virtual-key numbers), vk_unmapped when it
/// has none.
int key_from_sdl(int sym);

}  // namespace mv
