// Props rooted in the ground (tree trunks, rocks, shrubs): toon-lit vertex colours whose foot fades into
// the ground's own look, read from _TerrainColorTex at the same screen point. The terrain colour pass
// looks this shader up by name; without it the capture is not made.
Shader "Shader Graphs/TerrainColor" Queue=Geometry
Property _BaseColor color 1 1 1 1
Property _ShadeColor color 0.75 0.72 0.95 1
Property _BlendHeight float 0.25
Property _BlendStrength float 0.9
Property _OutlineColor color 0.12 0.09 0.14 1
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
uniform vec4 _OutlineColor;
uniform sampler2D _TerrainColorTex;
uniform sampler2D _NormalLineTex;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in float v_height;
out vec4 fragColor;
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
  vec2 screen = gl_FragCoord.xy * sf_ScreenParams.zw;
  vec4 ground = texture(_TerrainColorTex, screen);
  float blend = _BlendStrength * ground.a * (1.0 - smoothstep(0.0, max(_BlendHeight, 0.001), v_height));
  lit = mix(lit, ground.rgb, blend);
  float edge = texture(_NormalLineTex, screen).r;
  lit = mix(lit, _OutlineColor.rgb, clamp(edge, 0.0, 1.0) * _OutlineColor.a);
  fragColor = vec4(lit, 1.0);
}
Pass "DepthOnly" LightMode=DepthOnly Cull=Back Blend=Zero,One
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
