// The character controller: grounding, walls, slopes, steps, velocity, tunnelling, triggers on the way.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/mathf.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using sftest::ContactLog;

namespace {

class CharacterControllerMove : public sftest::PhysicsTest {
 protected:
  // A wide box floor whose top is at y = 0.
  static void Ground() { Box("ground", {0, -0.5f, 0}, {60, 1, 60}); }
  // A mesh floor that is flat up to x = 1 and rises at `degrees` beyond.
  static void Ramp(float degrees) {
    float rise = std::tan(degrees * Mathf::Deg2Rad);
    auto* m = Object("ramp", {0, 0, 0})->AddComponent<MeshCollider>();
    m->SetMesh(std::make_shared<CollisionMesh>(CollisionMesh::HeightGrid(
        40, 4, -5, -5, 20, 10, [rise](float x, float) { return x > 1 ? (x - 1) * rise : 0.0f; })));
  }
  static constexpr float kSkin = 0.08f;
};

TEST_F(CharacterControllerMove, FallsOntoTheGroundAndStaysGroundedWhilePressingDown) {
  Ground();
  auto* cc = Controller({0, 2, 0});
  app->RunFrame();
  EXPECT_FALSE(cc->isGrounded());
  Walk(cc, {0, -10, 0}, 30);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Foot(cc), kSkin, 0.01f);
  EXPECT_EQ(cc->collisionFlags(), CollidedBelow);
  // Walking on the flat keeps the height and the ground.
  Walk(cc, {3, -10, 0}, 30);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Foot(cc), kSkin, 0.01f);
  EXPECT_NEAR(cc->transform()->position().x, 3.0f, 0.05f);
  // Velocity is the last move over its delta time: the blocked vertical part doesn't count.
  EXPECT_NEAR(cc->velocity().x, 3.0f, 0.01f);
  EXPECT_NEAR(cc->velocity().y, 0.0f, 0.01f);
  // Going up leaves the ground.
  Walk(cc, {0, 4, 0}, 1);
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_NEAR(cc->velocity().y, 4.0f, 0.01f);
}

TEST_F(CharacterControllerMove, SlidesAlongAWallItRunsInto) {
  Ground();
  Box("wall", {2.5f, 2, 0}, {1, 4, 40});  // its face at x = 2
  auto* cc = Controller({0, 0.08f, 0});
  Walk(cc, {4, -5, 4}, 45);  // 1.5 s diagonally into the wall
  Vector3 p = cc->transform()->position();
  EXPECT_LE(p.x, 2 - cc->radius);
  EXPECT_GE(p.x, 2 - cc->radius - kSkin - 0.01f);
  EXPECT_NEAR(p.z, 6.0f, 0.1f);  // the along-wall part keeps its full speed
  EXPECT_TRUE(cc->gameObject()->GetComponent<sftest::Driver>()->lastFlags & CollidedSides);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerMove, ClimbsSlopesWithinTheLimitAndTreatsSteeperOnesAsWalls) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (Case c : {Case{20, true}, Case{40, true}, Case{50, false}, Case{70, false}}) {
    SCOPED_TRACE(c.degrees);
    RestartAt(30);
    Ramp(c.degrees);
    auto* cc = Controller({-3, 0.08f, 0});
    Walk(cc, {3, -10, 0}, 75);  // 7.5 units of walking toward the ramp at x = 1
    Vector3 p = cc->transform()->position();
    if (c.climbs) {
      EXPECT_GT(p.x, 2.5f);
      float surface = (p.x - 1) * std::tan(c.degrees * Mathf::Deg2Rad);
      EXPECT_GT(Foot(cc), surface - 0.05f);  // on the slope, not inside it
      EXPECT_TRUE(cc->isGrounded());
    } else {
      EXPECT_LT(Foot(cc), 0.35f);  // at most a step's worth up the face
      EXPECT_LT(p.x, 1.5f);
    }
  }
}

TEST_F(CharacterControllerMove, StepsOntoLedgesUpToStepOffset) {
  struct Case {
    float ledge;
    bool climbs;
  };
  for (Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.45f, false}, Case{0.8f, false}}) {
    SCOPED_TRACE(c.ledge);
    RestartAt(30);
    Ground();
    Box("ledge", {5, c.ledge / 2, 0}, {6, c.ledge, 10});  // from x = 2 to 8
    auto* cc = Controller({0, kSkin, 0});
    Walk(cc, {2, -10, 0}, 60);  // 4 units toward it
    Vector3 p = cc->transform()->position();
    if (c.climbs) {
      EXPECT_NEAR(p.x, 4.0f, 0.1f);
      EXPECT_NEAR(Foot(cc), c.ledge + kSkin, 0.02f);
      EXPECT_TRUE(cc->isGrounded());
    } else {
      EXPECT_LT(p.x, 2 - cc->radius + 0.01f);
      EXPECT_NEAR(Foot(cc), kSkin, 0.02f);
    }
  }
}

TEST_F(CharacterControllerMove, NeverTunnelsThroughAThinMeshFloor) {
  // A one-sided sheet of two triangles, no thickness at all, under falls and runs at every speed and rate.
  for (double fps : {10.0, 30.0, 60.0, 120.0}) {
    for (float speed : {2.0f, 10.0f, 15.0f, 60.0f}) {
      SCOPED_TRACE(testing::Message() << fps << " fps, " << speed << " u/s");
      RestartAt(fps);
      auto* sheet = Object("sheet", {0, 0, 0})->AddComponent<MeshCollider>();
      sheet->SetMesh({{-500, 0, -500}, {-500, 0, 500}, {500, 0, 500}, {500, 0, -500}}, {0, 1, 2, 0, 2, 3});
      auto* cc = Controller({0, 4, 0});
      float lowest = 1e9f;
      auto* driver = cc->gameObject()->AddComponent<sftest::Driver>();
      driver->afterMove = [&](CharacterController& c) { lowest = std::min(lowest, Foot(&c)); };
      Walk(cc, {speed, -speed, speed * 0.5f}, int(fps * 3));
      EXPECT_GE(lowest, 0.0f);
      EXPECT_TRUE(cc->isGrounded());
    }
  }
}

TEST_F(CharacterControllerMove, StaysAboveHillyTerrainAtGameSpeeds) {
  // Hills like the island's, a 96 x 96 grid over 30 x 30, run across at 10 u/s and 10 fps with gravity.
  for (double fps : {10.0, 120.0}) {
    SCOPED_TRACE(fps);
    RestartAt(fps);
    auto height = [](float x, float z) {
      return 1.5f * std::sin(x * 0.4f) * std::cos(z * 0.3f) + 0.3f * std::sin(z * 1.7f);
    };
    auto* terrain = Object("terrain", {0, 0, 0}, Layers::Terrain)->AddComponent<MeshCollider>();
    terrain->SetMesh(
        std::make_shared<CollisionMesh>(CollisionMesh::HeightGrid(96, 96, -15, -15, 30, 30, height)));
    auto* cc = Controller({-12, 3, -10});
    cc->radius = 0.3f;
    cc->height = 0.6f;
    float worst = 1e9f;
    auto* driver = cc->gameObject()->AddComponent<sftest::Driver>();
    driver->afterMove = [&](CharacterController& c) {
      Vector3 p = c.transform()->position();
      RaycastHit hit;
      if (Physics::Raycast({p.x, 20, p.z}, Vector3::down(), 40, LayerMask::GetMask({"Terrain"}), hit))
        worst = std::min(worst, p.y - hit.point.y);
    };
    Walk(cc, {7, -15, 7}, int(fps * 3));
    EXPECT_GT(worst, 0.0f);  // the capsule centre never went below the surface under it
    EXPECT_GT(cc->transform()->position().x, -2.0f);  // and it did get across
  }
}

TEST_F(CharacterControllerMove, DisabledControllersDoNotMove) {
  Ground();
  auto* cc = Controller({0, 1, 0});
  cc->SetEnabled(false);
  EXPECT_EQ(cc->Move({0, -0.5f, 0}), CollisionNone);
  EXPECT_EQ(cc->transform()->position(), Vector3(0, 2, 0));
}

TEST_F(CharacterControllerMove, EntersTriggersWithItsChildAndWithItself) {
  Ground();
  auto* cc = Controller({0, kSkin, 0});
  GameObject* head = Object("head", {0, 0, 0});
  head->transform().SetParent(cc->transform(), false);
  auto* headTrigger = head->AddComponent<SphereCollider>();
  headTrigger->isTrigger = true;
  headTrigger->radius = 0.6f;
  auto* headLog = head->AddComponent<ContactLog>();
  auto* bodyLog = cc->gameObject()->AddComponent<ContactLog>();

  auto* food = Sphere("food", {3, 1, 0}, 0.3f, /*trigger=*/true);
  food->gameObject()->SetTag("Food");
  auto* foodLog = food->gameObject()->AddComponent<ContactLog>();
  Walk(cc, {2, -10, 0}, 60);
  EXPECT_EQ(headLog->entered, std::vector<std::string>{"food/Food"});
  EXPECT_EQ(bodyLog->entered, std::vector<std::string>{"food/Food"});
  EXPECT_EQ(foodLog->entered, (std::vector<std::string>{"head/Untagged", "player/Untagged"}));

  // Fast enough that no frame ends touching the next item: passing through it still enters.
  RestartAt(10);
  Ground();
  cc = Controller({0, kSkin, 0});
  cc->radius = 0.3f;
  bodyLog = cc->gameObject()->AddComponent<ContactLog>();
  Sphere("crumb", {1.5f, 1, 0}, 0.05f, true);
  Walk(cc, {10, -10, 0}, 3);  // ends at x = 1, 2, 3: 0.5 from the crumb, which the capsule meets within 0.35
  EXPECT_EQ(bodyLog->entered, std::vector<std::string>{"crumb/Untagged"});
}

}  // namespace
