// The start-up warm-up: the renderer's programs and the first frames' drawing states, met
// once on a context of their own (see gl_warm_up.h). Each state is set as the renderer sets
// it (gl_backend.cpp), since the driver keys its compiled code on all of it: the programs'
// sources and attribute bindings, the vertex layout, the blend factors, the filtering and
// wrapping, the formats, and whether each side of a texture is a power of two.
#include "gfx/gl/gl_warm_up.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/backend.h"
#include "gfx/gl/gl_programs.h"
#include "platform/window.h"

namespace mv::gfx {
namespace {

#define MV_WARM_UP_GL(X)                                                   \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                 \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                   \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                       \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                       \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                             \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                           \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                     \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                             \
  X(PFNGLBLENDEQUATIONPROC, BlendEquation)                                 \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                         \
  X(PFNGLBUFFERDATAPROC, BufferData)                                       \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                 \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)               \
  X(PFNGLCLEARPROC, Clear)                                                 \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                       \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                 \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                 \
  X(PFNGLCREATESHADERPROC, CreateShader)                                   \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                 \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                       \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                 \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                     \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                   \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                               \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                       \
  X(PFNGLDISABLEPROC, Disable)                                             \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                       \
  X(PFNGLENABLEPROC, Enable)                                               \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)             \
  X(PFNGLFINISHPROC, Finish)                                               \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)             \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                   \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                       \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                             \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                           \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                     \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                             \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                     \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                   \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                     \
  X(PFNGLGETSTRINGPROC, GetString)                                         \
  X(PFNGLGETSTRINGIPROC, GetStringi)                                       \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                       \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                     \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                     \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                     \
  X(PFNGLSCISSORPROC, Scissor)                                             \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                   \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                       \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                 \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                         \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                           \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                       \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                     \
  X(PFNGLVIEWPORTPROC, Viewport)

struct Gl {
#define MV_FIELD(type, name) type name = nullptr;
  MV_WARM_UP_GL(MV_FIELD)
#undef MV_FIELD

  bool load(const GlProcLoader& proc) {
    bool ok = true;
#define MV_LOAD(type, name)                                  \
  name = reinterpret_cast<type>(proc("gl" #name));           \
  ok = ok && name != nullptr;
    MV_WARM_UP_GL(MV_LOAD)
#undef MV_LOAD
    return ok;
  }
};

// A side of a few texels that is a power of two exactly when `n` is: the driver's code for
// a texture depends on that, not on its size.
int side_like(int n) { return (n & (n - 1)) == 0 ? 4 : 3; }

class WarmUp {
 public:
  explicit WarmUp(const Gl& gl) : gl_(gl) {}
  ~WarmUp() {
    for (GLuint p : programs_) gl_.DeleteProgram(p);
    for (GLuint f : fbos_) gl_.DeleteFramebuffers(1, &f);
    for (GLuint t : textures_) gl_.DeleteTextures(1, &t);
    for (GLuint r : renderbuffers_) gl_.DeleteRenderbuffers(1, &r);
    if (vbo_) gl_.DeleteBuffers(1, &vbo_);
    if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  }
  WarmUp(const WarmUp&) = delete;
  WarmUp& operator=(const WarmUp&) = delete;

  bool run(WarmUpPart part) {
    // The renderer's set-up: one vertex array of its vertex layout.
    gl_.GenVertexArrays(1, &vao_);
    gl_.BindVertexArray(vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, 64 * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    for (GLuint i = 0; i < 3; ++i) gl_.EnableVertexAttribArray(i);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    GLuint canvas_fbo = 0;
    const GLuint canvas = texture(side_like(kCanvasWidth), side_like(kCanvasHeight), &canvas_fbo);
    if (!canvas) return false;
    const GLuint textured = link(kVertex, kFragments[0]);
    const GLuint own = texture(3, 3, nullptr);
    if (!textured || !own) return false;
    if (part == WarmUpPart::draw) {
      // The first logo is drawn into the application surface, stored as the renderer
      // stores it (where that is the canvas's format, this is the same state as the
      // other part's last).
      GLuint surface_fbo = canvas_fbo;
      if (window_order() && !texture(side_like(kCanvasWidth), side_like(kCanvasHeight), &surface_fbo, true))
        return false;
      draw_blended(textured, own, surface_fbo);
    } else {
      for (int i = 1; i < 4; ++i)
        if (!link(kVertex, kFragments[i])) return false;
      const GLuint present = link(kPresentVertex, kPresentFragment);
      if (!present) return false;
      show(present, canvas);
      // The frames after the first in a window draw into the canvas's format.
      draw_blended(textured, own, canvas_fbo);
    }
    gl_.Finish();
    return true;
  }

 private:
  GLuint link(const char* vs, const char* fs) {
    const GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    GLuint p = 0;
    if (v && f) {
      p = gl_.CreateProgram();
      gl_.AttachShader(p, v);
      gl_.AttachShader(p, f);
      gl_.BindAttribLocation(p, 0, "in_Position");
      gl_.BindAttribLocation(p, 1, "in_TextureCoord");
      gl_.BindAttribLocation(p, 2, "in_Colour");
      gl_.LinkProgram(p);
      GLint ok = 0;
      gl_.GetProgramiv(p, GL_LINK_STATUS, &ok);
      if (ok) {
        programs_.push_back(p);
        gl_.UseProgram(p);
        if (GLint at = gl_.GetUniformLocation(p, "gm_BaseTexture"); at >= 0) gl_.Uniform1i(at, 0);
      } else {
        gl_.DeleteProgram(p);
        p = 0;
      }
    }
    if (v) gl_.DeleteShader(v);
    if (f) gl_.DeleteShader(f);
    return p;
  }

  GLuint compile(GLenum kind, const char* src) {
    const GLuint s = gl_.CreateShader(kind);
    gl_.ShaderSource(s, 1, &src, nullptr);
    gl_.CompileShader(s);
    GLint ok = 0;
    gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    gl_.DeleteShader(s);
    return 0;
  }

  // As the renderer decides it (gl_programs.h).
  bool window_order() const {
    const char* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
    GLint major = 0, minor = 0, n = 0;
    gl_.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl_.GetIntegerv(GL_MINOR_VERSION, &minor);
    gl_.GetIntegerv(GL_NUM_EXTENSIONS, &n);
    bool sub_image = false;
    for (GLint i = 0; i < n && !sub_image; ++i) {
      const char* e = reinterpret_cast<const char*>(gl_.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
      sub_image = e && std::strcmp(e, "GL_ARB_get_texture_sub_image") == 0;
    }
    return window_order_targets(renderer, major * 10 + minor, sub_image);
  }

  // A texture as the renderer makes one: linear, clamped, RGBA (stored in the window's
  // order with an unused depth buffer beside it, for `window_order`); a render target gets
  // a framebuffer and starts cleared. 0 where the framebuffer is incomplete.
  GLuint texture(int w, int h, GLuint* fbo, bool window_order = false) {
    GLuint t = 0;
    gl_.GenTextures(1, &t);
    textures_.push_back(t);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, t);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    uint8_t texels[4 * 4 * 4];
    for (size_t i = 0; i < sizeof texels; ++i) texels[i] = i % 4 == 3 ? 128 : 200;
    if (window_order) gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    else gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, fbo ? nullptr : texels);
    if (!fbo) return t;
    gl_.GenFramebuffers(1, fbo);
    fbos_.push_back(*fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, *fbo);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t, 0);
    if (window_order) {
      GLuint depth = 0;
      gl_.GenRenderbuffers(1, &depth);
      renderbuffers_.push_back(depth);
      gl_.BindRenderbuffer(GL_RENDERBUFFER, depth);
      gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
      gl_.BindRenderbuffer(GL_RENDERBUFFER, 0);
      gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    const bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
      gl_.Disable(GL_SCISSOR_TEST);
      gl_.ClearColor(0, 0, 0, 0);
      gl_.Clear(GL_COLOR_BUFFER_BIT);
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok ? t : 0;
  }

  // Triangles given in clip space, through the identity for the view's matrix.
  void draw(const Vertex* v, int n) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, n * sizeof(Vertex), v);
    gl_.DrawArrays(GL_TRIANGLES, 0, n);
  }

  // A picture blended onto a target under normal blending (translucent texels), within
  // the view's scissor.
  void draw_blended(GLuint program, GLuint picture, GLuint fbo) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl_.Viewport(0, 0, 3, 3);
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(0, 0, 3, 3);
    gl_.UseProgram(program);
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gl_.UniformMatrix4fv(gl_.GetUniformLocation(program, "u_matrix"), 1, GL_FALSE, identity);
    gl_.BlendEquation(GL_FUNC_ADD);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.Enable(GL_BLEND);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, picture);
    const Vertex v[3] = {{-1, -1, 0, 0, 0xc0ffffffu}, {1, -1, 1, 0, 0xc0ffffffu}, {-1, 1, 0, 1, 0xc0ffffffu}};
    draw(v, 3);
  }

  // The canvas shown scaled in the window: unblended, outside any scissor, with the bars'
  // clear before it.
  void show(GLuint program, GLuint canvas) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    gl_.UseProgram(program);
    gl_.Viewport(0, 0, 4, 4);
    gl_.Disable(GL_BLEND);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, canvas);
    const Vertex v[3] = {{-1, 1, 0, 0, 0xffffffffu}, {1, 1, 1, 0, 0xffffffffu}, {1, -1, 1, 1, 0xffffffffu}};
    draw(v, 3);
  }

  const Gl& gl_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<GLuint> programs_, textures_, fbos_, renderbuffers_;
};

}  // namespace

bool gl_warm_up(WarmUpPart part, const GlProcLoader& proc) {
  Gl gl;
  if (!proc || !gl.load(proc)) return false;
  return WarmUp(gl).run(part);
}

}  // namespace mv::gfx
