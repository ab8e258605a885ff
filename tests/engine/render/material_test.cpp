// Materials, property blocks, globals, and material files.
#include <gtest/gtest.h>

#include "engine/render/material_file.h"
#include "tests/support/log_capture.h"

namespace {

using namespace engine;

// The pass bodies are empty because these tests only look at the parsed header and property
// defaults and draw nothing. Each call parses a new shader, so materials from separate calls do
// not share one.
std::shared_ptr<Shader> TintShader() {
  return Shader::Parse(R"(Shader "Test/Tint" Queue=AlphaTest
Property _Alpha float -0.16
Property _BaseColor color 1 1 1 1
Pass "P"
#vertex
void main() {}
#fragment
void main() {}
)");
}

TEST(MaterialTest, ValuesFallBackToShaderDefaultsAndCopiesAreIndependent) {
  Material material(TintShader());
  EXPECT_EQ(material.name, "Test/Tint");
  // The queue comes from the shader's header until SetRenderQueue gives the material its own.
  EXPECT_EQ(material.renderQueue(), RenderQueue::AlphaTest);
  EXPECT_FLOAT_EQ(material.GetFloat("_Alpha"), -0.16f);
  EXPECT_EQ(material.GetColor("_BaseColor"), Color::white());
  EXPECT_TRUE(material.HasProperty("_Alpha"));
  EXPECT_FALSE(material.HasProperty("_Other"));

  // The id and the name reach the same property; the test mixes both forms to hold them together.
  int id = Shader::PropertyToID("_Alpha");
  material.SetFloat(id, 0.5f);
  // Set before the copy is made, so the copy must carry 3100 and the float 0.5 with it.
  material.SetRenderQueue(3100);
  Material copy(material);
  copy.SetFloat("_Alpha", 1.0f);
  // The original has no colour of its own here. Writing one on the copy must not reach the
  // original, nor the default that both read from the shared shader.
  copy.SetColor("_BaseColor", Color::red());
  EXPECT_FLOAT_EQ(material.GetFloat("_Alpha"), 0.5f);
  EXPECT_EQ(material.GetColor("_BaseColor"), Color::white());
  EXPECT_FLOAT_EQ(copy.GetFloat(id), 1.0f);
  EXPECT_EQ(copy.renderQueue(), 3100);
  EXPECT_EQ(copy.shader(), material.shader());
  // Clearing removes the material's own 0.5, and the shader default of -0.16 shows through again.
  material.ClearProperty(id);
  EXPECT_FLOAT_EQ(material.GetFloat(id), -0.16f);
}

TEST(MaterialTest, TypedGettersGiveNeutralValuesForMissingOrOtherTypes) {
  MaterialPropertyBlock block;
  EXPECT_TRUE(block.isEmpty());
  block.SetInt("_Count", 3);
  block.SetVector("_V", {1, 2, 3, 4});
  block.SetVectorArray("_UVData", {{0.1f, 0.1f, 0, 0.9f}, {0.1f, 0.1f, 0.2f, 0.9f}});
  EXPECT_FLOAT_EQ(block.GetFloat("_Count"), 3.0f);  // an int reads as a float
  EXPECT_EQ(block.GetInt("_Count"), 3);
  // A vector is not narrowed to its first component: asking for a float gives 0, the same as for a
  // missing property.
  EXPECT_FLOAT_EQ(block.GetFloat("_V"), 0.0f);
  // Missing values read as identity or null, so a caller can't tell an unset matrix from one set
  // to identity.
  EXPECT_EQ(block.GetMatrix("_Missing"), Matrix4x4::identity());
  EXPECT_EQ(block.GetTexture("_Missing"), nullptr);
  ASSERT_EQ(block.GetVectorArray("_UVData").size(), 2u);
  EXPECT_FLOAT_EQ(block.GetVectorArray("_UVData")[1].z, 0.2f);
  // The name exists but holds vectors, and these are not flattened into eight floats.
  EXPECT_TRUE(block.GetFloatArray("_UVData").empty());
  block.Clear();
  EXPECT_TRUE(block.isEmpty());
}

TEST(MaterialTest, GlobalsStayUntilChangedOrCleared) {
  auto texture = std::make_shared<RenderTexture>(8, 8);
  // Globals belong to Shader itself and not to a material, so they outlive this test body unless
  // they are cleared.
  Shader::SetGlobalTexture("_NormalLineTex", texture);
  Shader::SetGlobalFloat(Shader::PropertyToID("_Edge"), 0.3f);
  EXPECT_EQ(Shader::GetGlobalTexture("_NormalLineTex"), texture);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Edge"), 0.3f);
  // Clears one global by id though it was set by name; the float stays until ClearGlobals.
  Shader::ClearGlobal(Shader::PropertyToID("_NormalLineTex"));
  EXPECT_EQ(Shader::GetGlobalTexture("_NormalLineTex"), nullptr);
  Shader::ClearGlobals();
  // An unset global float reads 0. Clearing everything also keeps these values away from later
  // tests in the same process.
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Edge"), 0.0f);
}

// Material documents name their shader as text, so the shader is registered around each test and
// removed afterwards. The load context stands in for the asset system: it knows one texture and
// notes each path it is asked for.
class MaterialFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Shader::Register(TintShader()); }
  void TearDown() override { Shader::Unregister("Test/Tint"); }
  // The callback uses food_ and requested_, which are declared after it and so constructed later.
  // That works because the callback is only stored here and runs when a test loads a material; it
  // must not be called during construction.
  MaterialLoadContext context_{nullptr, [this](std::string_view path) -> std::shared_ptr<TextureBase> {
                                 requested_.emplace_back(path);
                                 return path == "Sprites/food.png" ? food_ : nullptr;
                               }};
  std::shared_ptr<Texture> food_ = std::make_shared<Texture>(4, 4);
  std::vector<std::string> requested_;
};

TEST_F(MaterialFileTest, ReadsShaderQueueInstancingAndTypedProperties) {
  auto material = LoadMaterial(R"({
    "shader": "Test/Tint", "queue": 2001, "instancing": true,
    "properties": {
      "_Alpha": 0.25, "_BaseColor": [1, 0, 0], "_MainTex": "Sprites/food.png",
      "_Steps": {"int": 4}, "_Warp": {"matrix": [1,0,0,0, 0,2,0,0, 0,0,3,0, 4,5,6,1]},
      "_Weights": {"floats": [0.5, 1.5]}, "_Offsets": {"vectors": [[1, 2, 3, 4], [5]]}
    }})",
                               "BundleRes/Prefab/food.mat", context_);
  ASSERT_NE(material, nullptr);
  // The name is the file name without folder and extension, not the shader's name as for a
  // material made in code.
  EXPECT_EQ(material->name, "food");
  EXPECT_EQ(material->shader(), Shader::Find("Test/Tint"));
  // The document's queue wins over the shader's AlphaTest.
  EXPECT_EQ(material->renderQueue(), 2001);
  EXPECT_TRUE(material->enableInstancing);
  EXPECT_FLOAT_EQ(material->GetFloat("_Alpha"), 0.25f);
  // Missing components are filled with 0, so a three-number colour gets alpha 0, not 1.
  EXPECT_EQ(material->GetVector("_BaseColor"), (Vector4{1, 0, 0, 0}));
  EXPECT_EQ(material->GetTexture("_MainTex"), food_);
  EXPECT_EQ(material->GetInt("_Steps"), 4);
  // The sixteen numbers are read in groups of four as columns, so the last group, 4, 5, 6, 1,
  // holds the translation.
  EXPECT_EQ(material->GetMatrix("_Warp").GetPosition(), (Vector3{4, 5, 6}));
  EXPECT_EQ(material->GetFloatArray("_Weights").size(), 2u);
  EXPECT_EQ(material->GetVectorArray("_Offsets")[1], (Vector4{5, 0, 0, 0}));
  // Only the plain string value went to the texture callback, and just once.
  EXPECT_EQ(requested_, (std::vector<std::string>{"Sprites/food.png"}));
}

TEST_F(MaterialFileTest, MalformedDocumentsAreRefusedWithTheirReason) {
  // The message is the part of the logged error that must appear; the cases run from broken
  // documents to wrong value types. Both 1.5 and 1e12 fail as int: one has a fraction, the other
  // exceeds 2147483647.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{", "m.mat: not a material document"},
      {"[1, 2]", "m.mat: not a material document"},
      {R"({"queue": 1})", "m.mat: material needs a \"shader\" name"},
      {R"({"shader": "Test/Tint", "queue": "late"})", "\"queue\" must be an integer"},
      {R"({"shader": "Test/Tint", "instancing": 1})", "\"instancing\" must be true or false"},
      {R"({"shader": "Test/Tint", "properties": []})", "\"properties\" must be an object"},
      {R"({"shader": "Test/Tint", "properties": {"_A": [1, 2, 3, 4, 5]}})",
       "property _A: a vector is 1 to 4"},
      {R"({"shader": "Test/Tint", "properties": {"_A": {"int": 1.5}}})",
       "property _A: int needs a 32-bit integer"},
      {R"({"shader": "Test/Tint", "properties": {"_A": {"int": 1e12}}})", "property _A: int needs a 32-bit"},
      {R"({"shader": "Test/Tint", "properties": {"_A": {"matrix": [1]}}})",
       "property _A: matrix needs 16 numbers"},
      {R"({"shader": "Test/Tint", "properties": {"_A": {"blob": 1}}})",
       "property _A: unknown property type 'blob'"},
      {R"({"shader": "Test/Tint", "properties": {"_A": null}})", "property _A: expected a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new capture for each case, so an error from an earlier one can't satisfy this check.
    sftest::LogCapture log;
    EXPECT_EQ(LoadMaterial(c.text, "m.mat", context_), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
  }
  // Huge numbers saturate instead of overflowing.
  auto material = LoadMaterial(R"({"shader": "Test/Tint", "properties": {"_A": 1e300}})", "m.mat", context_);
  ASSERT_NE(material, nullptr);
  // The largest float is about 3.4e38, so 1e300 can't be held. The bound accepts any result above
  // 1e38, infinity included.
  EXPECT_GT(material->GetFloat("_A"), 1e38f);
}

}  // namespace
