// Pixelation, a full-screen pass over the camera colour (_MainTex): the screen is cut into square
// blocks from the bottom-left corner, and each block takes the colour at its centre. _PixelExt is the
// block's side on the 1080 x 1920 reference screen; other sizes scale it by their shorter side against
// the reference's (_PixelReference, 1080 pixels), rounded to whole pixels and at least 1, so the picture
// keeps the same coarseness at any resolution.
Shader "Shader Graphs/Pixel" Queue=Overlay
Property _MainTex texture black
Property _PixelExt float 10
Property _PixelReference float 1080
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
uniform float _PixelReference;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 size = _MainTex_TexelSize.zw;
  float scale = min(size.x, size.y) / max(_PixelReference, 1.0);
  float block = max(floor(_PixelExt * scale + 0.5), 1.0);
  vec2 cell = floor(v_uv * size / block);
  // The centre texel of the block (clamped at the screen's far edges, where blocks are cut short).
  vec2 texel = min(cell * block + floor(block * 0.5), size - 1.0);
  fragColor = texture(_MainTex, (texel + 0.5) / size);
}
