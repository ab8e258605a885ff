// Food pictures, drawn instanced: each instance shows its own cell of the 10 x 10 food atlas through its
// _UVData (scale u, scale v, offset u, offset v), on a quad turned to face the camera. The instances
// carry position and scale only, so the facing is done here, in view space. The pictures draw after the
// outlined surfaces and leave the outline's normals as they are: a bead's outline runs on round the
// picture in its cup.
Shader "Game/Food" Queue=AlphaTest
Property _MainTex texture white
Property _BaseColor color 1 1 1 1
Property _Cutoff float 0.5
Property _UVData vector 1 1 0 0
Instanced _UVData
Pass "Forward" LightMode=UniversalForward Cull=Off
#vertex
out vec2 v_uv;
out float v_light;
void main() {
  mat4 m = SF_MATRIX_M;
  vec4 center = sf_MatrixV * vec4(m[3].xyz, 1.0);
  vec2 size = vec2(length(m[0].xyz), length(m[1].xyz));
  // A slight lean back toward the light keeps the top of the picture a touch brighter.
  v_light = 0.92 + 0.1 * in_UV.y;
  vec4 view = center + vec4(in_Position.xy * size, 0.0, 0.0);
  v_uv = in_UV * _UVData.xy + _UVData.zw;
  gl_Position = sf_MatrixP * view;
}
#fragment
uniform sampler2D _MainTex;
uniform vec4 _BaseColor;
uniform float _Cutoff;
in vec2 v_uv;
in float v_light;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, v_uv) * _BaseColor;
  if (c.a < _Cutoff) discard;
  fragColor = vec4(c.rgb * v_light, 1.0);
}
