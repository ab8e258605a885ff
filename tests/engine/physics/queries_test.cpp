// Ray casts and overlaps: closest hits, masks, distances, triggers, disabled and moved colliders.
#include <gtest/gtest.h>

#include "engine/math/quaternion.h"
#include "engine/scene/document.h"
#include "engine/scene/scene.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/log_capture.h"

using namespace engine;

namespace {

class Queries : public sftest::PhysicsTest {};

TEST_F(Queries, RaycastReturnsTheClosestHitWithPointNormalDistanceAndCollider) {
  auto* near = Box("near", {0, 0, 5}, {2, 2, 2});
  Box("far", {0, 0, 10}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  // From the other side the far box is first; the direction need not be unit length.
  ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -7}, 100, LayerMask::Everything(), hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "far");
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

TEST_F(Queries, RaycastHonoursMaxDistanceAndZeroDirection) {
  Box("wall", {0, 0, 5}, {2, 2, 2});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.9f, LayerMask::Everything(), hit));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.1f, LayerMask::Everything(), hit));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));  // infinite by default
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero(), 100, LayerMask::Everything(), hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0, LayerMask::Everything(), hit));
}

TEST_F(Queries, LayerMasksChooseWhatRaysSee) {
  Box("default", {0, 0, 3}, {1, 1, 1});
  auto* ground = Box("terrain", {0, 0, 6}, {1, 1, 1}, Layers::Terrain);
  Box("ignored", {0, 0, 1.5f}, {1, 1, 1}, Physics::kIgnoreRaycastLayer);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask({"Terrain"}), hit));
  EXPECT_EQ(hit.collider, ground);
  // The default layers skip "Ignore Raycast".
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "default");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Nothing(), hit));
  // A layer changed after the collider joined counts at once.
  ground->gameObject()->SetLayer(0);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask({"Terrain"}), hit));
}

TEST_F(Queries, TriggersAreIgnoredUnlessAsked) {
  auto* trigger = Box("trigger", {0, 0, 3}, {1, 1, 1});
  trigger->isTrigger = true;
  auto* solid = Box("solid", {0, 0, 6}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
  EXPECT_EQ(hit.collider, solid);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit,
                               QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider, trigger);
}

TEST_F(Queries, RaycastAllGivesEachColliderOnceNearestFirst) {
  // A closed mesh box is crossed twice by the ray; it still counts once, at its nearest face.
  auto* mesh = Object("mesh", {0, 0, 8})->AddComponent<MeshCollider>();
  mesh->SetMesh(
      {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
      {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7});
  Box("box", {0, 0, 3}, {1, 1, 1});
  Sphere("sphere", {0, 0, 14}, 1);
  auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject()->name(), "box");
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
  EXPECT_EQ(hits[1].collider, mesh);
  EXPECT_NEAR(hits[1].distance, 7.0f, 1e-3f);
  EXPECT_NEAR(hits[2].distance, 13.0f, 1e-2f);
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 5).size(), 1u);
}

TEST_F(Queries, OverlapCapsuleAndSphereFindWhatTheyTouch) {
  auto* a = Box("a", {0, 0, 0}, {1, 1, 1});
  auto* b = Sphere("b", {3, 0, 0}, 0.5f, /*trigger=*/true);
  Box("far", {10, 0, 0}, {1, 1, 1});
  Box("terrain", {1.5f, -2, 0}, {1, 1, 1}, Layers::Terrain);

  // A horizontal capsule from a to b touches both, not the far box nor the terrain box below.
  auto found = Physics::OverlapCapsule({0, 0, 0}, {3, 0, 0}, 0.25f);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], a);
  EXPECT_EQ(found[1], b);
  EXPECT_EQ(Physics::OverlapCapsule({0, 0, 0}, {3, 0, 0}, 0.25f, LayerMask::Everything(),
                                    QueryTriggerInteraction::Ignore),
            std::vector<Collider*>{a});
  // A vertical capsule reaching down finds the terrain box only with its layer.
  EXPECT_EQ(
      Physics::OverlapCapsule({1.5f, 2, 0}, {1.5f, -1.4f, 0}, 0.2f, LayerMask::GetMask({"Terrain"})).size(),
      1u);
  EXPECT_TRUE(Physics::OverlapCapsule({1.5f, 2, 0}, {1.5f, -1.4f, 0}, 0.2f, LayerMask::Of(0)).empty());
  // Just apart is not overlapping.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 1.6f}, 1.0f).empty());
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 1.4f}, 1.0f).size(), 1u);
}

TEST_F(Queries, DisabledAndInactiveCollidersTakePartInNothing) {
  auto* box = Box("box", {0, 0, 3}, {1, 1, 1});
  RaycastHit hit;
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 1).empty());
  box->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit));

  // Deactivating a parent takes the child's collider out too.
  GameObject* parent = Object("parent", {0, 0, 0});
  box->transform()->SetParent(&parent->transform());
  parent->SetActive(false);
  EXPECT_FALSE(box->inWorld());
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
  parent->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit));

  // Destroyed: gone at once for queries, out of the world after the frame.
  Destroy(box->gameObject());
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
  app->RunFrame();
  EXPECT_EQ(PhysicsWorld::Ins().bodyCount(), 0);
}

TEST_F(Queries, CollidersFollowTheirTransformsAndShapeChanges) {
  auto* box = Box("box", {0, 0, 3}, {1, 1, 1});
  RaycastHit hit;
  box->transform()->SetPosition({0, 0, 8});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

  // A parent's move and scale reach the child's collider; the centre offset is in local space.
  GameObject* parent = Object("parent", {0, 0, 0});
  box->transform()->SetParent(&parent->transform(), false);
  box->transform()->SetLocalPosition({0, 0, 2});
  box->center = {0, 0, 1};
  parent->transform().SetLocalScale({2, 2, 2});  // box now spans z in [5, 7]
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);

  // Rotation: a long thin box turned 90 degrees about y lies along x.
  auto* bar = Box("bar", {0, 5, 0}, {0.2f, 0.2f, 6});
  EXPECT_FALSE(Physics::Raycast({2, 5, -5}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
  bar->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  ASSERT_TRUE(Physics::Raycast({2, 5, -5}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
  EXPECT_EQ(hit.collider, bar);

  // Field changes count at the next query.
  box->size = {1, 1, 4};  // z in [2, 10]
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
}

TEST_F(Queries, MeshCollidersHitTrianglesAndRejectBadMeshes) {
  auto* floor = Floor("floor", 1.0f, 5.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2.3f, 10, -1.7f}, Vector3::down(), 100, LayerMask::Everything(), hit));
  EXPECT_EQ(hit.collider, floor);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  // From below the normal faces the ray too.
  ASSERT_TRUE(Physics::Raycast({2.3f, -10, -1.7f}, Vector3::up(), 100, LayerMask::Everything(), hit));
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);

  sftest::LogCapture log;
  auto* bad = Object("bad", {0, 0, 0})->AddComponent<MeshCollider>();
  bad->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "index 2"));
  EXPECT_EQ(bad->mesh(), nullptr);
  EXPECT_FALSE(bad->inWorld());
  // A render mesh's unsigned triangle list works the same, and so does its validation.
  bad->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, std::vector<uint32_t>{0, 2, 1});
  EXPECT_TRUE(Physics::Raycast({0.2f, 1, 0.2f}, Vector3::down(), 2, LayerMask::Everything(), hit));
  bad->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, std::vector<uint32_t>{0, 2, 0xffffffffu});
  EXPECT_EQ(bad->mesh(), nullptr);
}

TEST_F(Queries, DocumentsAndCopiesBuildCollidersWithTheirFields) {
  RegisterPhysicsComponents();
  const char* scene = R"({"objects": [
    {"name": "Ground", "layer": "Terrain", "components": [{"type": "MeshCollider",
      "vertices": [[-5, 0, -5], [-5, 0, 5], [5, 0, 5], [5, 0, -5]], "indices": [0, 1, 2, 0, 2, 3]}]},
    {"name": "Food", "tag": "Food", "position": [2, 0.5, 0], "components": [
      {"type": "SphereCollider", "isTrigger": true, "radius": 0.25, "center": [0, 0.5, 0]}]},
    {"name": "Head", "position": [0, 3, 0], "components": [
      {"type": "CharacterController", "radius": 0.3, "height": 1, "stepOffset": 0.2, "slopeLimit": 30}]}
  ]})";
  std::string error;
  ASSERT_TRUE(LoadSceneDocument(scene, "Scenes/Test.scene", app->scenes().active(), error)) << error;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 10, 1}, Vector3::down(), 20, LayerMask::GetMask({"Terrain"}), hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
  ASSERT_TRUE(Physics::Raycast({2, 10, 0}, Vector3::down(), 20, LayerMask::Everything(), hit,
                               QueryTriggerInteraction::Collide));
  EXPECT_NEAR(hit.point.y, 1.25f, 1e-3f);  // the food's centre offset and radius
  auto* head = app->scenes().active().Find("Head")->GetComponent<CharacterController>();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->slopeLimit, 30.0f);
  EXPECT_EQ(Physics::OverlapSphere({0, 3.4f, 0}, 0.05f).size(), 1u);  // capsule top at 3.5

  // A copy brings its own mesh and joins the world where it is placed.
  GameObject* copy =
      Instantiate(*app->scenes().active().Find("Ground"), Vector3(0, -4, 0), Quaternion::identity());
  ASSERT_TRUE(Physics::Raycast({1, -1, 1}, Vector3::down(), 20, LayerMask::GetMask({"Terrain"}), hit));
  EXPECT_EQ(hit.collider->gameObject(), copy);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

// Each app has a world of its own, stepped by its own frames: nothing of the last app's is left in it.
TEST_F(Queries, EachAppStepsAWorldOfItsOwn) {
  Box("old", {0, 0, 5}, {2, 2, 2});
  app->RunFrame();
  EXPECT_EQ(PhysicsWorld::Ins().bodyCount(), 1);
  RestartAt(30);
  EXPECT_EQ(PhysicsWorld::Ins().bodyCount(), 0);
  auto* food = Sphere("food", {0, 0, 0}, 0.5f, true);
  auto* entries = food->gameObject()->AddComponent<sftest::ContactLog>();
  auto* mover = Sphere("mover", {0, 0, 3}, 0.5f, true);
  app->RunFrame();
  mover->transform()->SetPosition({0, 0, 0.5f});
  app->RunFrame();
  EXPECT_EQ(entries->entered.size(), 1u) << "the new app's frames step its world";
}

}  // namespace
