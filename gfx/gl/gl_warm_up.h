#pragma once
// Compiling the first frames' drawing code before the window's context exists.
//
// Mesa's software renderer compiles machine code for every drawing state it meets (the
// program, the blending, the texture's and the target's formats, the filtering) and keeps
// it in its on-disk shader cache. On a machine's first launch nothing is kept yet, and the
// first frame waits for that compiling. Drawing the same states once, in a context of its
// own on another thread while the window is being made, puts the code in the cache, where
// the window's context finds it.
#include <functional>

namespace mv::gfx {

/// Resolves an OpenGL function by name (eglGetProcAddress): the warm-up calls OpenGL through
/// what it gives, not through the renderer's own entry points.
using GlProcLoader = std::function<void*(const char* name)>;

/// The warm-up's two parts, each for a context of its own on a thread of its own, so that
/// the driver compiles them side by side (compiling one state's code is one thread's work).
enum class WarmUpPart {
  /// The textured program, and a picture in a texture of its own (the first logo's) blended
  /// onto a target of the application surface's format, as the first frame draws.
  draw,
  /// The other programs, and a target of the canvas's format shown scaled into the default
  /// framebuffer, as the window shows a frame (that framebuffer must be a surface of the
  /// window's format); then the picture blended onto such a target, as a window's frames
  /// after the first draw.
  show,
};

/// Links the part's programs and draws one small triangle in each of its states, on the
/// calling thread's current OpenGL 3.3 core context. Shares nothing with the renderer and
/// leaves nothing behind; false where a function is missing or a program does not link.
bool gl_warm_up(WarmUpPart part, const GlProcLoader& proc);

}  // namespace mv::gfx
