// Tree leaves, drawn instanced: one card per crown triangle, lit on both faces with the crown's
// greens. Each leaf's colour shifts a little with a hash of its position (the leaves carry no
// per-instance vectors), and the cards flutter gently. The cards draw after the other opaque surfaces
// and leave the outline's normals as they are, so the outline follows the crown underneath them rather
// than every card. _Fade below 1 draws only that share of their pixels, as the crown under them does.
Shader "Game/Leaf" Queue=AlphaTest+10
Property _BaseColor color 0.42 0.7 0.28 1
Property _ShadeColor color 0.18 0.36 0.22 1
Property _ColorVariation float 0.25
Property _Flutter float 0.03
Property _Fade float 1
#common
// See-through by screen door: a _Fade of f draws f of the pixels, in a 4 x 4 ordered pattern.
float OrderedThreshold(vec2 pixel) {
  vec2 lo = mod(floor(pixel), 2.0), hi = mod(floor(pixel * 0.5), 2.0);
  float a = 2.0 * abs(lo.x - lo.y) + lo.y, b = 2.0 * abs(hi.x - hi.y) + hi.y;
  return (4.0 * a + b + 0.5) / 16.0;
}
// The scene's main light; a scene without one gets a built-in sun from the upper left.
bool HasSun() {
  return dot(sf_MainLightColor.rgb, sf_MainLightColor.rgb) > 1e-6;
}
vec3 SunDirection() {
  return HasSun() ? normalize(sf_MainLightDirection.xyz) : normalize(vec3(-0.45, 0.8, -0.4));
}
vec3 SunColor() {
  return HasSun() ? sf_MainLightColor.rgb : vec3(1.0, 0.97, 0.9);
}
Pass "Forward" LightMode=UniversalForward Cull=Off
#vertex
uniform float _Flutter;
out vec3 v_normal;
out vec4 v_color;
out float v_hash;
void main() {
  mat4 m = SF_MATRIX_M;
  vec3 base = m[3].xyz;
  float hash = fract(sin(dot(base, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
  vec4 world = m * vec4(in_Position, 1.0);
  world.y += sin(sf_Time.y * 2.3 + hash * 6.2831) * _Flutter * in_Position.z * 4.0;
  v_normal = mat3(m) * in_Normal;
  v_color = in_Color;
  v_hash = hash;
  gl_Position = sf_MatrixVP * world;
}
#fragment
uniform vec4 _BaseColor;
uniform vec4 _ShadeColor;
uniform float _ColorVariation;
uniform float _Fade;
in vec3 v_normal;
in vec4 v_color;
in float v_hash;
out vec4 fragColor;
void main() {
  if (_Fade < 1.0 && OrderedThreshold(gl_FragCoord.xy) > _Fade) discard;
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 sun = SunColor();
  vec3 albedo = _BaseColor.rgb * v_color.rgb * (1.0 - _ColorVariation * 0.5 + _ColorVariation * v_hash);
  float ndl = dot(n, SunDirection());
  float band = smoothstep(-0.25, 0.1, ndl) * 0.6 + smoothstep(0.35, 0.5, ndl) * 0.4;
  vec3 shade = mix(_ShadeColor.rgb, vec3(1.0), 0.25);
  vec3 lit = albedo * sun * mix(shade * 0.75, vec3(1.05), band);
  fragColor = vec4(lit, 1.0);
}
