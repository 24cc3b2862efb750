#pragma once
// The sources of the renderer's own programs. The renderer links them; the start-up
// warm-up (gfx/gl/gl_warm_up.h) compiles the very same text, since the driver's shader
// cache keeps compiled code under the program's exact source.
#include <cstring>

namespace mv::gfx {

/// Whether the renderer stores the application surface (and what is copied onto the window
/// like it) in the window's order, BGRA with an unused depth buffer: on Mesa's software
/// renderer, where it can read such a texture back in its own order (OpenGL 4.5, or
/// GL_ARB_get_texture_sub_image). The warm-up draws the first frame into a target made so.
inline bool window_order_targets(const char* renderer, int version, bool has_get_texture_sub_image) {
  return renderer && std::strncmp(renderer, "llvmpipe", 8) == 0 && (version >= 45 || has_get_texture_sub_image);
}

inline constexpr const char* kVertex = R"(#version 330 core
in vec2 in_Position;
in vec2 in_TextureCoord;
in vec4 in_Colour;
uniform mat4 u_matrix;
out vec2 v_vTexcoord;
out vec4 v_vColour;
void main() {
  gl_Position = u_matrix * vec4(in_Position, 0.0, 1.0);
  v_vTexcoord = in_TextureCoord;
  v_vColour = in_Colour;
}
)";

// The built-in programs: textured or flat, and each with its colour weighted by its alpha
// for subtractive blending. They are kept this plain (no branches) because Mesa's
// software renderer draws such programs much faster.
inline constexpr const char* kFragments[4] = {
    R"(#version 330 core
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform sampler2D gm_BaseTexture;
out vec4 out_Colour;
void main() { out_Colour = v_vColour * texture(gm_BaseTexture, v_vTexcoord); }
)",
    R"(#version 330 core
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform sampler2D gm_BaseTexture;
out vec4 out_Colour;
void main() {
  vec4 c = v_vColour * texture(gm_BaseTexture, v_vTexcoord);
  out_Colour = vec4(c.rgb * c.a, c.a);
}
)",
    R"(#version 330 core
in vec4 v_vColour;
out vec4 out_Colour;
void main() { out_Colour = v_vColour; }
)",
    R"(#version 330 core
in vec4 v_vColour;
out vec4 out_Colour;
void main() { out_Colour = vec4(v_vColour.rgb * v_vColour.a, v_vColour.a); }
)"};

// Shows the canvas scaled in the window: a rectangle given in clip space, sampled at level
// zero with its coordinates interpolated without perspective. Its positions, their order and
// this sampling are those of the driver's own scaled blit (its positions are pixel / size
// * 2 - 1, in a fan from the top left), so the window shows the same bytes as through
// glBlitFramebuffer; unlike the blit's, this program's compiled code is kept in the shader
// cache, which spares a launch after the first 80 to 100 ms of compiling on Mesa's
// software renderer.
inline constexpr const char* kPresentVertex = R"(#version 330 core
in vec2 in_Position;
in vec2 in_TextureCoord;
noperspective out vec2 v_vTexcoord;
void main() {
  gl_Position = vec4(in_Position, 0.0, 1.0);
  v_vTexcoord = in_TextureCoord;
}
)";
inline constexpr const char* kPresentFragment = R"(#version 330 core
noperspective in vec2 v_vTexcoord;
uniform sampler2D gm_BaseTexture;
out vec4 out_Colour;
void main() { out_Colour = textureLod(gm_BaseTexture, v_vTexcoord, 0.0); }
)";

}  // namespace mv::gfx
