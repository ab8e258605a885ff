// Broken content on the GPU: each problem logs one error, its draw is skipped, and the rest of the
// frame renders normally.
#include <gtest/gtest.h>

#include "engine/render/material_file.h"
#include "engine/render/render_device.h"
#include "tests/engine/render/render_test_util.h"
#include "tests/support/log_capture.h"

namespace {

using namespace engine;
using sftest::MustParse;

using sftest::kBlack;
using sftest::kRed;
using sftest::kWhite;

// Each test aims its broken draws at the left half, and ExpectNormalFrame then uses the right
// half. One read-back can thus show both that the broken draw left no pixels and that the device
// still works after it.
class FailureTest : public sftest::GpuTest {
 protected:
  // Draws a good red quad on the right half after the broken draw, and checks the frame.
  void ExpectNormalFrame() {
    Material good(MustParse(sftest::kColorShader));
    good.SetColor("_Color", kRed);
    device().DrawMesh(*sftest::ClipQuad(0, -1, 1, 1), 0, good, 0, Matrix4x4::identity());
    Texture image;
    // ASSERT in a helper ends only the helper, so the calling test goes on after a failed read.
    ASSERT_TRUE(device().ReadPixels(nullptr, image));
    EXPECT_COLOR_NEAR(image.GetPixel(48, 32), kRed);
    EXPECT_COLOR_NEAR(image.GetPixel(16, 32), kBlack);
  }
  std::shared_ptr<Mesh> left_ = sftest::ClipQuad(-1, -1, 0, 1);
  // Members are built before SetUp runs, so the capture is already there while the device is being
  // set up. Tests that compare exact error counts therefore need that setup to log no errors.
  sftest::LogCapture log_;
};
SF_INSTANTIATE_GPU_TEST(FailureTest);

TEST_P(FailureTest, GlslErrorNamesTheFileLineAndIsReportedOnce) {
  auto shader = MustParse(R"(Shader "Test/Broken"
Pass "P"
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 fragColor;
void main() {
  fragColor = vec4(1.0);
  fragColor += undefinedThing;
}
)");
  Material broken(shader);
  device().DrawMesh(*left_, 0, broken, 0, Matrix4x4::identity());
  EXPECT_EQ(log_.Count(LogLevel::Error), 1);
  // Prepares the plain and the instanced variant. The plain one has already failed and is not
  // reported again, so the total goes from 1 to 2, not to 3.
  EXPECT_FALSE(device().PrepareShader(*shader));  // adds the instanced variant's failure
  EXPECT_EQ(log_.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "test.shader: shader 'Test/Broken' pass 'P': fragment stage"));
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "0:9(")) << "the error is on line 9 of the file";
  ExpectNormalFrame();
}

TEST_P(FailureTest, MaterialWithMissingShaderDrawsNothing) {
  auto material = LoadMaterial(R"({"shader": "Test/NotThere"})", "food.mat");
  // A missing shader does not make loading fail. The caller gets a material without a shader,
  // named "food" after the file, and each draw with it is refused by that name.
  ASSERT_NE(material, nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "food.mat: shader 'Test/NotThere' not found"));
  device().DrawMesh(*left_, 0, *material, 0, Matrix4x4::identity());
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "material 'food' has no shader"));
  ExpectNormalFrame();
}

TEST_P(FailureTest, MissingTextureFallsBackToTheDeclaredDefault) {
  // LoadMaterial looks shaders up by name, so this one has to be registered before the material is
  // loaded.
  Shader::Register(MustParse(R"(Shader "Test/Tex"
Property _MainTex texture white
Pass "P"
#vertex
out vec2 v_uv;
void main() { v_uv = in_UV; gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
)"));
  MaterialLoadContext context;
  // A loader that returns null stands for a texture that cannot be found.
  context.loadTexture = [](std::string_view) { return nullptr; };
  auto material = LoadMaterial(R"({"shader": "Test/Tex", "properties": {"_MainTex": "Sprites/gone.png"}})",
                               "tex.mat", context);
  // Done before the assertions, so that an early exit cannot leave the name registered for later
  // tests. The material keeps its own hold on the shader, and the draw below still works.
  Shader::Unregister("Test/Tex");
  ASSERT_NE(material, nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "texture 'Sprites/gone.png' for _MainTex not found"));
  device().DrawMesh(*left_, 0, *material, 0, Matrix4x4::identity());
  Texture image;
  ASSERT_TRUE(device().ReadPixels(nullptr, image));
  EXPECT_COLOR_NEAR(image.GetPixel(16, 32), kWhite);
}

// Four refused draws in one frame: an index past the vertices, a normal stream shorter than the
// positions, a sub-mesh that does not exist and a pass that does not exist. Each is checked before
// it reaches GL, where an index outside the buffers would be undefined behaviour.
TEST_P(FailureTest, BrokenMeshesAndBadIndicesAreRefused) {
  Material material(MustParse(sftest::kColorShader));
  Mesh outOfRange("outOfRange");
  outOfRange.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {0, -1, 0}});
  outOfRange.SetTriangles({0, 1, 7});
  device().DrawMesh(outOfRange, 0, material, 0, Matrix4x4::identity());
  Mesh shortStream("shortStream");
  shortStream.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {0, -1, 0}});
  // Vertex streams must have one entry per vertex or be absent; a partly filled one is an error.
  shortStream.SetNormals({{0, 0, -1}});
  shortStream.SetTriangles({0, 1, 2});
  device().DrawMesh(shortStream, 0, material, 0, Matrix4x4::identity());
  device().DrawMesh(*left_, 3, material, 0, Matrix4x4::identity());
  device().DrawMesh(*left_, 0, material, 5, Matrix4x4::identity());
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Mesh 'outOfRange': sub-mesh 0 uses vertex 7 of 3; not drawn"));
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Mesh 'shortStream': 1 normals for 3 vertices"));
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "mesh 'quad' has no sub-mesh 3"));
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "shader 'Test/Color' has no pass 5"));
  ExpectNormalFrame();

  // Fixing the mesh makes it drawable again.
  outOfRange.SetTriangles({0, 1, 2});
  // White cannot be confused with the black background or with the red quad that ExpectNormalFrame
  // drew.
  material.SetColor("_Color", kWhite);
  device().DrawMesh(outOfRange, 0, material, 0, Matrix4x4::identity());
  Texture image;
  ASSERT_TRUE(device().ReadPixels(nullptr, image));
  EXPECT_COLOR_NEAR(image.GetPixel(4, 4), kWhite);
}

}  // namespace
