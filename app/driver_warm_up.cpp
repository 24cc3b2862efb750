#include "app/driver_warm_up.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include "gfx/gl/gl_warm_up.h"

namespace mv {

struct DriverWarmUp::Egl {
  PFNEGLGETPROCADDRESSPROC proc = nullptr;
  PFNEGLTERMINATEPROC terminate = nullptr;
  EGLDisplay display = EGL_NO_DISPLAY;
};

DriverWarmUp::DriverWarmUp() : egl_(std::make_unique<Egl>()), worker_([this] { start(); }) {}

DriverWarmUp::~DriverWarmUp() { stop(); }

void DriverWarmUp::finish() {
  // The first worker starts the second before it ends.
  if (worker_.joinable()) worker_.join();
  if (second_.joinable()) second_.join();
}

void DriverWarmUp::stop() {
  finish();
  // Terminating the display destroys the workers' contexts and surfaces with it.
  if (egl_->display != EGL_NO_DISPLAY) egl_->terminate(egl_->display);
  egl_->display = EGL_NO_DISPLAY;
}

void DriverWarmUp::start() {
  void* lib = SDL_LoadObject("libEGL.so.1");
  if (!lib) return;
  auto proc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(SDL_LoadFunction(lib, "eglGetProcAddress"));
  if (!proc) return;
  auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(proc("eglGetPlatformDisplayEXT"));
  auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(proc("eglInitialize"));
  auto terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(proc("eglTerminate"));
  if (!get_display || !initialize || !terminate) return;
  EGLDisplay d = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (d == EGL_NO_DISPLAY || !initialize(d, &major, &minor)) return;
  egl_->proc = proc;
  egl_->terminate = terminate;
  egl_->display = d;
  second_ = std::thread([this] { shown_ = draw(gfx::WarmUpPart::show); });
  drawn_ = draw(gfx::WarmUpPart::draw);
}

bool DriverWarmUp::draw(gfx::WarmUpPart part) {
  const PFNEGLGETPROCADDRESSPROC proc = egl_->proc;
  const EGLDisplay d = egl_->display;
  // A 3.3 core context on a small surface of the window's format, current on this thread
  // only while it draws: eight bits of red, green and blue and no alpha, as SDL asks of the
  // window. The driver's code for drawing into a target is its format's; asked for eight
  // bits, EGL would give ten-bit formats first.
  auto bind_api = reinterpret_cast<PFNEGLBINDAPIPROC>(proc("eglBindAPI"));
  auto choose = reinterpret_cast<PFNEGLCHOOSECONFIGPROC>(proc("eglChooseConfig"));
  auto attrib = reinterpret_cast<PFNEGLGETCONFIGATTRIBPROC>(proc("eglGetConfigAttrib"));
  auto make_surface = reinterpret_cast<PFNEGLCREATEPBUFFERSURFACEPROC>(proc("eglCreatePbufferSurface"));
  auto make_context = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(proc("eglCreateContext"));
  auto make_current = reinterpret_cast<PFNEGLMAKECURRENTPROC>(proc("eglMakeCurrent"));
  auto release = reinterpret_cast<PFNEGLRELEASETHREADPROC>(proc("eglReleaseThread"));
  if (!bind_api || !choose || !attrib || !make_surface || !make_context || !make_current || !release) return false;
  if (!bind_api(EGL_OPENGL_API)) return false;
  const EGLint want[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                         EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig configs[64];
  EGLint found = 0;
  if (!choose(d, want, configs, 64, &found) || found < 1) return false;
  EGLConfig config = configs[0];
  for (EGLint i = 0; i < found; ++i) {
    auto size = [&](EGLint what) {
      EGLint v = -1;
      attrib(d, configs[i], what, &v);
      return v;
    };
    if (size(EGL_RED_SIZE) == 8 && size(EGL_GREEN_SIZE) == 8 && size(EGL_BLUE_SIZE) == 8 && size(EGL_ALPHA_SIZE) == 0) {
      config = configs[i];
      break;
    }
  }
  const EGLint size[] = {EGL_WIDTH, 4, EGL_HEIGHT, 4, EGL_NONE};
  EGLSurface surface = make_surface(d, config, size);
  if (surface == EGL_NO_SURFACE) return false;
  const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = make_context(d, config, EGL_NO_CONTEXT, version);
  if (context == EGL_NO_CONTEXT || !make_current(d, surface, surface, context)) return false;
  const bool ok = gfx::gl_warm_up(part, [proc](const char* name) { return reinterpret_cast<void*>(proc(name)); });
  make_current(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  release();
  return ok;
}

}  // namespace mv
