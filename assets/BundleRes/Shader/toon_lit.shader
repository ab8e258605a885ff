// The game's stylised lit surface: two soft bands of sunlight over a cool shade, ambient taken from the
// sun's colour, a rim light and a small highlight sized by _Smoothness; its normals go to the outline.
// _SkinColor recolours a surface (a rival's head) by its alpha; it may come per instance, so rivals' heads
// of different colours share one draw. The snake head flashes through _MainColor,
// _Smoothness and _Alpha: _MainColor tints the surface and,
// with _Alpha above 0, glows over it (the head rests at alpha -0.16, no glow). _Fade below 1 leaves out
// pixels in an ordered pattern, so a crown over the snake turns see-through (its depth alike).
Shader "Game/ToonLit" Queue=Geometry
Property _MainTex texture white
Property _BaseColor color 1 1 1 1
Property _MainColor color 1 1 1 1
Property _SkinColor color 1 1 1 0
Property _Smoothness float 0.5
Property _Alpha float -0.16
Property _ShadeColor color 0.78 0.74 0.95 1
Property _RimStrength float 0.35
Property _Fade float 1
Instanced _SkinColor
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
vec3 CameraPosition() {
  return sf_WorldSpaceCameraPos.xyz;
}
// The outline's normals, the second output: the view normal's x and y, the view distance on a log scale
// from 0.3 to 100 in 14 bits (blue, then the low six bits of alpha), and in alpha's top two bits the line
// the surface takes: 0 none (the clear), then line + 1 for line 0 (none), 1 (light) or 2 (full).
vec4 OutlineNormals(vec3 worldNormal, vec3 worldPosition, float line) {
  vec3 n = normalize(mat3(sf_MatrixV) * worldNormal);
  float distance = (sf_MatrixV * vec4(worldPosition, 1.0)).z;
  float depth = clamp(log(max(distance, 0.3) / 0.3) / log(100.0 / 0.3), 0.0, 1.0) * 16383.0;
  float high = floor(depth / 64.0);
  return vec4(n.xy * 0.5 + 0.5, high / 255.0, ((line + 1.0) * 64.0 + floor(depth - high * 64.0)) / 255.0);
}
Pass "Forward" LightMode=UniversalForward Cull=Back Outputs=2
#vertex
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_skin;
void main() {
  vec4 world = SF_MATRIX_M * vec4(in_Position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(SF_MATRIX_M) * in_Normal;
  v_uv = in_UV;
  v_color = in_Color;
  v_skin = _SkinColor;
  gl_Position = sf_MatrixVP * world;
}
#fragment
uniform sampler2D _MainTex;
uniform vec4 _BaseColor;
uniform vec4 _MainColor;
uniform float _Smoothness;
uniform float _Alpha;
uniform vec4 _ShadeColor;
uniform float _RimStrength;
uniform float _Fade;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_skin;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 outlineNormals;
void main() {
  if (_Fade < 1.0 && OrderedThreshold(gl_FragCoord.xy) > _Fade) discard;
  vec3 n = normalize(v_normal);
  vec3 v = normalize(CameraPosition() - v_world);
  vec3 l = SunDirection();
  vec3 sun = SunColor();
  vec3 albedo = texture(_MainTex, v_uv).rgb * v_color.rgb * _BaseColor.rgb;
  // A skin colour (its alpha the strength) takes the surface's hue and keeps its light and dark.
  albedo = mix(albedo, v_skin.rgb * (0.3 + 1.2 * dot(albedo, vec3(0.299, 0.587, 0.114))), v_skin.a);
  albedo *= _MainColor.rgb;

  float ndl = dot(n, l);
  float band = smoothstep(-0.02, 0.08, ndl) * 0.65 + smoothstep(0.42, 0.5, ndl) * 0.35;
  vec3 ambient = sun * mix(vec3(0.3, 0.29, 0.4), vec3(0.5, 0.54, 0.62), n.y * 0.5 + 0.5) + sf_AmbientColor.rgb;
  vec3 lit = albedo * (ambient * _ShadeColor.rgb + sun * band * 0.62);

  float facing = max(dot(n, v), 0.0);
  float rim = smoothstep(0.62, 0.86, 1.0 - facing) * (0.35 + 0.65 * band);
  lit += sun * rim * _RimStrength * 0.5;
  float s = clamp(_Smoothness, 0.0, 1.0);
  float highlight = pow(max(dot(n, normalize(l + v)), 0.0), exp2(3.0 + 6.0 * s));
  lit += sun * smoothstep(0.55, 0.6, highlight) * s * band * 0.3;

  // The flash glow.
  lit = mix(lit, _MainColor.rgb * (0.55 + 0.45 * band), clamp(_Alpha, 0.0, 1.0) * 0.7);
  fragColor = vec4(lit, 1.0);
  outlineNormals = OutlineNormals(n, v_world, 2.0);
}
// Depth for the pre-passes; also what marks the surface for the outline's normals pass. Colour stays.
Pass "DepthOnly" LightMode=DepthOnly Cull=Back Blend=Zero,One
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
uniform float _Fade;
out vec4 fragColor;
void main() {
  if (_Fade < 1.0 && OrderedThreshold(gl_FragCoord.xy) > _Fade) discard;
  fragColor = vec4(0.0);
}
