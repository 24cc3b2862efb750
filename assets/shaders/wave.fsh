#version 330 core
// A horizontal ripple that runs down the picture: every row is shifted sideways by a sine
// of its height and of time. wave_amount sets how many ripples, wave_distortion how weak
// they are (the shift is 1 / wave_distortion of the width at most), wave_speed how fast
// they move.
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform sampler2D gm_BaseTexture;
uniform float time;
uniform vec2 mouse_pos;
uniform vec2 resolution;
uniform float wave_amount;
uniform float wave_distortion;
uniform float wave_speed;
out vec4 out_Colour;
void main() {
  vec2 uv = v_vTexcoord;
  if (abs(wave_distortion) > 0.001)
    uv.x += sin(uv.y * wave_amount + time * wave_speed) / wave_distortion;
  out_Colour = v_vColour * texture(gm_BaseTexture, uv);
}
