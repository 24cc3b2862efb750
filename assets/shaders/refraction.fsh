#version 330 core
// A lens: inside the rectangle at u_texturePos.xy of size u_textureRes, the normal map
// bends where the view is sampled by u_texturePos.z, and the diffuse texture tints the
// glass lightly.
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform sampler2D gm_BaseTexture;
uniform sampler2D s_normalMap;
uniform sampler2D s_diffuseTex;
uniform vec2 u_resolution;
uniform vec2 u_textureRes;
uniform vec3 u_texturePos;
out vec4 out_Colour;
void main() {
  vec2 p = v_vTexcoord * u_resolution;
  vec2 lens = (p - u_texturePos.xy) / max(u_textureRes, vec2(1.0));
  vec2 n = texture(s_normalMap, lens).rg * 2.0 - 1.0;
  vec4 base = texture(gm_BaseTexture, v_vTexcoord + n * u_texturePos.z);
  vec4 tint = texture(s_diffuseTex, lens);
  base.rgb = mix(base.rgb, base.rgb * tint.rgb, 0.35 * tint.a);
  out_Colour = v_vColour * base;
}
