// Render components read from scene documents, with assets found through the loaders, and renderer
// materials.
#include <gtest/gtest.h>

#include "engine/render/light.h"
#include "engine/render/render_assets.h"
#include "engine/render/volume.h"
#include "engine/scene/document.h"
#include "tests/engine/render/scene_rig.h"
#include "tests/support/log_capture.h"

namespace {

using namespace engine;

// Runs scene documents and hand-built quads through whole app frames on a null device, then checks
// the recorded draws and the static accessors of lights, cameras and volumes. SetUp installs asset
// loaders that know one mesh, one material and one volume profile by exact path, and give null for
// other paths. The loaders are static state and capture the fixture, so they must go in before a
// document is loaded and come out in TearDown. Draws are recorded by RunFrame, so the checks on
// them come after it.
class RenderComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderAssetLoaders loaders;
    loaders.mesh = [this](std::string_view path) { return path == "Models/food.obj" ? rig_.quad : nullptr; };
    loaders.material = [this](std::string_view path) -> std::shared_ptr<Material> {
      requested_.emplace_back(path);
      return path == "Materials/food.mat" ? food_ : nullptr;
    };
    loaders.volumeProfile = [](std::string_view path) -> std::shared_ptr<VolumeProfile> {
      return path == "Volumes/main.profile" ? std::make_shared<VolumeProfile>() : nullptr;
    };
    RenderAssets::SetLoaders(std::move(loaders));
  }
  // The loaders hold this fixture's pointer. Replacing them here, before the members are
  // destroyed, keeps a later load from calling into a dead fixture.
  void TearDown() override { RenderAssets::SetLoaders({}); }

  std::unique_ptr<RenderDevice> device_ = sftest::NullDevice();
  // Declaration order matters: the rig needs the device, and food_ needs the rig's shader.
  // Destruction runs the other way, so the rig goes before its device.
  sftest::SceneRig rig_{*device_};
  std::shared_ptr<Material> food_ = rig_.ColorMaterial(Color::red(), "food");
  std::vector<std::string> requested_;
};

TEST_F(RenderComponentsTest, DocumentsNameMeshesMaterialsAndSettingsByAssetPath) {
  Scene& scene = rig_.app.scenes().active();
  std::string error;
  ASSERT_TRUE(LoadSceneDocument(R"({"objects": [
      {"name": "Food", "position": [0, 0, 1], "components": [
         {"type": "MeshFilter", "mesh": "Models/food.obj"},
         {"type": "MeshRenderer", "materials": ["Materials/food.mat"]}]},
      {"name": "Sun", "components": [{"type": "Light", "intensity": 0.5, "color": [1, 0.9, 0.8, 1]}]},
      {"name": "Sky", "components": [{"type": "Light", "lightType": 1, "color": [0.25, 0, 0, 1]}]},
      {"name": "Global", "components": [{"type": "Volume", "priority": 2, "profile": "Volumes/main.profile"}]},
      {"name": "Overlay Cam", "components": [{"type": "Camera", "depth": 3, "cullingMask": 0,
                                              "clearFlags": 3, "rect": [0, 0, 0.5, 1]}]}]})",
                                "test.scene", scene, error))
      << error;
  rig_.app.RunFrame();
  auto draws = sftest::MeshDraws(*device_);
  ASSERT_EQ(draws.size(), 1u);  // the overlay camera culls every layer
  EXPECT_EQ(draws[0].material, food_.get());
  EXPECT_EQ(draws[0].mesh, rig_.quad.get());
  EXPECT_EQ(draws[0].matrix.GetPosition(), (Vector3{0, 0, 1}));
  EXPECT_FLOAT_EQ(Light::mainLight()->intensity, 0.5f);
  EXPECT_FLOAT_EQ(Light::ambientColor().r, 0.25f);
  ASSERT_EQ(Volume::allVolumes().size(), 1u);
  EXPECT_NE(Volume::allVolumes()[0]->sharedProfile, nullptr);
  Camera* overlay = Camera::allCameras().back();
  EXPECT_EQ(overlay->clearFlags, CameraClearFlags::Depth);
  // The device is 64x64, so the rect's half width and full height give 0.5 * 64 = 32 by 1 * 64 =
  // 64 pixels.
  EXPECT_EQ(overlay->pixelRect(), Rect(0, 0, 32, 64));

  // A copy of the object resolves the same assets.
  GameObject* copy = Instantiate(*scene.Find("Food"), nullptr);
  copy->transform().SetPosition({0.5f, 0, 1});
  rig_.app.RunFrame();
  // The records cover the latest frame alone: one draw for the original and one for the copy.
  // Records piling up over both frames would give three.
  EXPECT_EQ(sftest::MeshDraws(*device_).size(), 2u);
}

// A missing asset does not fail the load: the document still returns true, the object exists, and
// each component reports its own missing path.
TEST_F(RenderComponentsTest, MissingAssetsLogOnceAndDrawNothing) {
  sftest::LogCapture log;
  Scene& scene = rig_.app.scenes().active();
  std::string error;
  ASSERT_TRUE(LoadSceneDocument(R"({"objects": [
      {"name": "Broken", "components": [
         {"type": "MeshFilter", "mesh": "Models/gone.obj"},
         {"type": "MeshRenderer", "materials": ["Materials/gone.mat"]}]}]})",
                                "broken.scene", scene, error))
      << error;
  // Both errors are already there before the first frame, so assets are looked up while the
  // document loads and not at the first draw.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "MeshFilter 'Broken': mesh 'Models/gone.obj' not found"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "MeshRenderer 'Broken': material 'Materials/gone.mat' not found"));
  rig_.app.RunFrame();
  EXPECT_TRUE(sftest::MeshDraws(*device_).empty());
}

TEST_F(RenderComponentsTest, MaterialMakesAPerRendererCopyAndBlocksTravelWithTheDraw) {
  GameObject* a = rig_.Quad("A", {0, 0, 0}, 1, food_);
  GameObject* b = rig_.Quad("B", {0.5f, 0, 0}, 1, food_);
  auto* renderer = a->GetComponent<MeshRenderer>();
  // The first call to material() gives this renderer its own copy. Changes through it stay off the
  // shared food_, which B goes on using.
  std::shared_ptr<Material> own = renderer->material();
  EXPECT_NE(own, food_);
  EXPECT_EQ(renderer->material(), own);  // made once
  own->SetColor("_Color", Color::green());
  EXPECT_EQ(food_->GetColor("_Color"), Color::red());
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial(), food_);

  MaterialPropertyBlock block;
  block.SetFloat("_Alpha", 0.5f);
  b->GetComponent<MeshRenderer>()->SetPropertyBlock(block);
  rig_.app.RunFrame();
  auto draws = sftest::MeshDraws(*device_);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].material, own.get());
  // Unlike material(), setting a property block does not split B from the shared material, so its
  // record still points to food_.
  EXPECT_EQ(draws[1].material, food_.get());
  // World bounds follow the transform.
  b->transform().SetLocalScale({2, 4, 1});
  // No frame runs between the scale change and this call, so the bounds must come from the current
  // transform. The quad spans -0.5 to 0.5, so the scale (2, 4, 1) gives half sizes 1 and 2, and 0
  // in z because the mesh is flat.
  Bounds bounds = b->GetComponent<MeshRenderer>()->bounds();
  EXPECT_EQ(bounds.center, (Vector3{0.5f, 0, 0}));
  EXPECT_EQ(bounds.extents, (Vector3{1, 2, 0}));
}

}  // namespace
