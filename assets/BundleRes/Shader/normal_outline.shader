// The outline's second step, a full-screen pass over the normals image (_MainTex): outline strength
// in every channel where the normal or the distance changes across _Width pixels by more than the
// threshold. _Edge in [0, 1] is that threshold (0 outlines every change, 1 only the sharpest); a
// width of 0 draws nothing. Pixels no outlined object covered (alpha 0: the camera's background, whose
// alpha is 0) count as facing the camera at the far plane, so silhouettes get a line on any ground.
Shader "Shader Graphs/NormalOutline" Queue=Overlay
Property _MainTex texture black
Property _Edge float 0
Property _Width float 0
Property _DepthSensitivity float 12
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
in vec2 v_uv;
out vec4 fragColor;
// The view normal (xyz) and distance (w) under an offset in pixels.
vec4 Sample(vec2 offset) {
  vec4 s = texture(_MainTex, v_uv + offset * _MainTex_TexelSize.xy);
  if (s.a < 0.5) return vec4(0.0, 0.0, -1.0, 1.0);
  vec2 xy = s.rg * 2.0 - 1.0;
  return vec4(xy, -sqrt(max(1.0 - dot(xy, xy), 0.0)), s.b);
}
float Difference(vec4 a, vec4 b) {
  float normal = 1.0 - clamp(dot(a.xyz, b.xyz), 0.0, 1.0);
  float depth = abs(a.w - b.w) * _DepthSensitivity;
  return max(normal, depth);
}
void main() {
  if (_Width <= 0.0) {
    fragColor = vec4(0.0);
    return;
  }
  float w = _Width;
  vec4 c = Sample(vec2(0.0));
  // Roberts-style cross plus the axes: enough to catch thin lines in every direction.
  float d = 0.0;
  d = max(d, Difference(Sample(vec2(w, w) * 0.5), Sample(vec2(-w, -w) * 0.5)));
  d = max(d, Difference(Sample(vec2(w, -w) * 0.5), Sample(vec2(-w, w) * 0.5)));
  d = max(d, Difference(c, Sample(vec2(w, 0.0))));
  d = max(d, Difference(c, Sample(vec2(0.0, w))));
  float threshold = clamp(_Edge, 0.0, 1.0) * 0.9;
  float strength = smoothstep(threshold, threshold + 0.1, d);
  fragColor = vec4(strength);
}
