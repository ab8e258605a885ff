// Food pictures, drawn instanced: each instance shows its own cell of the 10 x 10 food atlas through its
// _UVData (scale u, scale v, offset u, offset v), on a quad turned to face the camera. The instances
// carry position and scale only, so the facing is done here, in view space. The pictures take no outline
// but shape it: they hide the lines of what lies behind them.
Shader "Game/Food" Queue=AlphaTest
Property _MainTex texture white
Property _BaseColor color 1 1 1 1
Property _Cutoff float 0.5
Property _UVData vector 1 1 0 0
Instanced _UVData
#common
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
out vec2 v_uv;
out float v_light;
out vec3 v_world;
void main() {
  mat4 m = SF_MATRIX_M;
  vec4 center = sf_MatrixV * vec4(m[3].xyz, 1.0);
  vec2 size = vec2(length(m[0].xyz), length(m[1].xyz));
  // A slight lean back toward the light keeps the top of the picture a touch brighter.
  v_light = 0.92 + 0.1 * in_UV.y;
  vec4 view = center + vec4(in_Position.xy * size, 0.0, 0.0);
  v_uv = in_UV * _UVData.xy + _UVData.zw;
  v_world = m[3].xyz + transpose(mat3(sf_MatrixV)) * vec3(in_Position.xy * size, 0.0);
  gl_Position = sf_MatrixP * view;
}
#fragment
uniform sampler2D _MainTex;
uniform vec4 _BaseColor;
uniform float _Cutoff;
in vec2 v_uv;
in float v_light;
in vec3 v_world;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 outlineNormals;
void main() {
  vec4 c = texture(_MainTex, v_uv) * _BaseColor;
  if (c.a < _Cutoff) discard;
  fragColor = vec4(c.rgb * v_light, 1.0);
  outlineNormals = OutlineNormals(vec3(0.0, 0.0, -1.0), v_world, 0.0);
}
