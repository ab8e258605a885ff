// The shipped water and effect prefabs: they read, the water's nine slices stand in the order its tiling
// expects, and each one-shot effect plays once and removes itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/animation/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/scene/transform.h"
#include "game/world/water_manager.h"
#include "tests/game/world/parade/parade_fixture.h"
#include "tests/support/temp_dir.h"

namespace paradetest {
namespace {

// Reads the real prefab files but swaps the render assets for empty ones, so what a prefab asks
// for can be checked by path alone. The paths gather in two sets over the whole test, where
// repeated requests count once.
class ShippedPrefabTest : public ParadeTest {
 protected:
  ShippedPrefabTest() {
    engine::RegisterRenderComponents();
    // Stand-in loaders that note what the prefabs ask for.
    engine::RenderAssetLoaders loaders;
    loaders.mesh = [this](std::string_view path) {
      meshes.insert(std::string(path));
      return std::make_shared<engine::Mesh>(std::string(path));
    };
    loaders.material = [this](std::string_view path) {
      materials.insert(std::string(path));
      return std::make_shared<engine::Material>();
    };
    engine::RenderAssets::SetLoaders(loaders);
  }
  // The loaders capture this and write to its sets, so they are replaced here, before those
  // members are destroyed.
  ~ShippedPrefabTest() override { engine::RenderAssets::SetLoaders({}); }

  // A file that cannot be opened gives empty text and no exception, so it is the parse result that
  // tells. The check here does not stop the test; callers must test the pointer before they
  // instantiate it.
  std::shared_ptr<engine::Prefab> Load(const std::string& path) {
    std::ifstream in(sftest::AssetRoot() / path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto prefab = engine::Prefab::FromDocument(text.str(), path, error);
    EXPECT_TRUE(prefab) << path << ": " << error;
    return prefab;
  }

  // Every model asked for is one the art generator makes (checked when the generated content is built).
  void ExpectGeneratedModels() const {
    std::filesystem::path models = sftest::BuildRoot() / "generated";
    for (const std::string& mesh : meshes) {
      // rfind with start 0 can match only at the beginning, which makes this a prefix test.
      EXPECT_EQ(mesh.rfind("BundleRes/Model/", 0), 0u) << mesh;
      // Without generated content in the build tree the lookup is skipped, and just the prefix is
      // checked.
      if (std::filesystem::exists(models / "BundleRes/Model")) {
        EXPECT_TRUE(std::filesystem::exists(models / mesh)) << mesh;
      }
    }
    for (const std::string& material : materials)
      EXPECT_EQ(material.rfind("BundleRes/Material/", 0), 0u) << material;
  }

  std::set<std::string> meshes, materials;
};

TEST_F(ShippedPrefabTest, TheWatersSlicesStandInReadingOrderAroundTheStartCell) {
  auto prefab = Load("BundleRes/Prefab/Water.prefab");
  ASSERT_TRUE(prefab);
  engine::GameObject* water = engine::Instantiate(*prefab);
  auto* manager = water->GetComponent<WaterManager>();
  ASSERT_TRUE(manager);
  // The slices are already collected after Instantiate, with no frame run. Stopping on a wrong
  // count keeps the indexing below in range.
  ASSERT_EQ(manager->sliceArr.size(), 9u);
  for (int j = 0; j < 9; ++j) {
    engine::Vector3 p = manager->sliceArr[j]->transform().position();
    EXPECT_EQ(p, engine::Vector3(10.0f * WaterManager::dir[j].x, 0, 10.0f * WaterManager::dir[j].y)) << j;
    EXPECT_TRUE(manager->sliceArr[j]->GetComponent<engine::MeshRenderer>()) << j;
  }
  // Loaded but not instantiated: this one only has to parse.
  EXPECT_TRUE(Load("BundleRes/Prefab/WaterSlice.prefab"));
  // Comparing whole sets also catches an extra model: nine slices sharing one mesh leave a single
  // entry.
  EXPECT_EQ(meshes, std::set<std::string>{"BundleRes/Model/water_slice.obj"});
  EXPECT_EQ(materials, std::set<std::string>{"BundleRes/Material/water.mat"});
  ExpectGeneratedModels();
}

TEST_F(ShippedPrefabTest, EachEffectPlaysOnceAndRemovesItself) {
  for (const char* name : {"Effect_Score", "Effect_Life", "Effect_Clear"}) {
    SCOPED_TRACE(name);
    auto prefab = Load(std::string("BundleRes/Effect/") + name + ".prefab");
    ASSERT_TRUE(prefab);
    // The weak pointer is what lets the last check see that the object is gone; a raw pointer
    // would dangle. The animator and clip pointers are not used after the frames that end the
    // effect.
    engine::WeakPtr<engine::GameObject> effect = engine::Instantiate(*prefab, {0, 1, 0}, {});
    auto* animator = effect->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    const engine::AnimationClip* play = animator->FindState("Play");
    ASSERT_TRUE(play);
    EXPECT_FALSE(play->loop);
    EXPECT_FALSE(play->tracks.empty());
    app.RunFrame();
    EXPECT_TRUE(animator->IsPlaying("Play"));
    // Turns the clip length into 0.1 s frames, rounded to the nearest: 0.5 s gives 5.5, cut to 5.
    // With the frame already run that makes six, or 0.6 s, just past the end.
    app.RunFrames(static_cast<int>(play->length * 10 + 0.5f));
    EXPECT_FALSE(effect);
  }
  // Counted after the loop, so this is the total for the three effects together.
  EXPECT_EQ(meshes.size(), 3u);
  ExpectGeneratedModels();
}

}  // namespace
}  // namespace paradetest
