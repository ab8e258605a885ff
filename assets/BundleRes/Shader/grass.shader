// Grass blades, drawn instanced. Each blade's _BaseColor (random per blade) varies the field's own
// greens a little rather than painting the blade outright; the root takes the colour of the ground under
// it from _TerrainColorTex, so blades grow out of the terrain without a seam, and the tip (uv.y = 1) sways in
// the wind. The blade model has its root at uv.y = 0. Blades rooted below _MinHeight are not drawn.
// Blades take no outline but keep their place in it (second output), so none runs round them.
Shader "Game/Grass" Queue=Geometry
Property _BaseColor color 1 1 1 1
Property _RootColor color 0.4 0.64 0.28 1
Property _TipColor color 0.62 0.86 0.4 1
Property _ColorVariation float 0.25
Property _MinHeight float -1000
Property _WindStrength float 0.12
Property _WindSpeed float 1.6
Property _WindScale float 0.35
Property _TerrainBlend float 0.85
Instanced _BaseColor
#common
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
Pass "Forward" LightMode=UniversalForward Cull=Off Outputs=2
#vertex
uniform float _WindStrength;
uniform float _WindSpeed;
uniform float _WindScale;
uniform float _MinHeight;
out vec4 v_variation;
out float v_height;
out vec3 v_normal;
out vec3 v_world;
void main() {
  mat4 m = SF_MATRIX_M;
  vec4 world = m * vec4(in_Position, 1.0);
  vec3 root = m[3].xyz;
  // Blades rooted below the lowest height (under water, on the beach) fold away.
  if (root.y < _MinHeight) world.xyz = root;
  // The tip moves most; the sway travels across the field as a slow wave.
  float phase = dot(root.xz, vec2(0.8, 0.6)) * _WindScale + sf_Time.y * _WindSpeed;
  float bend = in_UV.y * in_UV.y * _WindStrength * length(m[1].xyz);
  world.xz += vec2(sin(phase), 0.6 * sin(phase * 0.7 + 1.3)) * bend;
  v_variation = _BaseColor;
  v_height = in_UV.y;
  v_normal = normalize(mat3(m) * in_Normal);
  v_world = world.xyz;
  gl_Position = sf_MatrixVP * world;
}
#fragment
uniform vec4 _RootColor;
uniform vec4 _TipColor;
uniform float _ColorVariation;
uniform float _TerrainBlend;
uniform sampler2D _TerrainColorTex;
uniform vec4 _TerrainColorRect;
in vec4 v_variation;
in float v_height;
in vec3 v_normal;
in vec3 v_world;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 outlineNormals;
// The ground as seen from above (_TerrainColorTex over the rectangle _TerrainColorRect: x, z of its
// corner and 1 / its size); transparent black off the map.
vec4 GroundColor(vec3 worldPosition) {
  vec2 uv = (worldPosition.xz - _TerrainColorRect.xy) * _TerrainColorRect.zw;
  if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) return vec4(0.0);
  return texture(_TerrainColorTex, uv);
}
void main() {
  vec3 sun = SunColor();
  vec3 tint = mix(vec3(1.0), 0.7 + 0.6 * v_variation.rgb, _ColorVariation);
  vec3 blade = mix(_RootColor.rgb, _TipColor.rgb, smoothstep(0.0, 1.0, v_height)) * tint;
  // Grass is lit mostly from above: brighter toward the tip, a little sun on the side that faces it.
  float ndl = abs(dot(normalize(v_normal), SunDirection()));
  vec3 lit = blade * sun * (0.72 + 0.3 * v_height + 0.12 * ndl);
  vec4 ground = GroundColor(v_world);
  float blend = _TerrainBlend * ground.a * (1.0 - smoothstep(0.0, 0.55, v_height));
  fragColor = vec4(mix(lit, ground.rgb, blend), 1.0);
  outlineNormals = OutlineNormals(v_normal, v_world, 0.0);
}
