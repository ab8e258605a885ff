// The shader file format: passes with tags and state, properties, and line-numbered errors.
#include <gtest/gtest.h>

#include "engine/render/shader.h"
#include "tests/support/log_capture.h"

namespace {

using namespace engine;

const char* const kOutline = R"(// outline helper
Shader "Shader Graphs/NormalOutline" Queue=Transparent+5
Property _Edge float 0.5
Property _Steps int 3
Property _Tint color 1 0.5 0 1
Property _MainTex texture gray
Instanced _UVData _Extra
#common
uniform float _Edge;
Pass "Normals" LightMode=DepthOnly Cull=Front ZWrite=Off ZTest=Always Blend=Alpha Outputs=2
#vertex
void main() { gl_Position = vec4(in_Position, 1.0); }
#fragment
out vec4 c;
void main() { c = vec4(_Edge); }
Pass "Plain"
#common
float Helper() { return 1.0; }
#fragment
out vec4 c;
void main() { c = vec4(Helper()); }
#vertex
void main() { gl_Position = vec4(0.0); }
)";

TEST(ShaderParserTest, ReadsPassesTagsStateAndProperties) {
  auto shader = Shader::Parse(kOutline, "outline.shader");
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->name(), "Shader Graphs/NormalOutline");
  EXPECT_EQ(shader->sourceName(), "outline.shader");
  EXPECT_EQ(shader->renderQueue(), 3005);
  ASSERT_EQ(shader->passCount(), 2);
  const ShaderPass& normals = shader->pass(0);
  EXPECT_EQ(normals.name, "Normals");
  EXPECT_EQ(normals.lightMode, "DepthOnly");
  EXPECT_EQ(normals.state.cull, CullMode::Front);
  EXPECT_FALSE(normals.state.zWrite);
  EXPECT_EQ(normals.state.zTest, CompareFunction::Always);
  EXPECT_TRUE(normals.state.blend);
  EXPECT_EQ(normals.state.blendSrc, BlendFactor::SrcAlpha);
  EXPECT_EQ(normals.state.blendDst, BlendFactor::OneMinusSrcAlpha);
  EXPECT_EQ(normals.colorOutputs, 2);
  // Defaults of the second pass, and stage order within a pass is free.
  const ShaderPass& plain = shader->pass(1);
  EXPECT_EQ(plain.lightMode, "SRPDefaultUnlit");
  EXPECT_EQ(plain.state, RenderState{});
  EXPECT_EQ(plain.colorOutputs, 1);
  EXPECT_EQ(shader->FindPass("Plain"), 1);
  EXPECT_EQ(shader->FindPassByLightMode("DepthOnly"), 0);
  EXPECT_EQ(shader->FindPassByLightMode("UniversalForward"), -1);
  // Shared and per-pass common code come first, each marked with its file line.
  EXPECT_EQ(normals.vertexSource.rfind("#line 9\nuniform float _Edge;\n#line 12\n", 0), 0u)
      << normals.vertexSource;
  EXPECT_NE(plain.fragmentSource.find("#line 18\nfloat Helper()"), std::string::npos);
  EXPECT_NE(plain.fragmentSource.find("#line 20\nout vec4 c;"), std::string::npos);

  ASSERT_EQ(shader->properties().size(), 4u);
  const ShaderPropertyInfo* edge = shader->FindProperty(PropertyToID("_Edge"));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(std::get<float>(edge->defaultValue), 0.5f);
  EXPECT_EQ(std::get<int>(shader->FindProperty(PropertyToID("_Steps"))->defaultValue), 3);
  EXPECT_EQ(std::get<Vector4>(shader->FindProperty(PropertyToID("_Tint"))->defaultValue),
            (Vector4{1, 0.5f, 0, 1}));
  EXPECT_EQ(shader->FindProperty(PropertyToID("_MainTex"))->defaultTexture, DefaultTexture::Gray);
  EXPECT_EQ(shader->instancedProperties(), (std::vector<std::string>{"_UVData", "_Extra"}));
}

TEST(ShaderParserTest, ErrorsNameTheLineAndGiveNoShader) {
  const std::string pass = "Pass \"P\"\n#vertex\nvoid main() {}\n#fragment\nvoid main() {}\n";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"Pass \"P\"\n", "s.shader:1: expected 'Shader \"Name\"' as the first statement"},
      {"", "s.shader:1: expected 'Shader \"Name\"'"},
      {"Shader\n" + pass, "s.shader:1: Shader needs a quoted name"},
      {"Shader \"A\n", "s.shader:1: unterminated quoted name"},
      {"Shader \"A\" Queue=Geometry+x\n" + pass, "s.shader:1: bad render queue 'Geometry+x'"},
      {"Shader \"A\" Tags=1\n" + pass, "s.shader:1: unknown shader setting 'Tags=1'"},
      {"Shader \"A\"\nProperty _X float abc\n" + pass, "s.shader:2: 'abc' is not a number"},
      {"Shader \"A\"\nProperty _X colour 1 1 1 1\n" + pass, "s.shader:2: unknown property type 'colour'"},
      {"Shader \"A\"\nProperty 9X float 1\n" + pass, "s.shader:2: '9X' is not a property name"},
      {"Shader \"A\"\nProperty _T texture pink\n" + pass, "s.shader:2: unknown default texture 'pink'"},
      {"Shader \"A\"\nProperty _C color 1 1\n" + pass,
       "s.shader:2: color property takes four default values"},
      {"Shader \"A\"\nInstanced a b c d e f g h\n" + pass, "s.shader:2: at most 7 instanced properties"},
      {"Shader \"A\"\nInstanced _A _A\n" + pass, "s.shader:2: '_A' is already instanced"},
      {"Shader \"A\"\nvoid main() {}\n" + pass, "s.shader:2: unknown statement 'void'"},
      {"Shader \"A\"\n#vertex\n", "s.shader:2: #vertex outside a Pass"},
      {"Shader \"A\"\nPass \"P\" Cul=Back\n", "s.shader:2: unknown pass setting 'Cul'"},
      {"Shader \"A\"\nPass \"P\" Cull=Sideways\n",
       "s.shader:2: Cull must be Back, Front or Off, not 'Sideways'"},
      {"Shader \"A\"\nPass \"P\" ZWrite=Yes\n", "s.shader:2: ZWrite must be On or Off"},
      {"Shader \"A\"\nPass \"P\" ZTest=Lequal\n", "s.shader:2: unknown ZTest 'Lequal'"},
      {"Shader \"A\"\nPass \"P\" Blend=One,Dst\n", "s.shader:2: Blend must be Off, Alpha"},
      {"Shader \"A\"\nPass \"P\" Cull=Off Cull=Back\n", "s.shader:2: pass setting 'Cull' given twice"},
      {"Shader \"A\"\nPass \"P\" Outputs=3\n", "s.shader:2: Outputs must be 1 … 2, not '3'"},
      {"Shader \"A\"\nPass \"P\" Cull\n", "s.shader:2: pass setting 'Cull' is not Key=Value"},
      {"Shader \"A\"\nPass \"P\"\nvec4 x;\n",
       "s.shader:3: GLSL code must follow a #common, #vertex or #fragment"},
      {"Shader \"A\"\nPass \"P\"\n#vertex\nvoid main() {}\n",
       "s.shader:2: pass 'P' has no #fragment section"},
      {"Shader \"A\"\nPass \"Q\"\n#fragment\nvoid main() {}\n" + pass,
       "s.shader:2: pass 'Q' has no #vertex section"},
      {"Shader \"A\"\n" + pass + "#vertex\n", "s.shader:7: second #vertex section in pass 'P'"},
      {"Shader \"A\"\nShader \"B\"\n" + pass, "s.shader:2: a file holds one Shader"},
      {"Shader \"A\"\n\n// nothing\n", "s.shader:4: shader 'A' has no Pass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sftest::LogCapture log;
    std::string error;
    EXPECT_EQ(Shader::Parse(c.text, "s.shader", &error), nullptr);
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
}

TEST(ShaderRegistryTest, FindsRegisteredShadersByName) {
  auto shader = Shader::Parse(kOutline, "outline.shader");
  ASSERT_NE(shader, nullptr);
  // Parsing alone does not register a shader. This also relies on no earlier test leaving the name
  // registered.
  EXPECT_EQ(Shader::Find("Shader Graphs/NormalOutline"), nullptr);
  Shader::Register(shader);
  EXPECT_EQ(Shader::Find("Shader Graphs/NormalOutline"), shader);
  // The registry is static, so the name is removed again to keep the shader from showing up in
  // other tests. The local pointer still holds the shader, so the null below comes from the
  // registry and not from its destruction.
  Shader::Unregister("Shader Graphs/NormalOutline");
  EXPECT_EQ(Shader::Find("Shader Graphs/NormalOutline"), nullptr);
}

TEST(ShaderPropertyTest, IdsAreStablePerNameAndNamesComeBack) {
  int a = Shader::PropertyToID("_NormalLineTex");
  // Ids start above zero, which leaves zero and negative numbers free to mean no property.
  EXPECT_GT(a, 0);
  EXPECT_EQ(Shader::PropertyToID("_NormalLineTex"), a);
  EXPECT_NE(Shader::PropertyToID("_TerrainColorTex"), a);
  EXPECT_EQ(PropertyName(a), "_NormalLineTex");
  // An id that was never handed out gives an empty name and does not index outside the table.
  EXPECT_EQ(PropertyName(-3), "");
}

}  // namespace
