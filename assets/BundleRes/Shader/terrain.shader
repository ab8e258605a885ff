// The island: vertex colours (sand, grass, rock) broken up by a world-space noise texture and banded toon
// light; its normals go to the outline (second output). Its forward pass is also what the terrain colour
// capture draws from above, so _TerrainColorTex holds exactly this look for the shaders that blend into
// the ground.
Shader "Game/Terrain" Queue=Geometry
Property _NoiseTex texture gray
Property _NoiseScale float 0.12
Property _NoiseStrength float 0.22
Property _BaseColor color 1 1 1 1
Property _ShadeColor color 0.72 0.72 0.95 1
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
Pass "Forward" LightMode=UniversalForward Cull=Back Outputs=2
#vertex
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
void main() {
  vec4 world = SF_MATRIX_M * vec4(in_Position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(SF_MATRIX_M) * in_Normal;
  v_color = in_Color;
  gl_Position = sf_MatrixVP * world;
}
#fragment
uniform sampler2D _NoiseTex;
uniform float _NoiseScale;
uniform float _NoiseStrength;
uniform vec4 _BaseColor;
uniform vec4 _ShadeColor;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 outlineNormals;
void main() {
  vec3 n = normalize(v_normal);
  vec3 sun = SunColor();
  float noise = texture(_NoiseTex, v_world.xz * _NoiseScale).r * 0.6
              + texture(_NoiseTex, v_world.xz * _NoiseScale * 3.1 + 0.37).r * 0.4;
  vec3 albedo = v_color.rgb * _BaseColor.rgb * (1.0 + (noise - 0.5) * 2.0 * _NoiseStrength);
  float ndl = dot(n, SunDirection());
  float band = smoothstep(0.0, 0.12, ndl) * 0.55 + smoothstep(0.5, 0.6, ndl) * 0.45;
  vec3 ambient = sun * mix(vec3(0.3, 0.29, 0.4), vec3(0.5, 0.54, 0.62), n.y * 0.5 + 0.5) + sf_AmbientColor.rgb;
  vec3 lit = albedo * (ambient * _ShadeColor.rgb + sun * band * 0.62);
  fragColor = vec4(lit, 1.0);
  outlineNormals = OutlineNormals(n, v_world, 2.0);
}
Pass "DepthOnly" LightMode=DepthOnly Cull=Back Blend=Zero,One
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
