// The outline's second step, a full-screen pass over the normals image (_MainTex): outline strength
// in every channel where the normal or the relative distance changes across _Width pixels by more than
// the threshold. _Edge in [0, 1] is that threshold (0 outlines every change, 1 only the sharpest); a
// width of 0 draws nothing. Pixels no outlined object covered (alpha 0: the camera's background, whose
// alpha is 0) count as facing the camera at the far plane, so silhouettes get a line on any ground.
Shader "Shader Graphs/NormalOutline" Queue=Overlay
Property _MainTex texture black
Property _Edge float 0
Property _Width float 0
Property _DepthSensitivity float 4
Property _DepthLogRange float 5.81
Pass "Outline" Cull=Off ZWrite=Off ZTest=Always
#vertex
out vec2 v_uv;
void main() {
  v_uv = in_UV;
  gl_Position = vec4(in_Position.xy, 0.0, 1.0);
}
#fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Edge;
uniform float _Width;
uniform float _DepthSensitivity;
uniform float _DepthLogRange;  // ln(far / near) of the normals pass: distance steps become relative
in vec2 v_uv;
out vec4 fragColor;
// The view normal (xyz) and distance (w) under an offset in pixels.
vec4 Sample(vec2 offset) {
  vec4 s = texture(_MainTex, v_uv + offset * _MainTex_TexelSize.xy);
  if (s.a < 0.5) return vec4(0.0, 0.0, -1.0, 1.0);
  vec2 xy = s.rg * 2.0 - 1.0;
  return vec4(xy, -sqrt(max(1.0 - dot(xy, xy), 0.0)), s.b);
}
// How far apart two view normals are: 0 alike, 1 at right angles or more.
float NormalStep(vec4 a, vec4 b) {
  return 1.0 - clamp(dot(a.xyz, b.xyz), 0.0, 1.0);
}
// A jump in distance: the second difference across a pixel (a plane seen at a slant has none), in
// relative terms.
float DepthStep(vec4 before, vec4 centre, vec4 after) {
  return abs(before.w + after.w - 2.0 * centre.w) * _DepthLogRange * _DepthSensitivity;
}
void main() {
  if (_Width <= 0.0) {
    fragColor = vec4(0.0);
    return;
  }
  // Neighbours half the width away on each side, so a line is _Width pixels wide across its edge.
  float h = _Width * 0.5;
  vec4 c = Sample(vec2(0.0));
  vec4 left = Sample(vec2(-h, 0.0)), right = Sample(vec2(h, 0.0));
  vec4 down = Sample(vec2(0.0, -h)), up = Sample(vec2(0.0, h));
  float d = max(max(NormalStep(c, left), NormalStep(c, right)), max(NormalStep(c, down), NormalStep(c, up)));
  d = max(d, max(DepthStep(left, c, right), DepthStep(down, c, up)));
  float threshold = clamp(_Edge, 0.0, 1.0) * 0.9;
  float strength = smoothstep(threshold, threshold + 0.1, d);
  fragColor = vec4(strength);
}
