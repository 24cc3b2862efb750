#pragma once
// The OpenGL 3.3 core backend (through libepoxy), and the ways to start it: in the game's
// window, or off screen (SDL's offscreen video driver with Mesa's EGL) for tests, the
// benchmark and `--headless --gl`.
#include <functional>
#include <memory>
#include <string>

#include "gfx/backend.h"

struct SDL_Window;

namespace mv::gfx {

/// A backend on the current GL context (3.3 core) of the window, behind a layer cache
/// (gfx/layer_cache.h); nullptr with a message when the context cannot serve.
std::unique_ptr<Backend> make_gl_backend(SDL_Window* window, std::string& error);

/// Shows the canvas letterboxed in the current context's default framebuffer of w x h
/// pixels (black bars), flipped the right way up. With frame reuse on (gfx/frame_reuse.h)
/// a frame that repeats the picture on screen is neither drawn nor shown: false then, and
/// the caller does not swap buffers.
bool gl_present(int w, int h);

/// Starts OpenGL without a display: a hidden off-screen window with a 3.3 core context,
/// and installs the GL backend. False with a message when it cannot.
bool gl_start_offscreen(std::string& error);
/// Stops what gl_start_offscreen started (the null backend takes over again).
void gl_stop_offscreen();
/// True while an off-screen or windowed GL backend is installed.
bool gl_running();

/// Whether the canvas may be drawn straight into the window's framebuffer when their
/// sizes agree (the default); tests turn it off to check the canvas texture's path.
void gl_allow_direct_canvas(bool allow);

/// Waits until every drawing command sent so far has been carried out (benchmarks).
void gl_finish();

/// Writes the canvas (what the frame showed) as a PNG file.
bool save_canvas_png(const std::string& path, std::string& error);

/// Creates the GL 3.3 core context for a window and installs the backend on it.
void* gl_start_window(SDL_Window* window, std::string& error);
/// Runs `wait` once, just before the renderer's next draw reaches the driver: the window
/// waits there for the start-up warm-up (app/driver_warm_up.h), whose compiling of the first
/// frame's drawing code is done sooner than it would be begun again. Dropped when the
/// window's renderer stops.
void gl_before_first_draw(std::function<void()> wait);
void gl_stop_window(void* context);

}  // namespace mv::gfx
