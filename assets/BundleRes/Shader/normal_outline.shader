// The outline, one full-screen pass over the outlined objects' normals (_MainTex, the second colour
// target of the opaques: view normal xy in red and green, the log view distance in 14 bits of blue and
// alpha, and alpha's top two bits 0 where no outlined object drew, else 1 + the line the surface takes:
// 0 none, 1 light (_LightLine), 2 full), blended over the camera colour. A texel takes the line where the
// normal or the distance jumps toward a neighbour _Width texels away and it is the nearer side of the
// jump (at equal distance: the left or lower side), so a line is _Width texels wide and sits on the
// object in front: a silhouette on its object, a crease on one side. _Edge in [0, 1] is the threshold
// (0 outlines every change, 1 only the sharpest); a width of 0 draws nothing. Uncovered texels count as
// facing the camera at the far plane, so silhouettes get a line on any ground; surfaces that take no line
// (grass) are left out of the comparison, so no line runs round them.
Shader "Shader Graphs/NormalOutline" Queue=Overlay
Property _MainTex texture black
Property _Edge float 0
Property _Width float 0
Property _OutlineColor color 0.12 0.09 0.14 1
Property _LightLine float 0.6
Property _DepthSensitivity float 40
Property _DepthLogRange float 5.81
Pass "Outline" Cull=Off ZWrite=Off ZTest=Always Blend=Alpha
#vertex
out vec2 v_uv;
void main() {
  v_uv = in_UV;
  gl_Position = vec4(in_Position.xy, 0.0, 1.0);
}
#fragment
uniform sampler2D _MainTex;
uniform float _Edge;
uniform float _Width;
uniform vec4 _OutlineColor;
uniform float _DepthSensitivity;
uniform float _DepthLogRange;  // ln(far / near) of the distance encoding: distance steps become relative
uniform float _LightLine;
in vec2 v_uv;
out vec4 fragColor;
// The view normal (xyz), the distance (w) and the line (0 uncovered, else 1 + the line) of a texel.
vec4 Decode(vec4 s, out float code) {
  float a = floor(s.a * 255.0 + 0.5);
  code = floor(a / 64.0);
  if (code < 0.5) return vec4(0.0, 0.0, -1.0, 1.0);
  float depth = (floor(s.b * 255.0 + 0.5) * 64.0 + (a - code * 64.0)) / 16383.0;
  vec2 xy = s.rg * 2.0 - 1.0;
  return vec4(xy, -sqrt(max(1.0 - dot(xy, xy), 0.0)), depth);
}
// How far apart two view normals are: 0 alike, 1 at right angles or more.
float NormalStep(vec4 a, vec4 b) {
  return 1.0 - clamp(dot(a.xyz, b.xyz), 0.0, 1.0);
}
void main() {
  ivec2 size = textureSize(_MainTex, 0);
  ivec2 at = ivec2(floor(v_uv * vec2(size)));
  float code;
  vec4 c = Decode(texelFetch(_MainTex, at, 0), code);
  float receive = code > 2.5 ? 1.0 : code > 1.5 ? _LightLine : 0.0;
  if (_Width <= 0.0 || receive <= 0.0) {
    fragColor = vec4(0.0);
    return;
  }
  int w = max(int(_Width + 0.5), 1);
  ivec2 offsets[4] = ivec2[4](ivec2(w, 0), ivec2(0, w), ivec2(-w, 0), ivec2(0, -w));
  vec4 n[4];
  bool compared[4];
  float d = 0.0;
  for (int i = 0; i < 4; ++i) {
    ivec2 p = at + offsets[i];
    float other = 0.0;
    n[i] = Decode(texelFetch(_MainTex, clamp(p, ivec2(0), size - 1), 0), other);
    // Surfaces that take no line, and what lies past the edge of the view, are left out: no line runs
    // round them.
    compared[i] = !(any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, size)) || (other > 0.5 && other < 1.5));
    // A crease belongs to the nearer side; at equal distance to the one the neighbour is right of or above.
    float farther = n[i].w - c.w;
    if (compared[i] && (farther > 0.0 || (farther == 0.0 && i < 2))) d = max(d, NormalStep(c, n[i]));
  }
  // A jump in distance: how much nearer this texel is than its two neighbours along an axis (a plane seen
  // at a slant has none), in relative terms; only the nearer side of a jump takes it.
  for (int axis = 0; axis < 2; ++axis)
    if (compared[axis] && compared[axis + 2])
      d = max(d, ((n[axis].w + n[axis + 2].w) * 0.5 - c.w) * _DepthLogRange * _DepthSensitivity);
  float threshold = clamp(_Edge, 0.0, 1.0) * 0.9;
  float strength = smoothstep(threshold, threshold + 0.1, d) * receive * _OutlineColor.a;
  fragColor = vec4(_OutlineColor.rgb, strength);
}
