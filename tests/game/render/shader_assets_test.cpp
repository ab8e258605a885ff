// The shipped shaders: every file parses and compiles on both APIs, and each carries the names and
// passes the game and the render features rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "tests/game/render/look_test_util.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace engine;

// Loads the shader and material files from the asset folder, compiles or draws some of them on a
// GPU device, and checks the names, properties and passes that other code looks up. The
// parameterised tests run on a shared fixture that supplies device(), once for each graphics API.
// The plain tests make no use of a device: they fill the global shader registry through
// RegisterGameShaders, look shaders up by name or load materials, and empty the registry at the
// end.
class ShaderAssetsTest : public sftest::LookGpuTest {};
SF_INSTANTIATE_LOOK_GPU_TEST(ShaderAssetsTest);

TEST_P(ShaderAssetsTest, EveryShippedShaderCompiles) {
  // Capture starts before the first load, so errors logged while parsing or compiling are both
  // counted at the end.
  sftest::LogCapture log;
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(sftest::AssetRoot() / "BundleRes" / "Shader")) {
    if (entry.path().extension() != ".shader") continue;
    // Counted because a loop over a folder with no shaders would otherwise pass without checking
    // anything.
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    auto shader = sftest::LoadGameShader(entry.path().filename().string());
    // A null shader ends the whole test here, while a failed compile below is recorded and the
    // loop goes on to the next file.
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(device().PrepareShader(*shader));
  }
  EXPECT_GE(files, 11);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The head's flash: "_MainColor", "_Smoothness" and "_Alpha" from white, 1, -0.16 at rest to red, 0, 1.
TEST_P(ShaderAssetsTest, ToonLitShowsTheHeadFlash) {
  auto shader = sftest::LoadGameShader("toon_lit.shader");
  ASSERT_NE(shader, nullptr);
  // The quad spans -1 to 1 in x and y and is drawn with an identity matrix. For both triangles the
  // cross product of the first two edges points to -z, the same way as the normals.
  auto quad = std::make_shared<Mesh>("quad");
  quad->SetVertices({{-1, -1, 0.5f}, {-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}});
  quad->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  // The surface is greener than red (0.8 against 0.4), which the check of the resting state
  // depends on.
  quad->SetColors(
      {{0.4f, 0.8f, 0.3f, 1}, {0.4f, 0.8f, 0.3f, 1}, {0.4f, 0.8f, 0.3f, 1}, {0.4f, 0.8f, 0.3f, 1}});
  quad->SetTriangles({0, 1, 2, 0, 2, 3});
  // Each call uses a new material and clears first, so no property, colour or depth from one draw
  // reaches the next.
  auto draw = [&](const Color& mainColor, float smoothness, float alpha) {
    Material material(shader);
    material.SetColor("_MainColor", mainColor);
    material.SetFloat("_Smoothness", smoothness);
    material.SetFloat("_Alpha", alpha);
    device().Clear(true, true, {0, 0, 0, 1});
    device().DrawMesh(*quad, 0, material, material.FindPass("Forward"), Matrix4x4::identity());
    Texture screen;
    // EXPECT is needed here: ASSERT returns without a value, which a lambda returning a Color does
    // not allow.
    EXPECT_TRUE(device().ReadPixels(nullptr, screen));
    return screen.GetPixel(32, 32);
  };
  const Color rest = draw(Color::white(), 1, -0.16f);
  const Color full = draw(Color::red(), 0, 1);
  // Half way between the two states: green and blue (1 + 0) / 2 = 0.5, smoothness 0.5, alpha
  // (-0.16 + 1) / 2 = 0.42.
  const Color half = draw({1, 0.5f, 0.5f, 1}, 0.5f, 0.42f);
  EXPECT_GT(rest.g, rest.r) << "the green surface at rest";
  EXPECT_GT(full.r, 0.5f);
  EXPECT_LT(full.g, 0.1f);
  // Only the direction of the change is checked, so the lighting in the shader can be tuned
  // without new numbers here.
  EXPECT_GT(half.r, rest.r);
  EXPECT_LT(half.g, rest.g);
}

TEST(ShaderAssetsNamesTest, FeatureShadersAndSceneShadersCarryTheirNamesPassesAndProperties) {
  ASSERT_GE(sftest::RegisterGameShaders(), 11);
  for (const char* name :
       {"Shader Graphs/NormalOutline", "Shader Graphs/Pixel", "Shader Graphs/TerrainColor"})
    EXPECT_NE(Shader::Find(name), nullptr) << name;

  // The head's flash writes these three on its material.
  auto lit = Shader::Find("Game/ToonLit");
  ASSERT_NE(lit, nullptr);
  for (const char* property : {"_MainColor", "_Smoothness", "_Alpha"})
    EXPECT_NE(lit->FindProperty(Shader::PropertyToID(property)), nullptr) << property;
  // The textures the render passes publish are globals: a declared property would hide them.
  for (const char* name : {"Game/ToonLit", "Game/Terrain", "Game/Leaf", "Game/Grass", "Game/Water",
                           "Shader Graphs/TerrainColor"})
    for (const char* global : {"_CameraNormalsTexture", "_TerrainColorTex", "_TerrainColorRect"})
      EXPECT_EQ(Shader::Find(name)->FindProperty(Shader::PropertyToID(global)), nullptr)
          << name << " " << global;

  // Per-instance data of the instanced shaders.
  auto food = Shader::Find("Game/Food");
  ASSERT_NE(food, nullptr);
  EXPECT_EQ(food->instancedProperties(), std::vector<std::string>{"_UVData"});
  auto grass = Shader::Find("Game/Grass");
  ASSERT_NE(grass, nullptr);
  EXPECT_EQ(grass->instancedProperties(), std::vector<std::string>{"_BaseColor"});

  // The terrain capture draws forward passes; the depth pre-pass, depth passes.
  for (const char* name : {"Game/ToonLit", "Game/Terrain", "Game/BodyShell", "Shader Graphs/TerrainColor"}) {
    auto shader = Shader::Find(name);
    ASSERT_NE(shader, nullptr) << name;
    EXPECT_GE(shader->FindPassByLightMode("DepthOnly"), 0) << name;
    EXPECT_GE(shader->FindPassByLightMode("UniversalForward"), 0) << name;
  }
  EXPECT_GE(Shader::Find("Game/Water")->renderQueue(), RenderQueue::Transparent);
  Shader::ClearRegistry();
}

// An opaque surface that hides an outlined one without writing the outline's normals leaves a hole that
// reads as open background, with a line round it: every opaque scene shader writes them, or draws after
// all that do (and leaves what lies beneath).
TEST(ShaderAssetsNamesTest, OpaqueSceneShadersWriteTheOutlinesNormalsOrDrawAfterThoseThatDo) {
  ASSERT_GE(sftest::RegisterGameShaders(), 11);
  struct Forward {
    std::string name;
    int queue;
    bool writes;
  };
  std::vector<Forward> opaque;
  for (const auto& entry :
       std::filesystem::directory_iterator(sftest::AssetRoot() / "BundleRes" / "Shader")) {
    auto shader = sftest::LoadGameShader(entry.path().filename().string());
    ASSERT_NE(shader, nullptr);
    const int forward = shader->FindPassByLightMode("UniversalForward");
    if (forward < 0 || shader->renderQueue() > RenderQueue::AlphaTest + 50) continue;
    opaque.push_back({shader->name(), shader->renderQueue(), shader->pass(forward).colorOutputs == 2});
  }
  int lastWriter = 0;
  for (const Forward& f : opaque)
    if (f.writes) lastWriter = std::max(lastWriter, f.queue);
  int writers = 0;
  for (const Forward& f : opaque) {
    writers += f.writes;
    if (!f.writes) {
      EXPECT_GT(f.queue, lastWriter) << f.name;
    }
  }
  EXPECT_GE(writers, 5);
  Shader::ClearRegistry();
}

TEST(MaterialAssetsTest, EveryShippedMaterialFindsItsShaderAndTextures) {
  ASSERT_GE(sftest::RegisterGameShaders(), 11);
  // Capture starts after the shaders are registered, so only errors from loading materials count.
  sftest::LogCapture log;
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(sftest::AssetRoot() / "BundleRes" / "Material")) {
    if (entry.path().extension() != ".mat") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    auto material = sftest::LoadGameMaterial(entry.path().filename().string());
    ASSERT_NE(material, nullptr);
    // This check does not stop the test, so the shader is tested for null again below.
    EXPECT_NE(material->shader(), nullptr);
    // Materials of the instanced shaders must allow instancing.
    if (material->shader() && !material->shader()->instancedProperties().empty()) {
      EXPECT_TRUE(material->enableInstancing);
    }
  }
  EXPECT_GE(files, 15);
  // The loop never looks at textures, so a missing one has to show up as a logged error here.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  auto food = sftest::LoadGameMaterial("food.mat");
  ASSERT_NE(food, nullptr);
  auto atlas = food->GetTexture("_MainTex");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->width(), atlas->height());
  Shader::ClearRegistry();
}

}  // namespace
