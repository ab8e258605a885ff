// The snake's body-node shells, drawn instanced: the shell's own vertex colours as a glossy toon bead,
// a darker band just under the rim, a bright rim light and a warm floor inside the cup. _BaseColor
// tints every shell of a body alike.
Shader "Game/BodyShell" Queue=Geometry
Property _BaseColor color 1 1 1 1
Property _FloorColor color 1 0.95 0.7 1
Property _ShadeColor color 0.7 0.72 0.95 1
Property _Smoothness float 0.8
Property _RimStrength float 0.5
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
Pass "Forward" LightMode=UniversalForward Cull=Back
#vertex
out vec3 v_world;
out vec3 v_normal;
out vec3 v_local;
out vec4 v_color;
void main() {
  vec4 world = SF_MATRIX_M * vec4(in_Position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(SF_MATRIX_M) * in_Normal;
  v_local = in_Position;
  v_color = in_Color;
  gl_Position = sf_MatrixVP * world;
}
#fragment
uniform vec4 _BaseColor;
uniform vec4 _FloorColor;
uniform vec4 _ShadeColor;
uniform float _Smoothness;
uniform float _RimStrength;
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec4 v_color;
out vec4 fragColor;
void main() {
  vec3 n = normalize(v_normal);
  vec3 v = normalize(CameraPosition() - v_world);
  vec3 l = SunDirection();
  vec3 sun = SunColor();
  // Lighter toward the cup's floor, a darker ring just under the rim.
  float depth = clamp(-v_local.y / 0.35, 0.0, 1.0);
  vec3 albedo = v_color.rgb * _BaseColor.rgb;
  albedo = mix(albedo, albedo * _FloorColor.rgb * 1.1, smoothstep(0.8, 1.0, depth) * 0.5);
  albedo *= 1.0 - 0.18 * smoothstep(0.08, 0.14, depth) * (1.0 - smoothstep(0.2, 0.26, depth));

  float ndl = dot(n, l);
  float band = smoothstep(-0.02, 0.08, ndl) * 0.65 + smoothstep(0.42, 0.5, ndl) * 0.35;
  vec3 ambient = sun * mix(vec3(0.36, 0.34, 0.46), vec3(0.58, 0.62, 0.72), n.y * 0.5 + 0.5) + sf_AmbientColor.rgb;
  vec3 lit = albedo * (ambient * _ShadeColor.rgb + sun * band * 0.72);
  float rim = smoothstep(0.6, 0.85, 1.0 - max(dot(n, v), 0.0));
  lit += sun * rim * _RimStrength * 0.45;
  float highlight = pow(max(dot(n, normalize(l + v)), 0.0), exp2(3.0 + 6.0 * _Smoothness));
  lit += sun * smoothstep(0.5, 0.56, highlight) * _Smoothness * 0.45;
  fragColor = vec4(lit, 1.0);
}
Pass "DepthOnly" LightMode=DepthOnly Cull=Back Blend=Zero,One
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
