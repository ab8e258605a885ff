// Effects (pulses, stars, hearts, sparkles): unlit texture × colour × vertex colour, blended over the
// scene without writing depth, both faces shown. _BaseColor may come per instance (the rivals' blob
// shadows, each as strong as its head stands low, share one draw).
Shader "Game/Effect" Queue=Transparent
Property _MainTex texture white
Property _BaseColor color 1 1 1 1
Instanced _BaseColor
Pass "Forward" LightMode=UniversalForward Cull=Off ZWrite=Off Blend=Alpha
#vertex
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = in_UV;
  v_color = in_Color * _BaseColor;
  gl_Position = SF_OBJECT_TO_CLIP(in_Position);
}
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * v_color; }
