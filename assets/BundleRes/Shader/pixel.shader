// Pixelation's upscale, the frame's final copy: the camera colour (_MainTex) holds one texel per block
// of _PixelBlock × _PixelBlock screen pixels, counted from the viewport's bottom-left corner, and every
// screen pixel takes its block's texel unfiltered, so the blocks keep hard edges at any screen size.
// _PixelExt is the block's side on the 1080 x 1920 reference screen (the render feature works out
// _PixelBlock from it for the viewport's size). The screen is opaque.
Shader "Shader Graphs/Pixel" Queue=Overlay
Property _MainTex texture black
Property _PixelExt float 10
Property _PixelBlock float 1
Pass "Pixel" Cull=Off ZWrite=Off ZTest=Always
#vertex
out vec2 v_uv;
void main() {
  v_uv = in_UV;
  gl_Position = vec4(in_Position.xy, 0.0, 1.0);
}
#fragment
uniform sampler2D _MainTex;
uniform float _PixelBlock;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  ivec2 size = textureSize(_MainTex, 0);
  ivec2 texel = ivec2(floor(v_uv * sf_ScreenParams.xy / max(_PixelBlock, 1.0)));
  fragColor = vec4(texelFetch(_MainTex, clamp(texel, ivec2(0), size - 1), 0).rgb, 1.0);
}
