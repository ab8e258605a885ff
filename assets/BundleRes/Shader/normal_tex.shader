// The outline's first step: every outlined object drawn with its view-space normal's x and y in red and
// green (n × 0.5 + 0.5; the z of a visible normal follows from them), its view distance on a log scale
// from _DepthNear to _DepthFar in blue (the same relative precision near and far), and alpha 1 for
// "covered", so the edge pass finds creases and silhouettes.
Shader "Shader Graphs/NormalTex" Queue=Geometry
Property _DepthNear float 0.3
Property _DepthFar float 100
Pass "Normals" LightMode=SRPDefaultUnlit Cull=Back
#vertex
out vec3 v_viewNormal;
out float v_viewDepth;
void main() {
  vec4 world = SF_MATRIX_M * vec4(in_Position, 1.0);
  vec4 view = sf_MatrixV * world;
  v_viewNormal = mat3(sf_MatrixV) * (mat3(SF_MATRIX_M) * in_Normal);
  v_viewDepth = view.z;
  gl_Position = sf_MatrixP * view;
}
#fragment
uniform float _DepthNear;
uniform float _DepthFar;
in vec3 v_viewNormal;
in float v_viewDepth;
out vec4 fragColor;
void main() {
  vec3 n = normalize(v_viewNormal);
  float depth = log(max(v_viewDepth, _DepthNear) / _DepthNear) / log(_DepthFar / _DepthNear);
  fragColor = vec4(n.xy * 0.5 + 0.5, clamp(depth, 0.0, 1.0), 1.0);
}
