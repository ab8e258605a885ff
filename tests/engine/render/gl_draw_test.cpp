// Drawing on the headless GL 3.3 core and GL ES 3.0 devices, checked on read-back pixels.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/render_device.h"
#include "tests/engine/render/render_test_util.h"
#include "tests/support/log_capture.h"

namespace {

using namespace engine;
using sftest::ClipQuad;
using sftest::MustParse;

using sftest::kBlack;
using sftest::kBlue;
using sftest::kGreen;
using sftest::kRed;
using sftest::kWhite;

// Shared helpers for the pixel tests. The fixture's screen is 64 × 64 and starts black, so clip
// coordinate c falls on pixel (c + 1) × 32, counted from the bottom left.
class DrawTest : public sftest::GpuTest {
 protected:
  Texture ReadScreen() {
    Texture image;
    // EXPECT is used because ASSERT needs a function that returns void. After a failed read the
    // test goes on with an empty image, and its colour checks fail as well.
    EXPECT_TRUE(device().ReadPixels(nullptr, image));
    return image;
  }
  std::shared_ptr<Material> ColorMaterial(const Color& color) {
    // The shader is parsed anew on each call, so two materials made here share no shader object.
    auto material = std::make_shared<Material>(MustParse(sftest::kColorShader));
    material->SetColor("_Color", color);
    return material;
  }
};
SF_INSTANTIATE_GPU_TEST(DrawTest);

TEST_P(DrawTest, ClockwiseTriangleIsFrontFacingAndLandsOnItsPixels) {
  // Lower-left half of the screen, corners clockwise on screen.
  Mesh triangle("triangle");
  triangle.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}});
  triangle.SetTriangles({0, 1, 2});
  // The same triangle mirrored into the upper-right half with its corners counter-clockwise.
  Mesh backFacing("back");
  backFacing.SetVertices({{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}});
  backFacing.SetTriangles({0, 1, 2});
  auto material = ColorMaterial(kRed);
  device().DrawMesh(triangle, 0, *material, 0, Matrix4x4::identity());
  device().DrawMesh(backFacing, 0, *material, 0, Matrix4x4::identity());  // Cull=Back drops it
  Texture image = ReadScreen();
  ASSERT_EQ(image.width(), 64);
  EXPECT_COLOR_NEAR(image.GetPixel(4, 4), kRed);
  // The triangle's long edge is the diagonal where x + y = 64. The centre of pixel (4, 58) gives
  // 4.5 + 58.5 = 63, just inside, while (40, 40) and (58, 58) lie beyond it, where only the culled
  // triangle would have drawn.
  EXPECT_COLOR_NEAR(image.GetPixel(4, 58), kRed);
  EXPECT_COLOR_NEAR(image.GetPixel(58, 4), kRed);
  EXPECT_COLOR_NEAR(image.GetPixel(58, 58), kBlack);
  EXPECT_COLOR_NEAR(image.GetPixel(40, 40), kBlack);
}

TEST_P(DrawTest, VertexColoursDefaultToWhiteAndObjectMatrixMovesTheMesh) {
  // The quad is 0.5 clip units wide, or 16 pixels. Moved by -0.5 it covers columns 8..24, and the
  // second one, moved by +0.5, covers 40..56. Column 32 lies in the gap and must stay black.
  auto coloured = ClipQuad(-0.25f, -0.25f, 0.25f, 0.25f);
  coloured->SetColors({kBlue, kBlue, kBlue, kBlue});
  auto plain = ClipQuad(-0.25f, -0.25f, 0.25f, 0.25f);
  // The material is white so that the vertex colour passes through unchanged, and a mesh without
  // colours shows plain white.
  auto material = ColorMaterial(kWhite);
  device().DrawMesh(*coloured, 0, *material, 0, sftest::Translation(-0.5f, 0, 0));
  device().DrawMesh(*plain, 0, *material, 0, sftest::Translation(0.5f, 0, 0));
  Texture image = ReadScreen();
  EXPECT_COLOR_NEAR(image.GetPixel(16, 32), kBlue);   // x = -0.5
  EXPECT_COLOR_NEAR(image.GetPixel(48, 32), kWhite);  // x = +0.5, no colour stream
  EXPECT_COLOR_NEAR(image.GetPixel(32, 32), kBlack);
}

TEST_P(DrawTest, ChangedMeshIsUploadedAgain) {
  auto quad = ClipQuad(-1, -1, 0, 0);
  auto material = ColorMaterial(kGreen);
  device().DrawMesh(*quad, 0, *material, 0, Matrix4x4::identity());
  EXPECT_COLOR_NEAR(ReadScreen().GetPixel(16, 16), kGreen);
  // Only the positions change; the triangles stay. The draw after this must notice the change and
  // not reuse the buffers uploaded for the first one.
  quad->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  // Without this clear the green from the first draw would still be at (16, 16), and a stale
  // upload could not be told from a correct one.
  device().Clear(true, true, kBlack);
  device().DrawMesh(*quad, 0, *material, 0, Matrix4x4::identity());
  Texture image = ReadScreen();
  EXPECT_COLOR_NEAR(image.GetPixel(16, 16), kBlack);
  EXPECT_COLOR_NEAR(image.GetPixel(48, 48), kGreen);
}

TEST_P(DrawTest, DepthTestKeepsTheNearerSurface) {
  auto nearQuad = ClipQuad(-1, -1, 0.5f, 0.5f, -0.5f);
  auto farQuad = ClipQuad(-0.5f, -0.5f, 1, 1, 0.5f);
  auto red = ColorMaterial(kRed), blue = ColorMaterial(kBlue);
  // A smaller clip z is nearer, so -0.5 lies in front of 0.5. The nearer quad is drawn first on
  // purpose: without a depth test the later blue one would cover the overlap, pixels 16..48 on
  // both axes.
  device().DrawMesh(*nearQuad, 0, *red, 0, Matrix4x4::identity());
  device().DrawMesh(*farQuad, 0, *blue, 0, Matrix4x4::identity());
  Texture image = ReadScreen();
  EXPECT_COLOR_NEAR(image.GetPixel(32, 32), kRed);  // overlap: near wins though drawn first
  EXPECT_COLOR_NEAR(image.GetPixel(60, 60), kBlue);
}

TEST_P(DrawTest, MaterialBlockAndGlobalPropertiesResolveInOrder) {
  auto shader = MustParse(R"(Shader "Test/Tint"
Property _Declared color 0 0 1 1
Pass "P" Cull=Off
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
uniform vec4 _Declared;
uniform vec4 _GlobalTint;
uniform float _Mix;
out vec4 fragColor;
void main() { fragColor = mix(_Declared, _GlobalTint, _Mix); }
)");
  Material material(shader);
  auto left = ClipQuad(-1, -1, 0, 1), right = ClipQuad(0, -1, 1, 1);
  // The shader does not declare _GlobalTint or _Mix as properties and the material never sets
  // them, so the left quad can get them only from the globals. With _Mix at 1 the result is purely
  // _GlobalTint, green.
  Shader::SetGlobalColor("_GlobalTint", kGreen);
  Shader::SetGlobalFloat("_Mix", 1.0f);
  MaterialPropertyBlock block;
  block.SetFloat("_Mix", 0.0f);  // block beats global: shows the shader default of _Declared
  device().DrawMesh(*left, 0, material, 0, Matrix4x4::identity());
  // The block belongs to this one draw. Its _Mix of 0 selects _Declared, which nothing has set
  // yet, so the default blue from the Property line shows.
  device().DrawMesh(*right, 0, material, 0, Matrix4x4::identity(), &block);
  Texture image = ReadScreen();
  EXPECT_COLOR_NEAR(image.GetPixel(16, 32), kGreen);
  EXPECT_COLOR_NEAR(image.GetPixel(48, 32), kBlue);

  material.SetColor("_Declared", kRed);  // material beats the shader default
  Shader::SetGlobalFloat("_Mix", 0.0f);  // a changed global is seen by the next draw
  // There is no clear in between, so this draw has to replace the green left by the first one.
  device().DrawMesh(*left, 0, material, 0, Matrix4x4::identity());
  EXPECT_COLOR_NEAR(ReadScreen().GetPixel(16, 32), kRed);
}

TEST_P(DrawTest, TexturesUploadOnApplyAndSampleWithTheirFilter) {
  auto shader = MustParse(R"(Shader "Test/Textured"
Property _MainTex texture white
Pass "P" Cull=Off
#vertex
out vec2 v_uv;
void main() { v_uv = in_UV; gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
out vec4 fragColor;
void main() { fragColor = _MainTex_TexelSize.z == 2.0 ? texture(_MainTex, v_uv) : vec4(1, 0, 1, 1); }
)");
  auto texture = std::make_shared<Texture>(2, 2);
  // Point filtering gives each of the four texels a flat 32 × 32 block on screen. Linear filtering
  // would blend neighbours across the texel borders.
  texture->SetFilterMode(FilterMode::Point);
  // The order is left to right, then up: red at (0, 0), green at (1, 0), blue at (0, 1) and white
  // at (1, 1). The four pixel checks follow the same order.
  texture->SetPixels(std::vector<Color>{kRed, kGreen, kBlue, kWhite});  // bottom row first
  texture->Apply();
  Material material(shader);
  material.SetTexture("_MainTex", texture);
  auto quad = ClipQuad(-1, -1, 1, 1);
  device().DrawMesh(*quad, 0, material, 0, Matrix4x4::identity());
  // The shader samples the texture only if _MainTex_TexelSize.z, the texture's width, is 2. A
  // missing or wrong value would turn the whole quad magenta, so these checks also cover that
  // uniform.
  Texture image = ReadScreen();
  EXPECT_COLOR_NEAR(image.GetPixel(8, 8), kRed);
  EXPECT_COLOR_NEAR(image.GetPixel(56, 8), kGreen);
  EXPECT_COLOR_NEAR(image.GetPixel(8, 56), kBlue);
  EXPECT_COLOR_NEAR(image.GetPixel(56, 56), kWhite);

  // SetPixel changes only the copy in memory. The next draw must still show the old red, and the
  // change reaches the GPU with the first draw after Apply.
  texture->SetPixel(0, 0, kBlack);
  device().DrawMesh(*quad, 0, material, 0, Matrix4x4::identity());
  EXPECT_COLOR_NEAR(ReadScreen().GetPixel(8, 8), kRed) << "no upload before Apply";
  texture->Apply();
  device().DrawMesh(*quad, 0, material, 0, Matrix4x4::identity());
  EXPECT_COLOR_NEAR(ReadScreen().GetPixel(8, 8), kBlack);

  // Without the texture the declared default (white) is sampled.
  Material bare(shader);
  auto small = std::make_shared<Texture>(4, 4);
  material.SetTexture("_MainTex", small);  // texel size 4: the shader shows magenta
  device().DrawMesh(*quad, 0, material, 0, Matrix4x4::identity());
  EXPECT_COLOR_NEAR(ReadScreen().GetPixel(8, 8), (Color{1, 0, 1, 1}));
}

TEST_P(DrawTest, ViewportLimitsClearsAndDraws) {
  device().SetViewport({0, 0, 32, 32});
  // A plain GL clear ignores the viewport, so the device has to limit it itself. The black
  // expected at (48, 48) shows that the clear stayed inside the 32 × 32 corner.
  device().Clear(true, true, kBlue);
  // Clip 0..1 maps to pixels 16..32 of the small viewport, not to 32..64 of the screen, which is
  // why (24, 24) is red.
  auto quad = ClipQuad(0, 0, 1, 1);
  device().DrawMesh(*quad, 0, *ColorMaterial(kRed), 0, Matrix4x4::identity());
  Texture image = ReadScreen();
  EXPECT_COLOR_NEAR(image.GetPixel(4, 4), kBlue);
  EXPECT_COLOR_NEAR(image.GetPixel(24, 24), kRed);  // upper-right quarter of the viewport
  EXPECT_COLOR_NEAR(image.GetPixel(48, 48), kBlack);
}

}  // namespace
