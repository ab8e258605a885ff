Shader "Seed/TwoPass" Queue=Transparent+1
Property _MainTex texture white
Property _Tint color 1 1 1 1
Instanced _UVData
#common
uniform vec4 _Tint;
Pass "Depth" LightMode=DepthOnly Cull=Front ZWrite=On ZTest=LEqual Blend=Off
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 c;
void main() { c = _Tint; }
Pass "Forward" LightMode=UniversalForward Blend=SrcAlpha,OneMinusSrcAlpha
#common
float f() { return 1.0; }
#vertex
void main() { gl_Position = vec4(0.0); }
#fragment
out vec4 c;
void main() { c = vec4(f()); }
