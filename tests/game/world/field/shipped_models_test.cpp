// The shipped models the field and the body rely on: what the contact handler tells apart by tag, the
// triggers it meets, and the hurt effect's end.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/world/effect_lifetime.h"
#include "tests/game/world/field/field_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class ShippedModelsTest : public fieldtest::FieldTest {
 protected:
  std::shared_ptr<engine::Prefab> Shipped(const std::string& path) {
    std::ifstream in(sftest::AssetRoot() / path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto prefab = engine::Prefab::FromDocument(text.str(), path, error);
    EXPECT_TRUE(prefab) << path << ": " << error;
    return prefab;
  }
};

}  // namespace

TEST_F(ShippedModelsTest, FoodItemsAndBodyNodesCarryTheirTagAndATriggerAtTheRoot) {
  struct Case {
    const char* path;
    const char* tag;
  };
  for (Case c : {Case{"BundleRes/Prefab/Food.prefab", "Food"},
                 Case{"BundleRes/Prefab/snakeNode.prefab", "SnakeNode"}}) {
    auto prefab = Shipped(c.path);
    ASSERT_TRUE(prefab) << c.path;
    const engine::GameObject& root = *prefab->root();
    EXPECT_TRUE(root.CompareTag(c.tag)) << c.path;
    auto* trigger = root.GetComponent<engine::Collider>();
    ASSERT_NE(trigger, nullptr) << c.path;
    EXPECT_TRUE(trigger->isTrigger) << c.path;
    // The instanced renderers draw these, with the mesh and material they borrow from the same model; a
    // renderer of the model's own stays switched off.
    EXPECT_NE(root.GetComponentInChildren<engine::MeshFilter>(true), nullptr) << c.path;
    auto renderers = root.GetComponentsInChildren<engine::MeshRenderer>(true);
    EXPECT_FALSE(renderers.empty()) << c.path;
    for (auto* renderer : renderers)
      EXPECT_FALSE(renderer->gameObject()->activeSelf()) << c.path << ": " << renderer->gameObject()->name();
  }
}

TEST_F(ShippedModelsTest, TheBodyNodeTriggerLeavesTheFourthNodeClearOfTheHead) {
  // Nodes stand nodeStepLength (0.2) apart: node 3 is 0.6 behind a straight head, so the head's trigger and
  // a node's may reach 0.6 together before running straight would hurt.
  auto prefab = Shipped("BundleRes/Prefab/snakeNode.prefab");
  ASSERT_TRUE(prefab);
  auto* sphere = prefab->root()->GetComponent<engine::SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_LE(sphere->radius, 0.2f);
}

TEST_F(ShippedModelsTest, TheHurtEffectEndsOnItsOwn) {
  auto prefab = Shipped("BundleRes/Effect/Effect_Hurt.prefab");
  ASSERT_TRUE(prefab);
  engine::GameObject* effect = engine::Instantiate(*prefab, {0, 1, 0}, engine::Quaternion::identity());
  auto* lifetime = effect->GetComponent<EffectLifetime>();
  ASSERT_NE(lifetime, nullptr);
  EXPECT_GT(lifetime->lifetime, 0);
  engine::WeakPtr<engine::GameObject> alive = effect;
  RunFor(lifetime->lifetime + 0.1f);
  EXPECT_FALSE(alive) << "the effect is gone after its lifetime";
}
