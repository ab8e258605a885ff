// Pixelation, a full-screen pass over the camera colour (_MainTex): the screen is cut into square
// blocks of _PixelExt target pixels from the bottom-left corner, and each block takes the colour at
// its centre.
Shader "Shader Graphs/Pixel" Queue=Overlay
Property _MainTex texture black
Property _PixelExt float 10
Pass "Pixel" Cull=Off ZWrite=Off ZTest=Always
#vertex
out vec2 v_uv;
void main() {
  v_uv = in_UV;
  gl_Position = vec4(in_Position.xy, 0.0, 1.0);
}
#fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _PixelExt;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  float block = max(floor(_PixelExt + 0.5), 1.0);
  vec2 size = _MainTex_TexelSize.zw;
  vec2 cell = floor(v_uv * size / block);
  // The centre texel of the block (clamped at the screen's far edges, where blocks are cut short).
  vec2 texel = min(cell * block + floor(block * 0.5), size - 1.0);
  fragColor = texture(_MainTex, (texel + 0.5) / size);
}
