// The windowed runner: an SDL window with an OpenGL 3.3 core context, the canvas
// letterboxed into it, input from SDL events, one engine step and one presented frame
// 60 times a second.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/driver_warm_up.h"
#include "app/runner.h"
#include "audio/audio.h"
#include "engine/runtime.h"
#include "gfx/frame_reuse.h"
#include "gfx/gl/gl_backend.h"
#include "platform/input.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace mv {

namespace {

// With a script driving the input, the window's own keys and mouse are left out, so the
// run goes as it does headless; closing the window and F11 still work.
void handle_event(const SDL_Event& ev, SDL_Window* w, bool scripted, bool& quit) {
  Input& in = input();
  if (scripted && ev.type != SDL_QUIT && ev.type != SDL_KEYDOWN) return;
  switch (ev.type) {
    case SDL_QUIT:
      quit = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = ev.type == SDL_KEYDOWN;
      if (down && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) window_set_fullscreen(!window_get_fullscreen());
      if (ev.key.repeat || scripted) break;
      if (int k = key_from_sdl(ev.key.keysym.sym)) in.key_event(k, down);
      break;
    }
    case SDL_TEXTINPUT:
      in.text_event(ev.text.text);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int ww, wh;
      SDL_GetWindowSize(w, &ww, &wh);
      int px = ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x;
      int py = ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y;
      double cx, cy;
      window_to_canvas(ww, wh, px, py, cx, cy);
      in.set_mouse_canvas(cx, cy);
      if (ev.type != SDL_MOUSEMOTION) {
        int b = ev.button.button == SDL_BUTTON_LEFT ? mb_left
              : ev.button.button == SDL_BUTTON_RIGHT ? mb_right
              : ev.button.button == SDL_BUTTON_MIDDLE ? mb_middle : 0;
        if (b) in.mouse_button_event(b, ev.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.release_all();
      // The window may have lost its picture: the next frame is shown whatever it holds.
      if (ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST && ev.window.event != SDL_WINDOWEVENT_ENTER &&
          ev.window.event != SDL_WINDOWEVENT_LEAVE && ev.window.event != SDL_WINDOWEVENT_MOVED)
        if (gfx::FrameReuse* r = gfx::frame_reuse()) r->request_repaint();
      break;
    default:
      break;
  }
}

}  // namespace

int run_windowed(const RunOptions& opts, Loading& loading) {
  DriverWarmUp warm_up;
  const bool video = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  // A bad data folder is reported before any window opens.
  try {
    loading.wait_data();
  } catch (...) {
    SDL_Quit();
    throw;
  }
  if (!video) {
    std::fprintf(stderr, "marivelle: cannot open a window (is there a display?): %s\n", SDL_GetError());
    return 1;
  }
  // Without a display SDL falls back to drivers that show nothing; a window there would
  // run the game unseen.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string d = driver ? driver : "";
  if (d == "offscreen" || d == "dummy" || d == "evdev") {
    std::fprintf(stderr, "marivelle: no display to open a window on (use --headless to run without one)\n");
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  // Full screen unless asked otherwise; the window that F11 leaves it for is the largest
  // 16:9 one within 90% of the display's usable area.
  SDL_Window* w = window_create("Marivelle", !opts.window, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) {
    std::fprintf(stderr, "marivelle: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::string err;
  void* ctx = gfx::gl_start_window(w, err);
  if (!ctx) {
    std::fprintf(stderr, "marivelle: %s\n", err.c_str());
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 1;
  }
  // The first draw waits for the warm-up's drawing code (on a machine's first launch it
  // is still being compiled then).
  gfx::gl_before_first_draw([&warm_up] { warm_up.finish(); });
  SDL_GL_SetSwapInterval(1);
  // A frame that draws what the window already shows is neither drawn nor shown again.
  gfx::set_frame_reuse(true);
  window_attach(w);
  SDL_StartTextInput();

  Engine& e = Engine::get();
  int status = 0;
  try {
    loading.wait_all();
    StepDriver driver(opts);
    e.start(static_cast<int>(opts.room));
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t tick = freq / 60;
    uint64_t next = SDL_GetPerformanceCounter();
    bool quit = false, sound = false;
    while (!quit && driver.running()) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) handle_event(ev, w, driver.scripted(), quit);
      if (quit) break;
      driver.before_step();
      e.step();
      driver.after_step();
      int dw, dh;
      SDL_GL_GetDrawableSize(w, &dw, &dh);
      if (gfx::gl_present(dw, dh)) SDL_GL_SwapWindow(w);
      // The sound device is looked for once the first frame shows: that can take a while,
      // and until then sound runs silent on the step clock, as without a device.
      if (!sound) {
        warm_up.stop();
        audio_open_device();
        sound = true;
      }
      // One step per sixtieth of a second; a late frame does not make the next ones hurry.
      next += tick;
      uint64_t now = SDL_GetPerformanceCounter();
      if (now < next) {
        // A sleep to the step's time rather than a spin on the clock: the system's
        // monotonic sleep wakes within a fraction of a millisecond, and since `next` moves
        // by whole ticks a late wake-up does not add up from step to step.
        std::this_thread::sleep_for(std::chrono::nanoseconds((next - now) * 1000000000 / freq));
      } else if (now - next > tick * 4) {
        next = now;
      }
    }
  } catch (...) {
    window_attach(nullptr);
    gfx::gl_stop_window(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
    throw;
  }
  window_attach(nullptr);
  gfx::gl_stop_window(ctx);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return status;
}

}  // namespace mv
