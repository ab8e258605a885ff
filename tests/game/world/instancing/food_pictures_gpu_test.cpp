// Food pictures on the GPU: through the shipped food shader, material and atlas, every item shows its own
// atlas cell at its own position, whatever order the items were added in and however the draw is split.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/scene/document.h"
#include "game/world/instance_render.h"
#include "tests/game/render/look_test_util.h"

namespace {

using namespace engine;

constexpr int kSize = 128;
constexpr float kHalfView = 2.5f;  // the rig's orthographic half height

Vector4 AtlasCell(int nodeType) {
  return {0.1f, 0.1f, 0.1f * float(nodeType % 10), 0.1f * float(9 - nodeType / 10)};
}

class FoodPicturesTest : public sftest::LookGpuTest {
 protected:
  void SetUp() override {
    sftest::LookGpuTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    device().Resize(kSize, kSize);
    RegisterRenderComponents();
    RegisterInstanceRenderComponents();
    auto shader = sftest::LoadGameShader("food.shader");
    ASSERT_NE(shader, nullptr);
    Shader::Register(shader);
    material_ = sftest::LoadGameMaterial("food.mat");
    quad_ = sftest::LoadGeneratedModel("food_quad.obj");
    ASSERT_NE(material_, nullptr);
    ASSERT_NE(quad_, nullptr) << "run the generated_art target";
    atlas_ = std::dynamic_pointer_cast<Texture>(material_->GetTexture("_MainTex"));
    ASSERT_NE(atlas_, nullptr);
    RenderAssetLoaders loaders;
    loaders.mesh = [this](std::string_view) { return quad_; };
    loaders.material = [this](std::string_view) { return material_; };
    RenderAssets::SetLoaders(std::move(loaders));
    std::string error;
    model_ = Prefab::FromDocument(R"({"root": {"name": "food", "components": [
        {"type": "MeshFilter", "mesh": "BundleRes/Model/food_quad.obj"},
        {"type": "MeshRenderer", "materials": ["BundleRes/Material/food.mat"]}]}})",
                                  "food.prefab", error);
    ASSERT_NE(model_, nullptr) << error;
    InstanceRender::SetModelLoader([this](const std::string&) { return model_; });
    rig_ = std::make_unique<sftest::LookRig>(device());
  }
  void TearDown() override {
    rig_.reset();
    InstanceRender::SetModelLoader(nullptr);
    RenderAssets::SetLoaders({});
    sftest::LookGpuTest::TearDown();
  }

  // Mean colour difference between the picture drawn for an item at x = `centreX` (half size `scale`)
  // and atlas cell `cell`, over the middle of the picture.
  float PictureError(const Texture& screen, float centreX, float scale, const Vector4& cell) {
    float total = 0;
    int samples = 0;
    for (float v = 0.35f; v <= 0.651f; v += 0.05f)
      for (float u = 0.35f; u <= 0.651f; u += 0.05f) {
        const float wx = centreX + (u * 2 - 1) * scale, wy = (v * 2 - 1) * scale;
        const int px = int(std::floor((wx / kHalfView + 1) * 0.5f * kSize));
        const int py = int(std::floor((wy / kHalfView + 1) * 0.5f * kSize));
        // The atlas at the uv of that pixel's centre.
        const float cu = (((float(px) + 0.5f) / kSize * 2 - 1) * kHalfView - centreX) / scale * 0.5f + 0.5f;
        const float cv = (((float(py) + 0.5f) / kSize * 2 - 1) * kHalfView) / scale * 0.5f + 0.5f;
        Color want = atlas_->GetPixelBilinear(cu * cell.x + cell.z, cv * cell.y + cell.w);
        Color got = screen.GetPixel(px, py);
        total += (std::fabs(want.r - got.r) + std::fabs(want.g - got.g) + std::fabs(want.b - got.b)) / 3;
        ++samples;
      }
    return total / float(samples);
  }

  // Half the side of the shipped quad: a picture's half size per unit of instance scale.
  float QuadHalfSize() const { return quad_->bounds().extents.x; }

  std::shared_ptr<Material> material_;
  std::shared_ptr<Mesh> quad_;
  std::shared_ptr<Texture> atlas_;
  std::shared_ptr<Prefab> model_;
  std::unique_ptr<sftest::LookRig> rig_;
};
SF_INSTANTIATE_LOOK_GPU_TEST(FoodPicturesTest);

TEST_P(FoodPicturesTest, EachItemShowsItsOwnAtlasCellAtItsOwnPosition) {
  const float scale = 0.9f, left = -1.2f, right = 1.2f;  // pictures 1.8 across
  const float instanceScale = scale / QuadHalfSize();
  const Vector4 cherry = AtlasCell(0), kiwi = AtlasCell(12);
  for (int limit : {1023, 1}) {
    SCOPED_TRACE(limit);
    device().SetMaxInstancesPerDraw(limit);
    auto* food = GameObject::Create("Field")->AddComponent<InstanceRenderFood>();
    // Added out of index order: the right item (index 9) first.
    food->AddItem(true, 9, {right, 0, 0}, kiwi, Vector3::one() * instanceScale);
    food->AddItem(true, 3, {left, 0, 0}, cherry, Vector3::one() * instanceScale);
    rig_->app.RunFrame();
    Texture screen;
    ASSERT_TRUE(device().ReadPixels(nullptr, screen));
    EXPECT_LT(PictureError(screen, left, scale, cherry), 0.06f);
    EXPECT_LT(PictureError(screen, right, scale, kiwi), 0.06f);
    // The check tells the two pictures apart.
    EXPECT_GT(PictureError(screen, left, scale, kiwi), 0.12f);
    EXPECT_GT(PictureError(screen, right, scale, cherry), 0.12f);
    Destroy(food->gameObject());
    rig_->app.RunFrame();
  }
}

TEST_P(FoodPicturesTest, PicturesTurnToFaceTheCameraAndTransparentCornersShowTheGround) {
  auto* food = GameObject::Create("Field")->AddComponent<InstanceRenderFood>();
  food->AddItem(true, 0, {0, 0, 0}, AtlasCell(0), Vector3::one() * (1.2f / QuadHalfSize()));  // 2.4 across
  // A camera off to the side still sees the picture face on, centred on the item.
  rig_->camera->transform()->SetPosition({-6, 0, -8});
  rig_->camera->transform()->LookAt({0, 0, 0});
  rig_->camera->backgroundColor = Color(0, 0, 1, 1);
  rig_->app.RunFrame();
  Texture screen;
  ASSERT_TRUE(device().ReadPixels(nullptr, screen));
  const Color centre = screen.GetPixel(kSize / 2, kSize / 2);
  EXPECT_FALSE(sftest::Near(centre, Color(0, 0, 1, 1), 0.1f)) << "the picture covers the centre";
  // Across the middle row the picture covers what the cell's opaque part covers over the picture's
  // full width (2 × 1.2 units of the 5 unit view, about 61 pixels): it is seen face on.
  const Vector4 cell = AtlasCell(0);
  int covered = 0, opaque = 0;
  for (int x = 0; x < kSize; ++x) {
    covered += !sftest::Near(screen.GetPixel(x, kSize / 2), Color(0, 0, 1, 1), 0.1f);
    const float u = (((float(x) + 0.5f) / kSize * 2 - 1) * kHalfView / 1.2f) * 0.5f + 0.5f;
    if (u > 0 && u < 1)
      opaque += atlas_->GetPixelBilinear(u * cell.x + cell.z, 0.5f * cell.y + cell.w).a >= 0.5f;
  }
  EXPECT_GT(opaque, 40);
  EXPECT_NEAR(covered, opaque, 3);
  // The round corners are cut out (the picture's bottom-left pixel is near uv (0.03, 0.03)).
  ASSERT_LT(atlas_->GetPixelBilinear(0.03f * cell.x + cell.z, 0.03f * cell.y + cell.w).a, 0.5f);
  EXPECT_TRUE(sftest::Near(screen.GetPixel(kSize / 2 - 29, kSize / 2 - 29), Color(0, 0, 1, 1), 0.02f))
      << screen.GetPixel(kSize / 2 - 29, kSize / 2 - 29).r;
}

}  // namespace
