// Scenery: grass blades placed with their random draws in order, on flat ground, a height source or a
// mesh; leaves from crown triangles; numbered captures of a camera.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/app/random.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "game/world/custom_terrain.h"
#include "game/world/grass.h"
#include "game/world/render_image.h"
#include "game/world/tree.h"
#include "tests/game/render/look_test_util.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace engine;

const char* const kBladeShader = R"(Shader "Test/Blade"
Instanced _BaseColor
Pass "Forward" LightMode=UniversalForward Cull=Off
#vertex
out vec4 v_color;
void main() { v_color = _BaseColor; gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color; }
)";

class SceneryTest : public ::testing::Test {
 protected:
  SceneryTest() {
    blade_->SetVertices({{-0.03f, 0, 0}, {0.03f, 0, 0}, {0, 0.3f, 0}});
    blade_->SetTriangles({0, 2, 1});
    material_->enableInstancing = true;
  }
  // A grass object made inactive, so its fields are set before it wakes.
  Grass* MakeGrass(const Vector3& position, int count, GameObject* ground = nullptr) {
    GameObject* object = GameObject::Create("Grass");
    object->SetActive(false);
    object->transform().SetPosition(position);
    auto* grass = object->AddComponent<Grass>();
    grass->count = count;
    grass->mesh = blade_;
    grass->material = material_;
    grass->terrain = ground;
    object->SetActive(true);
    return grass;
  }
  // The main camera straight above `centre`, seeing `half` units to each side.
  void LookDownAt(const Vector3& centre, float half) {
    rig_.camera->transform()->SetPosition(centre + Vector3{0, 20, 0});
    rig_.camera->transform()->SetEulerAngles({90, 0, 0});
    rig_.camera->orthographic = true;
    rig_.camera->orthographicSize = half;
  }
  std::vector<DrawRecord> InstancedDraws() const {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : device_->drawRecords())
      if (r.kind == DrawRecord::Kind::Instanced) out.push_back(r);
    return out;
  }

  std::unique_ptr<RenderDevice> device_ = sftest::MakeNullDevice();
  sftest::LookRig rig_{*device_};
  std::shared_ptr<Mesh> blade_ = std::make_shared<Mesh>("blade");
  std::shared_ptr<Material> material_ = std::make_shared<Material>(Shader::Parse(kBladeShader));
};

TEST_F(SceneryTest, GrassDrawsPositionScaleAndColourInOrderFromTheRandomSource) {
  Random::InitState(77);
  // The camera sees the whole square from close enough that nothing is thinned.
  LookDownAt({10, 0, 10}, 6);
  Grass* grass = MakeGrass({5, 0, 5}, 300);
  grass->thinFrom = 100;
  rig_.app.RunFrame();
  ASSERT_EQ(grass->transforms.size(), 300u);
  ASSERT_EQ(grass->baseColors.size(), 300u);
  Rng expected(77);
  for (size_t i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const float x = 5 + 10 * expected.Value(), z = 5 + 10 * expected.Value(),
                scale = 0.6f + 0.4f * expected.Value();
    const float r = expected.Value(), g = expected.Value(), b = expected.Value();
    const Matrix4x4& m = grass->transforms[i];
    const Vector3 p = m.GetPosition();
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.z, z);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_TRUE(p.x >= 5 && p.x <= 15 && p.z >= 5 && p.z <= 15);
    EXPECT_TRUE(scale >= 0.6f && scale <= 1.0f);
    EXPECT_NEAR(m.lossyScale().x, scale, 1e-5f);
    EXPECT_NEAR(m.lossyScale().y, scale, 1e-5f);
    EXPECT_EQ(m.rotation(), Quaternion::identity());
    EXPECT_EQ(grass->baseColors[i], (Color{r, g, b, 1}));
  }
  // One instanced draw of every blade per frame, with the colours as "_BaseColor".
  ASSERT_NE(grass->block, nullptr);
  auto colours = grass->block->GetVectorArray(Grass::ColorId());
  ASSERT_EQ(colours.size(), 300u);
  EXPECT_EQ(colours[17], ToVector(grass->baseColors[17]));
  rig_.app.RunFrame();
  auto draws = InstancedDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].instanceCount, 300);
  EXPECT_EQ(Grass::ColorId(), Shader::PropertyToID("_BaseColor"));
}

TEST_F(SceneryTest, GrassDrawsTheCellsInViewAndThinsTheFarOnes) {
  Grass* grass = MakeGrass({0, 0, 0}, 1600);
  grass->thinFrom = 100;
  // A corner of the square in view: its cells, and the next ones within the slack, are drawn.
  LookDownAt({1.25f, 0, 1.25f}, 1.25f);
  rig_.app.RunFrames(2);
  EXPECT_GT(grass->drawnBlades(), 1600 * 3 / 16);
  EXPECT_LT(grass->drawnBlades(), 1600 * 5 / 16);
  auto draws = InstancedDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].instanceCount, grass->drawnBlades());

  // Out of view: nothing is drawn.
  LookDownAt({40, 0, 40}, 2);
  rig_.app.RunFrames(2);
  EXPECT_EQ(grass->drawnBlades(), 0);
  EXPECT_TRUE(InstancedDraws().empty());

  // All in view but far away: every cell draws its least share, a quarter, spread over the square.
  rig_.camera->orthographic = false;
  rig_.camera->fieldOfView = 60;
  rig_.camera->transform()->SetPosition({5, 40, 5});
  grass->thinFrom = 4;
  rig_.app.RunFrames(2);
  EXPECT_GE(grass->drawnBlades(), 1600 / 4);
  EXPECT_LE(grass->drawnBlades(), 1600 / 4 + 16);

  // Without a main camera every blade is drawn.
  rig_.camera->gameObject()->SetTag("Untagged");
  rig_.app.RunFrames(2);
  EXPECT_EQ(grass->drawnBlades(), 1600);
}

TEST_F(SceneryTest, GrassStandsOnThePlayTerrainOrOnAGroundMesh) {
  // A play terrain 1 unit up whose height map rises along x: local height 0.5 + 0.1 x over x in ±20.
  GameObject* slope = GameObject::Create("Slope");
  slope->transform().SetPosition({0, 1, 0});
  slope->AddComponent<CustomTerrain>()->SetHeightMap({.width = 2,
                                                      .height = 2,
                                                      .values = {0, 1, 0, 1},
                                                      .origin = {-20, -20},
                                                      .spacing = {40, 40},
                                                      .bottom = -1.5f,
                                                      .range = 4});
  // A mesh ground: a 40 × 40 plane tilted so that y = 1 + 0.25 z, placed 2 units up.
  GameObject* ramp = GameObject::Create("Ramp");
  ramp->transform().SetPosition({0, 2, 0});
  auto plane = std::make_shared<Mesh>("ramp");
  plane->SetVertices({{-20, 1 - 5.0f, -20}, {-20, 1 + 5.0f, 20}, {20, 1 + 5.0f, 20}, {20, 1 - 5.0f, -20}});
  plane->SetTriangles({0, 1, 2, 0, 2, 3});
  ramp->AddComponent<MeshFilter>()->sharedMesh = plane;

  Grass* onSlope = MakeGrass({-3, 7, 0}, 50, slope);
  Grass* onRamp = MakeGrass({0, 7, -4}, 50, ramp);
  rig_.app.RunFrame();
  for (const Matrix4x4& m : onSlope->transforms) {
    const Vector3 p = m.GetPosition();
    EXPECT_NEAR(p.y, 1.5f + 0.1f * p.x, 1e-4f);
  }
  for (const Matrix4x4& m : onRamp->transforms) {
    const Vector3 p = m.GetPosition();
    EXPECT_NEAR(p.y, 3 + 0.25f * p.z, 1e-4f);
  }
  // Outside the mesh the blade stays at the grass object's height.
  GroundHeightQuery query(ramp);
  EXPECT_EQ(query.Sample({100, 0, 0}, 7.0f), 7.0f);
  EXPECT_FALSE(GroundHeightQuery(nullptr).valid());
}

// A hat of `triangles` separate, identical triangles in the x-z plane facing up.
std::shared_ptr<Mesh> FlatHat(int triangles) {
  auto mesh = std::make_shared<Mesh>("hat");
  std::vector<Vector3> corners;
  std::vector<uint32_t> indices;
  for (int t = 0; t < triangles; ++t) {
    for (const Vector3& c : {Vector3{0, 0, 0}, Vector3{0, 0, 2}, Vector3{2, 0, 0}}) {
      indices.push_back(uint32_t(corners.size()));
      corners.push_back(c);
    }
  }
  mesh->SetVertices(corners);
  mesh->SetTriangles(indices);
  return mesh;
}

TEST_F(SceneryTest, TreeMakesOneLeafPerCrownTriangleLookingAtThePointAboveTheHat) {
  GameObject* treeObject = GameObject::Create("Tree");
  treeObject->SetActive(false);
  GameObject* hat = GameObject::Create("Hat");
  hat->transform().SetParent(&treeObject->transform(), false);
  hat->transform().SetLocalPosition({10, 0, 0});
  hat->transform().SetLocalScale({2, 2, 2});
  hat->AddComponent<MeshFilter>()->sharedMesh = FlatHat(12);
  auto* tree = treeObject->AddComponent<Tree>();
  tree->hatList = {hat};
  tree->lerfMesh = blade_;
  tree->lerfMaterial = material_;
  tree->isEditor = true;
  LookDownAt({11, 0, 1}, 6);
  Random::InitState(5);
  treeObject->SetActive(true);
  Rng expected(5);
  // The first frame builds the leaves when the tree starts and again for live editing: the drawn leaves
  // hold the second twelve random values.
  for (int leaf = 0; leaf < 12; ++leaf)
    expected.Value();
  for (int frame = 0; frame < 3; ++frame) {
    rig_.app.RunFrame();
    EXPECT_EQ(tree->count, 12);
    EXPECT_EQ(tree->transforms.size(), 12u);
    ASSERT_EQ(InstancedDraws().size(), 1u);
    EXPECT_EQ(InstancedDraws()[0].instanceCount, 12);
    if (frame > 0) continue;
    // Corners (0,0,0), (0,0,2), (2,0,0): the weighted centre is (1, 0, 0.5), in the world (12, 0, 1); the
    // normal is up; the look point is 2 above the hat's origin, (10, 4, 0) in the world.
    const Vector3 centre{12, 0, 1}, look{10, 4, 0};
    const float distance = Vector3::Distance(look, centre);
    const Vector3 toward = (look - centre) / distance;
    for (int leaf = 0; leaf < 12; ++leaf) {
      SCOPED_TRACE(leaf);
      const Matrix4x4& m = tree->transforms[size_t(leaf)];
      const float scale = distance * (2 + expected.Value() * 1.5f) + 0.5f;
      EXPECT_NEAR(Vector3::Distance(m.GetPosition(), centre), 0, 1e-4f);
      EXPECT_NEAR(m.lossyScale().x, scale, 1e-3f);
      const Vector3 forward = m.MultiplyVector({0, 0, 1}).normalized();
      const Vector3 up = m.MultiplyVector({0, 1, 0}).normalized();
      EXPECT_NEAR(Vector3::Distance(forward, toward), 0, 1e-4f);
      EXPECT_NEAR(Vector3::Dot(up, toward), 0, 1e-4f);
      EXPECT_GT(up.y, 0.4f) << "the leaf's up leans toward the triangle's normal";
    }
  }
  // Without live editing the leaves are made once.
  tree->isEditor = false;
  std::vector<Matrix4x4> before = tree->transforms;
  rig_.app.RunFrame();
  EXPECT_EQ(tree->transforms, before);
  // A camera that can't see the leaves leaves their draw out.
  LookDownAt({60, 0, 60}, 2);
  rig_.app.RunFrame();
  EXPECT_TRUE(InstancedDraws().empty());
}

class RenderImageTest : public sftest::LookGpuTest {};
SF_INSTANTIATE_LOOK_GPU_TEST(RenderImageTest);

TEST_P(RenderImageTest, EachPressOfSWritesTheNextNumberedPicture) {
  sftest::TempDir data;
  sftest::LookRig rig(device(), {}, AppOptions{.fixedDelta = 1.0 / 30, .dataDir = data.path()});
  rig.camera->backgroundColor = Color(1, 0.5f, 0, 0.25f);
  auto* capture = GameObject::Create("Capture")->AddComponent<RenderImage>();
  capture->cam = rig.camera;
  capture->rect = Rect(0, 0, 40, 24);
  Input::Install(rig.app);
  sftest::LogCapture log;
  // S down, held, up, down again: two presses.
  for (bool down : {true, true, false, true}) {
    Input::InjectKey(KeyCode::S, down);
    rig.app.RunFrame();
  }
  EXPECT_EQ(capture->index, 2);
  const auto folder = data.path() / "Import" / "Terrain";
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "Save Path:" + (folder / "exportImg0.png").string()));
  EXPECT_FALSE(std::filesystem::exists(folder / "exportImg2.png"));
  for (const char* name : {"exportImg0.png", "exportImg1.png"}) {
    SCOPED_TRACE(name);
    std::ifstream in(folder / name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = Texture::Decode(bytes);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 40);
    EXPECT_EQ(picture->height(), 24);
    EXPECT_TRUE(sftest::Near(picture->GetPixel(20, 12), Color(1, 0.5f, 0, 1)));  // opaque RGB
  }
  // The camera draws to the screen again afterwards.
  EXPECT_EQ(rig.camera->targetTexture, nullptr);
}

}  // namespace
