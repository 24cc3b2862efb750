#version 330 core
// The engine's vertex layout: position in room (or surface) pixels, texture coordinates
// on the bound texture, and the vertex colour with alpha.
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
