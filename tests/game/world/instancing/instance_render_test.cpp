// The instanced renderers: item maps and their pairing, rebuilds only on change, one draw per renderer and
// frame whatever the item count, and the model they borrow their mesh and material from.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/scene/document.h"
#include "game/world/instance_render.h"
#include "tests/game/render/look_test_util.h"
#include "tests/support/log_capture.h"

namespace {

using namespace engine;

// The one instanced property, _UVData, has the name under which the tests later read the vector
// array from the property block. Cull=Off draws both faces, so the winding of the quad does not
// matter.
const char* const kInstancedShader = R"(Shader "Test/Instanced"
Instanced _UVData
Pass "Forward" LightMode=UniversalForward Cull=Off
#vertex
out vec4 v_uv;
void main() { v_uv = _UVData; gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
in vec4 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(v_uv.zw, 1.0, 1.0); }
)";

// Both asset paths must match the strings compared in the SetUp loaders exactly, since any other
// path gets null there. The tag lets a test count the live instances of this model in the scene.
const char* const kModel = R"({"root": {"name": "model", "tag": "SnakeNode", "components": [
    {"type": "MeshFilter", "mesh": "Test/quad.obj"},
    {"type": "MeshRenderer", "materials": ["Test/instanced.mat"]}]}})";

// Runs the renderers on a null device, so the tests check draw records, frame statistics and the
// built arrays instead of pixels.
class InstanceRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderComponents();
    RegisterInstanceRenderComponents();
    quad_->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    quad_->SetTriangles({0, 1, 2, 0, 2, 3});
    material_->enableInstancing = true;
    material_->name = "instanced";
    RenderAssetLoaders loaders;
    loaders.mesh = [this](std::string_view path) { return path == "Test/quad.obj" ? quad_ : nullptr; };
    loaders.material = [this](std::string_view path) {
      return path == "Test/instanced.mat" ? material_ : nullptr;
    };
    RenderAssets::SetLoaders(std::move(loaders));
    std::string error;
    model_ = Prefab::FromDocument(kModel, "model.prefab", error);
    ASSERT_NE(model_, nullptr) << error;
    // Every path gets the same model, so food and body nodes end up with the same quad. The paths
    // are recorded in call order, which shows which prefab each renderer asked for.
    InstanceRender::SetModelLoader([this](const std::string& path) {
      requested_.push_back(path);
      return model_;
    });
  }
  // The loaders are installed through static setters and capture this fixture, so they are cleared
  // here; left in place, they would point to a destroyed object when the next test runs.
  void TearDown() override {
    InstanceRender::SetModelLoader(nullptr);
    RenderAssets::SetLoaders({});
  }

  // The records cover the latest frame only: after several frames in a row the tests still expect
  // a single entry per renderer.
  std::vector<DrawRecord> InstancedDraws() const {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : device_->drawRecords())
      if (r.kind == DrawRecord::Kind::Instanced) out.push_back(r);
    return out;
  }

  std::unique_ptr<RenderDevice> device_ = sftest::MakeNullDevice();
  // Holds a reference to the device, so it must be declared after device_; members are destroyed
  // in reverse order, which lets the rig go first.
  sftest::LookRig rig_{*device_};
  std::shared_ptr<Mesh> quad_ = std::make_shared<Mesh>("quad");
  std::shared_ptr<Material> material_ = std::make_shared<Material>(Shader::Parse(kInstancedShader));
  std::shared_ptr<Prefab> model_;
  std::vector<std::string> requested_;
};

Vector3 PositionOf(const Matrix4x4& m) {
  return m.GetPosition();
}

TEST_F(InstanceRenderTest, RenderersBorrowTheirModelsMeshAndAnOwnCopyOfItsMaterial) {
  auto* food = GameObject::Create("Field")->AddComponent<InstanceRenderFood>();
  auto* nodes = GameObject::Create("Head")->AddComponent<InstanceRenderBodyNode>();
  // Both requests are already made while the components are being added, before any frame has run,
  // and in the order of creation.
  EXPECT_EQ(requested_,
            (std::vector<std::string>{"BundleRes/Prefab/Food.prefab", "BundleRes/Prefab/snakeNode.prefab"}));
  for (InstanceRender* r : {static_cast<InstanceRender*>(food), static_cast<InstanceRender*>(nodes)}) {
    ASSERT_NE(r->data, nullptr);
    EXPECT_EQ(r->data->mesh, quad_);
    ASSERT_NE(r->data->material, nullptr);
    EXPECT_NE(r->data->material, material_);  // the instance's own copy
    EXPECT_TRUE(r->data->material->enableInstancing);
    ASSERT_NE(r->data->block, nullptr);
    EXPECT_TRUE(r->data->block->isEmpty());
    EXPECT_FALSE(r->data->transforms.has_value());
  }
  // The borrowed instances are gone after the frame, and their own renderers never drew.
  auto models = [this] {
    int n = 0;
    rig_.app.scenes().active().ForEachObject([&n](GameObject* o) { n += o->CompareTag("SnakeNode"); });
    return n;
  };
  // One instance per renderer is still in the scene here, because no frame has ended yet.
  EXPECT_EQ(models(), 2);
  rig_.app.RunFrame();
  EXPECT_EQ(models(), 0);
  EXPECT_TRUE(sftest::MeshDrawsOnly(*device_).empty());
}

TEST_F(InstanceRenderTest, AMissingModelIsLoggedAndNothingIsDrawn) {
  // Replaces the loader from SetUp and has to come before AddComponent, which is when the renderer
  // asks for its model.
  InstanceRender::SetModelLoader([](const std::string&) { return nullptr; });
  sftest::LogCapture log;
  auto* food = GameObject::Create("Field")->AddComponent<InstanceRenderFood>();
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "InstanceRenderFood: model BundleRes/Prefab/Food.prefab could not be loaded"));
  // With an item registered, the empty draw list can only come from the missing model, not from a
  // lack of items.
  food->AddItem(true, 1, {0, 0, 0}, {0.1f, 0.1f, 0, 0.9f}, {1, 1, 1});
  rig_.app.RunFrame();
  EXPECT_TRUE(InstancedDraws().empty());
  // The base renderer has data but nothing to draw.
  auto* base = GameObject::Create("Base")->AddComponent<InstanceRender>();
  ASSERT_NE(base->data, nullptr);
  EXPECT_EQ(base->data->mesh, nullptr);
  rig_.app.RunFrame();
  EXPECT_TRUE(InstancedDraws().empty());
}

TEST_F(InstanceRenderTest, FoodItemsKeepMatrixAndAtlasVectorPairedInIndexOrder) {
  auto* food = GameObject::Create("Field")->AddComponent<InstanceRenderFood>();
  rig_.app.RunFrame();
  EXPECT_TRUE(InstancedDraws().empty()) << "nothing is drawn before the first AddItem";

  const Vector4 a{0.1f, 0.1f, 0.3f, 0.7f}, b{0.1f, 0.1f, 0.0f, 0.9f};
  // Added in the order 9, 3, 7, 7 but expected as 3, 7, 9. The second add of 7 differs from the
  // first in position, vector and scale, so anything left over from the first would show.
  food->AddItem(true, 9, {9, 0, 0}, b, {0.3f, 0.3f, 0.3f});
  food->AddItem(true, 3, {3, 0, 0}, a, {0.3f, 0.3f, 0.3f});
  food->AddItem(true, 7, {7, 0, 0}, a, {1, 1, 1});
  food->AddItem(true, 7, {7, 5, 0}, b, {2, 2, 2});  // replaced
  EXPECT_TRUE(food->isChanged);
  rig_.app.RunFrame();
  EXPECT_FALSE(food->isChanged);
  ASSERT_TRUE(food->data->transforms.has_value());
  const auto& matrices = *food->data->transforms;
  auto uv = food->data->block->GetVectorArray("_UVData");
  ASSERT_EQ(matrices.size(), 3u);
  ASSERT_EQ(uv.size(), 3u);
  // Each row ties a matrix to the vector at the same array position. Index 7 must give (7, 5, 0)
  // with b and scale 2, not (7, 0, 0) with a and scale 1.
  const struct {
    Vector3 position;
    Vector4 uv;
    float scale;
  } expected[] = {{{3, 0, 0}, a, 0.3f}, {{7, 5, 0}, b, 2.0f}, {{9, 0, 0}, b, 0.3f}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PositionOf(matrices[i]), expected[i].position);
    EXPECT_EQ(matrices[i].lossyScale(), (Vector3{expected[i].scale, expected[i].scale, expected[i].scale}));
    EXPECT_EQ(matrices[i].rotation(), Quaternion::identity());
    EXPECT_EQ(uv[i], expected[i].uv);
  }
  auto draws = InstancedDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].instanceCount, 3);

  // Removing an absent index rebuilds but changes nothing drawn; removing all draws an empty set.
  food->AddItem(false, 42, {}, {}, {});
  // AddItem raises the flag even when the map stays the same; the next frame clears it.
  EXPECT_TRUE(food->isChanged);
  rig_.app.RunFrame();
  EXPECT_FALSE(food->isChanged);
  EXPECT_EQ(food->data->transforms->size(), 3u);
  for (int index : {3, 7, 9})
    food->AddItem(false, index, {}, {}, {});
  rig_.app.RunFrame();
  // An emptied renderer still holds a value, an array of size zero, unlike one that never had an
  // item and holds none.
  ASSERT_TRUE(food->data->transforms.has_value());
  EXPECT_TRUE(food->data->transforms->empty());
  EXPECT_TRUE(food->data->block->GetVectorArray("_UVData").empty());
  draws = InstancedDraws();
  // That difference reaches the device: an emptied set still records a draw, with zero instances,
  // while the frame before the first AddItem recorded nothing.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].instanceCount, 0);
}

TEST_F(InstanceRenderTest, ArraysAreRebuiltOnlyInFramesWithAChange) {
  auto* nodes = GameObject::Create("Head")->AddComponent<InstanceRenderBodyNode>();
  const Quaternion turn = Quaternion::Euler(0, 90, 0);
  nodes->AddItem(true, 1, {1, 2, 3}, turn, {1, 1, 1});
  nodes->AddItem(true, 2, {0, 0, -1}, Quaternion::identity(), {0.5f, 0.5f, 0.5f});
  rig_.app.RunFrame();
  // Index 1 is the lowest, so its matrix is at array position 0, composed from the position,
  // rotation and scale passed to AddItem.
  EXPECT_EQ((*nodes->data->transforms)[0], Matrix4x4::TRS({1, 2, 3}, turn, {1, 1, 1}));
  // A mark in the built array survives frames without a change: nothing is rebuilt.
  const Matrix4x4 mark = Matrix4x4::Translate({99, 99, 99});
  (*nodes->data->transforms)[0] = mark;
  rig_.app.RunFrame();
  rig_.app.RunFrame();
  EXPECT_EQ((*nodes->data->transforms)[0], mark) << "an unchanged renderer keeps its last arrays";
  // Skipping the rebuild does not skip the draw: the kept arrays are submitted again each frame.
  ASSERT_EQ(InstancedDraws().size(), 1u);
  EXPECT_EQ(InstancedDraws()[0].instanceCount, 2);
  // Re-registering an item (as the body does every frame) rebuilds.
  nodes->AddItem(true, 1, {1, 2, 4}, turn, {1, 1, 1});
  rig_.app.RunFrame();
  // The rebuild overwrites the mark at (99, 99, 99) and picks up the new z of 4 instead of the
  // earlier 3.
  EXPECT_EQ(PositionOf((*nodes->data->transforms)[0]), (Vector3{1, 2, 4}));
}

TEST_F(InstanceRenderTest, SetsAboveTheDeviceLimitAreOneDrawSplitIntoBatches) {
  // With 100 instances allowed per draw, 250 items need batches of 100, 100 and 50, hence the 3
  // expected below.
  device_->SetMaxInstancesPerDraw(100);
  auto* food = GameObject::Create("Field")->AddComponent<InstanceRenderFood>();
  for (int i = 0; i < 250; ++i)
    food->AddItem(true, i, {float(i % 10), float(i / 10), 0}, {0.1f, 0.1f, 0, 0}, {0.1f, 0.1f, 0.1f});
  rig_.app.RunFrame();
  auto draws = InstancedDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].instanceCount, 250);
  EXPECT_EQ(draws[0].batches, 3);
  // The split counts only in gpuDrawCalls; drawCalls and the draw records see a single draw.
  EXPECT_EQ(device_->frameStats().drawCalls, 1);
  EXPECT_EQ(device_->frameStats().gpuDrawCalls, 3);
}

}  // namespace
