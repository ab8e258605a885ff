// The terrain height map: baking by rays on the "Terrain" layer, sampling, edges, pre-baked files.
#include "game/world/custom_terrain.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <memory>

#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

// A gentle ramp: local height 1 + 0.1 x, so [-0.5, 2.5] over x in [-15, 15].
float Ramp(float x, float) {
  return 1 + 0.1f * x;
}

// An "SFHM" file of w x h samples of height(x, z) at texel centres over [minX, maxX] x [minZ, maxZ].
std::vector<uint8_t> HeightFile(uint32_t w, uint32_t h, float minX, float minZ, float maxX, float maxZ,
                                float (*height)(float, float)) {
  std::vector<uint8_t> out{'S', 'F', 'H', 'M'};
  auto put = [&](uint32_t v) {
    for (int b = 0; b < 4; ++b)
      out.push_back(uint8_t(v >> (8 * b)));
  };
  put(w);
  put(h);
  for (float f : {minX, minZ, maxX, maxZ})
    put(std::bit_cast<uint32_t>(f));
  for (uint32_t j = 0; j < h; ++j)
    for (uint32_t i = 0; i < w; ++i)
      put(std::bit_cast<uint32_t>(height(minX + (float(i) + 0.5f) * (maxX - minX) / float(w),
                                         minZ + (float(j) + 0.5f) * (maxZ - minZ) / float(h))));
  return out;
}

class Terrain : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<App>(AppOptions{.fixedDelta = 1.0 / 30, .contentDir = content.path()});
  }
  void TearDown() override {
    CustomTerrain::SetAssetReader(nullptr);
    app.reset();
  }
  // A terrain object at `position` with a mesh collider on the "Terrain" layer over local x in [xMin, 15].
  GameObject* TerrainObject(Vector3 position, float (*height)(float, float), float xMin = -15) {
    GameObject* go = GameObject::Create("terrain");
    go->transform().SetPosition(position);
    go->SetLayer(Layers::Terrain);
    auto* mesh = go->AddComponent<MeshCollider>();
    mesh->SetMesh(std::make_shared<CollisionMesh>(
        CollisionMesh::HeightGrid(int(15 - xMin), 30, xMin, -15, 15 - xMin, 30, height)));
    return go;
  }
  CustomTerrain* Baked(GameObject* go, int size) {
    auto* terrain = go->AddComponent<CustomTerrain>();
    terrain->bakeSize = size;
    app->RunFrame();  // Start bakes
    return terrain;
  }

  sftest::TempDir content;
  std::unique_ptr<App> app;
};

TEST_F(Terrain, BakedMapsGiveTheMeshHeightsBilinearlyAndClampAtTheEdges) {
  auto* terrain = Baked(TerrainObject({0, 0, 0}, Ramp), 64);
  const auto& map = terrain->heightMap();
  ASSERT_EQ(map.width, 64);
  EXPECT_EQ(map.bottom, -0.5f);
  EXPECT_EQ(map.range, 3.0f);
  // Texels hold normalised heights sampled at their corners: texel i at x = -15 + i * 30 / 64.
  EXPECT_NEAR(map.At(0, 0), 0.0f, 1e-5f);
  EXPECT_NEAR(map.At(32, 7), 0.5f, 1e-5f);
  for (float x : {-14.3f, -3.7f, 0.0f, 6.2f, 14.0f}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(terrain->SampleHeight({x, 123, 2.5f}), Ramp(x, 0), 1e-4f);  // y is ignored
  }
  // Beyond the area: the nearest edge sample (the last one lies one texel short of the far edge).
  EXPECT_NEAR(terrain->SampleHeight({-40, 0, 0}), -0.5f, 1e-4f);
  EXPECT_NEAR(terrain->SampleHeight({40, 0, 99}), Ramp(-15 + 63 * 30.0f / 64, 0), 1e-4f);
}

TEST_F(Terrain, ColumnsWithoutATerrainColliderReadTheBottom) {
  // The mesh covers x < 0 only, and a box on another layer stands over x > 0: it is not terrain.
  GameObject* go = TerrainObject({0, 0, 0}, Ramp, -15);
  go->GetComponent<MeshCollider>()->SetMesh(
      std::make_shared<CollisionMesh>(CollisionMesh::HeightGrid(15, 30, -15, -15, 15, 30, Ramp)));
  GameObject* box = GameObject::Create("rock");
  box->transform().SetPosition({8, 0, 0});
  box->AddComponent<BoxCollider>()->size = {6, 4, 6};
  auto* terrain = Baked(go, 32);
  EXPECT_NEAR(terrain->SampleHeight({-7, 0, 0}), Ramp(-7, 0), 1e-4f);
  EXPECT_NEAR(terrain->SampleHeight({8, 0, 0}), -0.5f, 1e-4f);  // bottom of the mesh's own bounds
  EXPECT_EQ(terrain->heightMap().At(31, 16), 0.0f);
}

TEST_F(Terrain, AFlatMeshBakesZerosAndEveryQueryReturnsTheBottom) {
  auto* terrain = Baked(TerrainObject({0, 0, 0}, [](float, float) { return 2.0f; }), 16);
  const auto& map = terrain->heightMap();
  EXPECT_EQ(map.range, 0.0f);
  EXPECT_TRUE(std::all_of(map.values.begin(), map.values.end(), [](float v) { return v == 0; }));
  for (Vector3 p : {Vector3(0, 0, 0), Vector3(-3, 0, 9), Vector3(100, 0, -100)})
    EXPECT_EQ(terrain->SampleHeight(p), 2.0f);
}

TEST_F(Terrain, DefaultsBakeA1024MapWhoseTexelsSpan30Over1024) {
  GameObject* go = GameObject::Create("terrain");
  go->SetLayer(Layers::Terrain);
  go->AddComponent<MeshCollider>()->SetMesh({{-15, 0, -15}, {-15, 1, 15}, {15, 1, 15}, {15, 0, -15}},
                                            {0, 1, 2, 0, 2, 3});
  auto* terrain = go->AddComponent<CustomTerrain>();
  EXPECT_EQ(terrain->mapSize, Vector2(30, 30));
  app->RunFrame();
  const auto& map = terrain->heightMap();
  EXPECT_EQ(map.width, 1024);
  EXPECT_EQ(map.height, 1024);
  EXPECT_FLOAT_EQ(map.spacing.x, 30.0f / 1024);
  EXPECT_FLOAT_EQ(map.spacing.y, 30.0f / 1024);
  EXPECT_NEAR(terrain->SampleHeight({0, 0, 0}), 0.5f, 1e-3f);
}

TEST_F(Terrain, ARaisedTerrainObjectBakesAroundItsPositionInLocalUnits) {
  // Twice the local top (2.5) would start the rays at 5, inside the raised mesh (world 6.5 ... 9.5);
  // they start above its world top instead.
  auto* terrain = Baked(TerrainObject({10, 7, -3}, Ramp), 32);
  EXPECT_NEAR(terrain->SampleHeight({10 + 4.1f, 0, -3 + 1}), Ramp(4.1f, 0), 1e-4f);
  EXPECT_NEAR(terrain->SampleHeight({10 - 12, 0, -3}), Ramp(-12, 0), 1e-4f);
}

TEST_F(Terrain, APreBakedFileIsUsedAsItStandsAndNoRaysAreCast) {
  auto bytes = HeightFile(32, 16, -15, -15, 15, 15, Ramp);
  std::filesystem::create_directories(content / "BundleRes/Model");
  std::ofstream(content / "BundleRes/Model/terrain_height.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  sftest::LogCapture log;
  // No collider at all: a bake would find nothing and log.
  // Fields are set before the object wakes, as a scene document does.
  GameObject* go = GameObject::Create("terrain");
  go->SetActive(false);
  auto* terrain = go->AddComponent<CustomTerrain>();
  terrain->heightMapAsset = "BundleRes/Model/terrain_height.bin";
  go->SetActive(true);
  app->RunFrame();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  ASSERT_EQ(terrain->heightMap().width, 32);
  // File samples sit at texel centres: between them the ramp comes back exactly.
  for (float x : {-14.0f, -2.2f, 0.0f, 9.9f})
    EXPECT_NEAR(terrain->SampleHeight({x, 0, 3}), Ramp(x, 0), 1e-4f);
  EXPECT_NEAR(terrain->SampleHeight({15, 0, 0}), Ramp(15 - 15.0f / 32, 0),
              1e-4f);  // clamped at the last centre
}

TEST_F(Terrain, AnUnusableFileIsLoggedAndTheMeshIsBakedInstead) {
  auto good = HeightFile(4, 4, -15, -15, 15, 15, Ramp);
  auto badMagic = good;
  badMagic[0] = 'X';
  auto truncated = good;
  truncated.resize(truncated.size() - 1);
  auto notANumber = good;
  float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&notANumber[28 + 4 * 5], &nan, 4);
  auto zeroSize = good;
  zeroSize[4] = 0;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
  };
  for (const Case& c : {Case{"magic", badMagic, "not an SFHM"}, Case{"truncated", truncated, "bytes"},
                        Case{"nan", notANumber, "not a number"}, Case{"size", zeroSize, "unusable size"}}) {
    SCOPED_TRACE(c.name);
    std::string error;
    CustomTerrain probe;
    EXPECT_FALSE(probe.LoadHeightMap(c.bytes, &error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }

  CustomTerrain::SetAssetReader([&](const std::string& path) -> std::optional<std::vector<uint8_t>> {
    if (path == "BundleRes/Model/terrain_height.bin") return truncated;
    return std::nullopt;
  });
  sftest::LogCapture log;
  GameObject* go = TerrainObject({0, 0, 0}, Ramp);
  go->SetActive(false);
  auto* terrain = go->AddComponent<CustomTerrain>();
  terrain->heightMapAsset = "BundleRes/Model/terrain_height.bin";
  terrain->bakeSize = 16;
  go->SetActive(true);
  app->RunFrame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "baking it from the mesh"));
  EXPECT_EQ(terrain->heightMap().width, 16);
  EXPECT_NEAR(terrain->SampleHeight({3, 0, 0}), Ramp(3, 0), 1e-4f);
}

TEST_F(Terrain, SamplingIsBilinearBetweenSamplesAndAZeroSizeReadsTheFirstColumn) {
  CustomTerrain terrain;
  CustomTerrain::HeightMap map;
  map.width = map.height = 2;
  map.values = {0, 1, 0.5f, 0.25f};  // (0,0) (1,0) (0,1) (1,1)
  map.spacing = {1, 1};
  map.range = 1;
  EXPECT_FLOAT_EQ(map.Sample(0.5f, 0), 0.5f);
  EXPECT_FLOAT_EQ(map.Sample(0.5f, 0.5f), (0 + 1 + 0.5f + 0.25f) / 4);
  EXPECT_FLOAT_EQ(map.Sample(0.25f, 1), 0.5f + (0.25f - 0.5f) * 0.25f);
  map.spacing = {0, 1};
  EXPECT_FLOAT_EQ(map.Sample(7, 1), 0.5f);
}

TEST_F(Terrain, ASceneDocumentSetsTheTerrainsFields) {
  RegisterPhysicsComponents();
  RegisterCustomTerrain();
  auto bytes = HeightFile(8, 8, -10, -5, 10, 5, Ramp);
  CustomTerrain::SetAssetReader([&](const std::string&) { return std::optional(bytes); });
  const char* scene = R"({"objects": [{"name": "Terrain", "layer": "Terrain", "components": [
    {"type": "CustomTerrain", "mapSize": [20, 10], "bakeSize": 8, "heightMapAsset": "BundleRes/Model/t.bin"}]}]})";
  std::string error;
  ASSERT_TRUE(LoadSceneDocument(scene, "Scenes/Test.scene", app->scenes().active(), error)) << error;
  auto* terrain = app->scenes().active().Find("Terrain")->GetComponent<CustomTerrain>();
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->mapSize, Vector2(20, 10));
  EXPECT_EQ(terrain->heightMap().width, 8);
  EXPECT_NEAR(terrain->SampleHeight({3, 0, 0}), Ramp(3, 0), 1e-4f);
}

}  // namespace
