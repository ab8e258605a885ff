// Effects (pulses, stars, hearts, sparkles): unlit texture × colour × vertex colour, blended over the
// scene without writing depth, both faces shown.
Shader "Game/Effect" Queue=Transparent
Property _MainTex texture white
Property _BaseColor color 1 1 1 1
Pass "Forward" LightMode=UniversalForward Cull=Off ZWrite=Off Blend=Alpha
#vertex
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = in_UV;
  v_color = in_Color;
  gl_Position = SF_OBJECT_TO_CLIP(in_Position);
}
#fragment
uniform sampler2D _MainTex;
uniform vec4 _BaseColor;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * _BaseColor * v_color; }
