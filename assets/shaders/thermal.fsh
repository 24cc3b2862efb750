#version 330 core
// A heat camera: brightness becomes a palette from cold blue through red to white-hot,
// the area around the mouse runs hotter, and a slow shimmer moves through it.
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform sampler2D gm_BaseTexture;
uniform float time;
uniform vec2 mouse_pos;
uniform vec2 resolution;
out vec4 out_Colour;

vec3 palette(float t) {
  t = clamp(t, 0.0, 1.0);
  vec3 c0 = vec3(0.0, 0.0, 0.25), c1 = vec3(0.3, 0.0, 0.7), c2 = vec3(0.9, 0.1, 0.3),
       c3 = vec3(1.0, 0.6, 0.0), c4 = vec3(1.0, 1.0, 0.8);
  if (t < 0.25) return mix(c0, c1, t / 0.25);
  if (t < 0.5) return mix(c1, c2, (t - 0.25) / 0.25);
  if (t < 0.75) return mix(c2, c3, (t - 0.5) / 0.25);
  return mix(c3, c4, (t - 0.75) / 0.25);
}

void main() {
  vec4 base = v_vColour * texture(gm_BaseTexture, v_vTexcoord);
  vec2 p = v_vTexcoord * resolution;
  float heat = dot(base.rgb, vec3(0.299, 0.587, 0.114));
  heat += 0.35 * exp(-distance(p, mouse_pos) / 180.0);
  heat += 0.05 * sin(time * 3.0 + p.y * 0.04 + p.x * 0.01);
  out_Colour = vec4(palette(heat), base.a);
}
