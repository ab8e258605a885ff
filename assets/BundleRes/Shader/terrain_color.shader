// Props rooted in the ground (tree trunks, rocks, shrubs, hazards): toon-lit vertex colours whose foot
// fades into the ground's own look, read from _TerrainColorTex (the ground seen from above) under the
// same point; its normals go to the outline. The terrain colour pass looks this shader up by name;
// without it the capture is not made.
Shader "Shader Graphs/TerrainColor" Queue=Geometry
Property _BaseColor color 1 1 1 1
Property _ShadeColor color 0.75 0.72 0.95 1
Property _BlendHeight float 0.25
Property _BlendStrength float 0.9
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
out vec4 v_color;
out float v_height;
void main() {
  vec4 world = SF_MATRIX_M * vec4(in_Position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(SF_MATRIX_M) * in_Normal;
  v_color = in_Color;
  v_height = world.y - SF_MATRIX_M[3].y;  // above the object's foot
  gl_Position = sf_MatrixVP * world;
}
#fragment
uniform vec4 _BaseColor;
uniform vec4 _ShadeColor;
uniform float _BlendHeight;
uniform float _BlendStrength;
uniform sampler2D _TerrainColorTex;
uniform vec4 _TerrainColorRect;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in float v_height;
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
  vec3 n = normalize(v_normal);
  vec3 sun = SunColor();
  vec3 albedo = v_color.rgb * _BaseColor.rgb;
  float ndl = dot(n, SunDirection());
  float band = smoothstep(-0.02, 0.08, ndl) * 0.65 + smoothstep(0.42, 0.5, ndl) * 0.35;
  vec3 ambient = sun * mix(vec3(0.3, 0.29, 0.4), vec3(0.5, 0.54, 0.62), n.y * 0.5 + 0.5) + sf_AmbientColor.rgb;
  vec3 lit = albedo * (ambient * _ShadeColor.rgb + sun * band * 0.62);
  float rim = smoothstep(0.62, 0.86, 1.0 - max(dot(n, normalize(CameraPosition() - v_world)), 0.0));
  lit += sun * rim * 0.12;
  vec4 ground = GroundColor(v_world);
  float blend = _BlendStrength * ground.a * (1.0 - smoothstep(0.0, max(_BlendHeight, 0.001), v_height));
  lit = mix(lit, ground.rgb, blend);
  fragColor = vec4(lit, 1.0);
  outlineNormals = OutlineNormals(n, v_world, 2.0);
}
Pass "DepthOnly" LightMode=DepthOnly Cull=Back Blend=Zero,One
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
