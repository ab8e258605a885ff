// Water slices: a transparent surface with rolling waves, a deep-to-shallow tint by view angle, moving
// sparkles from the water normal texture and a bright band where the ground shows close under it
// (read from _TerrainColorTex, which holds the ground as seen from above).
Shader "Game/Water" Queue=Transparent
Property _DeepColor color 0.1 0.42 0.62 0.9
Property _ShallowColor color 0.32 0.8 0.86 0.55
Property _FoamColor color 0.92 0.98 1 1
Property _WaveHeight float 0.06
Property _WaveSpeed float 1.2
Property _WaveLength float 3.5
Property _SparkleStrength float 0.6
Property _NormalTex texture bump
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
Pass "Forward" LightMode=UniversalForward Cull=Back ZWrite=Off Blend=Alpha
#vertex
uniform float _WaveHeight;
uniform float _WaveSpeed;
uniform float _WaveLength;
out vec3 v_world;
out vec3 v_normal;
out float v_crest;
void main() {
  vec4 world = SF_MATRIX_M * vec4(in_Position, 1.0);
  float k = 6.2831 / max(_WaveLength, 0.01);
  float t = sf_Time.y * _WaveSpeed;
  float a = k * (world.x * 0.8 + world.z * 0.6) + t;
  float b = k * 1.7 * (world.x * -0.4 + world.z * 0.9) + t * 1.3;
  world.y += _WaveHeight * (sin(a) + 0.5 * sin(b));
  // Slope of the two waves, for the lighting.
  float dx = _WaveHeight * k * (cos(a) * 0.8 + 0.5 * 1.7 * cos(b) * -0.4);
  float dz = _WaveHeight * k * (cos(a) * 0.6 + 0.5 * 1.7 * cos(b) * 0.9);
  v_normal = normalize(vec3(-dx, 1.0, -dz));
  v_crest = 0.5 + 0.5 * sin(a);
  v_world = world.xyz;
  gl_Position = sf_MatrixVP * world;
}
#fragment
uniform vec4 _DeepColor;
uniform vec4 _ShallowColor;
uniform vec4 _FoamColor;
uniform float _SparkleStrength;
uniform sampler2D _NormalTex;
uniform sampler2D _TerrainColorTex;
uniform vec4 _TerrainColorRect;
in vec3 v_world;
in vec3 v_normal;
in float v_crest;
out vec4 fragColor;
// The ground as seen from above (_TerrainColorTex over the rectangle _TerrainColorRect: x, z of its
// corner and 1 / its size); transparent black off the map.
vec4 GroundColor(vec3 worldPosition) {
  vec2 uv = (worldPosition.xz - _TerrainColorRect.xy) * _TerrainColorRect.zw;
  if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) return vec4(0.0);
  return texture(_TerrainColorTex, uv);
}
void main() {
  vec3 sun = SunColor();
  vec3 v = normalize(CameraPosition() - v_world);
  // Two scrolling samples of the normal texture ripple the surface.
  vec2 uv = v_world.xz * 0.18;
  vec3 n1 = texture(_NormalTex, uv + vec2(sf_Time.y * 0.03, sf_Time.y * 0.02)).xyz * 2.0 - 1.0;
  vec3 n2 = texture(_NormalTex, uv * 1.7 - vec2(sf_Time.y * 0.025, -sf_Time.y * 0.035)).xyz * 2.0 - 1.0;
  vec3 ripple = n1 + n2;
  vec3 n = normalize(v_normal + vec3(ripple.x, 0.0, ripple.y) * 0.25);

  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
  vec4 water = mix(_ShallowColor, _DeepColor, clamp(0.35 + fresnel * 0.9, 0.0, 1.0));
  water.rgb *= 0.9 + 0.15 * v_crest;
  // Small toon sparkles where two ripple layers crest together (a stylised glint: the sun sits behind
  // the camera in most views, where a true reflection never shows), plus the true glint where it does.
  float crest = (n1.x + n2.y) * 0.5;
  float glint = pow(max(dot(n, normalize(SunDirection() + v)), 0.0), 60.0);
  float sparkle = max(smoothstep(0.25, 0.29, crest), smoothstep(0.35, 0.4, glint)) * _SparkleStrength;
  water.rgb += sun * sparkle;
  water.a = max(water.a, sparkle);

  // Shallow water over sand: the captured ground shows bright; a foam edge where it is brightest.
  vec4 ground = GroundColor(v_world);
  float shallow = ground.a * smoothstep(0.45, 0.75, dot(ground.rgb, vec3(0.3, 0.5, 0.2)));
  water.rgb = mix(water.rgb, _ShallowColor.rgb * 1.15, shallow * 0.5);
  water.a *= 1.0 - shallow * 0.35;
  float foam = shallow * smoothstep(0.55, 0.7, v_crest + 0.25 * ripple.x);
  water = mix(water, vec4(_FoamColor.rgb * sun, 1.0), foam * 0.7);
  fragColor = water;
}
