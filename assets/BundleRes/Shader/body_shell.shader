// The snake's body-node shells, drawn instanced: the shell's own vertex colours as a glossy toon bead,
// a warm inside, a gold top edge and a bright rim light; its normals go to the outline. _BaseColor
// tints every shell of a body alike; _Tint recolours each instance by its alpha, so bodies of different
// colours (the rivals) share one draw.
Shader "Game/BodyShell" Queue=Geometry
Property _BaseColor color 1 1 1 1
Property _InsideColor color 1 0.97 0.88 1
Property _RimColor color 0.99 0.84 0.32 1
Property _ShadeColor color 0.7 0.72 0.95 1
Property _Smoothness float 0.8
Property _RimStrength float 0.5
Property _Tint vector 1 1 1 0
Instanced _Tint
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
out vec3 v_local;
out vec3 v_localNormal;
out vec4 v_color;
out vec4 v_tint;
void main() {
  vec4 world = SF_MATRIX_M * vec4(in_Position, 1.0);
  v_tint = _Tint;
  v_world = world.xyz;
  v_normal = mat3(SF_MATRIX_M) * in_Normal;
  v_local = in_Position;
  v_localNormal = in_Normal;
  v_color = in_Color;
  gl_Position = sf_MatrixVP * world;
}
#fragment
uniform vec4 _BaseColor;
uniform vec4 _InsideColor;
uniform vec4 _RimColor;
uniform vec4 _ShadeColor;
uniform float _Smoothness;
uniform float _RimStrength;
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec3 v_localNormal;
in vec4 v_color;
in vec4 v_tint;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 outlineNormals;
void main() {
  vec3 n = normalize(v_normal);
  vec3 v = normalize(CameraPosition() - v_world);
  vec3 l = SunDirection();
  vec3 sun = SunColor();
  // The shell's colours, a warm inside (its normals face the cup's axis or up) so the picture stands
  // out, and a gold band along the top edge, where the rim sits on the full model.
  vec3 albedo = v_color.rgb * _BaseColor.rgb;
  // A rival's colour (its alpha the strength) takes the bead's hue and keeps its light and dark.
  albedo = mix(albedo, v_tint.rgb * (0.3 + 1.2 * dot(albedo, vec3(0.299, 0.587, 0.114))), v_tint.a);
  float inside = step(dot(v_localNormal.xz, v_local.xz), 0.0) * (1.0 - step(0.9, -v_localNormal.y));
  albedo = mix(albedo, albedo * _InsideColor.rgb, inside);
  albedo = mix(albedo, _RimColor.rgb, smoothstep(-0.095, -0.07, v_local.y));
  float ndl = dot(n, l);
  float band = smoothstep(-0.02, 0.08, ndl) * 0.65 + smoothstep(0.42, 0.5, ndl) * 0.35;
  vec3 ambient = sun * mix(vec3(0.3, 0.29, 0.4), vec3(0.5, 0.54, 0.62), n.y * 0.5 + 0.5) + sf_AmbientColor.rgb;
  vec3 lit = albedo * (ambient * _ShadeColor.rgb + sun * band * 0.62);
  float rim = smoothstep(0.6, 0.85, 1.0 - max(dot(n, v), 0.0));
  lit += sun * rim * _RimStrength * 0.45;
  float highlight = pow(max(dot(n, normalize(l + v)), 0.0), exp2(3.0 + 6.0 * _Smoothness));
  lit += sun * smoothstep(0.5, 0.56, highlight) * _Smoothness * 0.45;
  fragColor = vec4(lit, 1.0);
  outlineNormals = OutlineNormals(n, v_world, 2.0);
}
Pass "DepthOnly" LightMode=DepthOnly Cull=Back Blend=Zero,One
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
