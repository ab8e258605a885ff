// Trigger contacts: one entry per overlap to both sides, re-entry, disabled and destroyed colliders.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using sftest::ContactLog;

namespace {

class Triggers : public sftest::PhysicsTest {
 protected:
  // A food-like trigger at the origin and a hazard box that starts 3 units to the right. The food was
  // made first, so in each pair it hears first.
  void SetUp() override {
    PhysicsTest::SetUp();
    food = Sphere("food", {0, 0, 0}, 0.5f, /*trigger=*/true);
    food->gameObject()->SetTag("Food");
    foodLog = food->gameObject()->AddComponent<ContactLog>();
    mover = Box("mover", {3, 0, 0}, {1, 1, 1});
    mover->gameObject()->SetTag("Hurt");
    moverLog = mover->gameObject()->AddComponent<ContactLog>();
  }
  void MoveTo(float x) { mover->transform()->SetPosition({x, 0, 0}); }

  SphereCollider* food = nullptr;
  BoxCollider* mover = nullptr;
  ContactLog* foodLog = nullptr;
  ContactLog* moverLog = nullptr;
};

TEST_F(Triggers, AnEntryIsReportedOnceToBothSidesWithTheOthersTag) {
  app->RunFrame();
  EXPECT_TRUE(foodLog->entered.empty());
  MoveTo(0.8f);  // overlapping from now on
  app->RunFrame();
  EXPECT_EQ(foodLog->entered, std::vector<std::string>{"mover/Hurt"});
  EXPECT_EQ(moverLog->entered, std::vector<std::string>{"food/Food"});
  // Staying inside, also while moving, is no new entry.
  MoveTo(0.2f);
  app->RunFrames(3);
  EXPECT_EQ(foodLog->entered.size(), 1u);
  EXPECT_EQ(moverLog->entered.size(), 1u);
}

TEST_F(Triggers, SeparatingAndOverlappingAgainIsANewEntry) {
  MoveTo(0.5f);
  app->RunFrame();
  MoveTo(1.2f);  // apart (box half 0.5 + radius 0.5 = 1.0)
  app->RunFrame();
  EXPECT_EQ(foodLog->entered.size(), 1u);
  MoveTo(0.9f);
  app->RunFrame();
  EXPECT_EQ(foodLog->entered.size(), 2u);
  // Leaving the broadphase entirely and coming back counts too.
  MoveTo(50);
  app->RunFrame();
  MoveTo(0);
  app->RunFrame();
  EXPECT_EQ(foodLog->entered.size(), 3u);
  EXPECT_EQ(moverLog->entered.size(), 3u);
}

TEST_F(Triggers, AnAabbTouchIsNotAContact) {
  // Box corner region: the boxes' bounds overlap but the sphere does not reach the box.
  MoveTo(0);
  mover->transform()->SetPosition({0.85f, 0.85f, 0});
  app->RunFrame();
  EXPECT_TRUE(foodLog->entered.empty());
}

TEST_F(Triggers, SolidsNeverReportToEachOtherAndTriggersMeetTriggers) {
  auto* other = Box("other", {0.5f, 0, 0}, {1, 1, 1});  // solid, overlapping the mover's path
  auto* otherLog = other->gameObject()->AddComponent<ContactLog>();
  MoveTo(0.7f);
  app->RunFrame();
  EXPECT_TRUE(otherLog->entered == std::vector<std::string>{"food/Food"});
  EXPECT_EQ(moverLog->entered, std::vector<std::string>{"food/Food"});

  auto* zone = Sphere("zone", {10, 0, 0}, 1, /*trigger=*/true);
  auto* zoneLog = zone->gameObject()->AddComponent<ContactLog>();
  food->transform()->SetPosition({10.5f, 0, 0});
  app->RunFrame();
  EXPECT_EQ(zoneLog->entered, std::vector<std::string>{"food/Food"});
}

TEST_F(Triggers, DisabledCollidersAndComponentsAreLeftOut) {
  mover->SetEnabled(false);
  MoveTo(0);
  app->RunFrame();
  EXPECT_TRUE(foodLog->entered.empty());
  // Enabling it inside the trigger is an entry; disabling and enabling again is another.
  mover->SetEnabled(true);
  app->RunFrame();
  EXPECT_EQ(foodLog->entered.size(), 1u);
  mover->gameObject()->SetActive(false);
  app->RunFrame();
  mover->gameObject()->SetActive(true);
  app->RunFrame();
  EXPECT_EQ(foodLog->entered.size(), 2u);
  // A disabled receiver hears nothing; the other side still does.
  foodLog->SetEnabled(false);
  mover->SetEnabled(false);
  app->RunFrame();
  mover->SetEnabled(true);
  app->RunFrame();
  EXPECT_EQ(foodLog->entered.size(), 2u);
  EXPECT_EQ(moverLog->entered.size(), 3u);
}

TEST_F(Triggers, DestroyingOrDeactivatingInACallbackIsSafe) {
  // Two movers enter the same food in one frame; the first entry eats the food (destroys it), so the
  // second pair is not reported, and the frame end removes it cleanly.
  auto* second = Box("second", {0, 0.6f, 0}, {1, 1, 1});
  auto* secondLog = second->gameObject()->AddComponent<ContactLog>();
  int eaten = 0;
  foodLog->onEnter = [&](Collider&) {
    ++eaten;
    Destroy(food->gameObject());
  };
  MoveTo(0.6f);
  app->RunFrame();  // the frame end frees the food
  EXPECT_EQ(eaten, 1);
  EXPECT_EQ(moverLog->entered.size() + secondLog->entered.size(), 0u);  // food hears first and goes
  EXPECT_EQ(PhysicsWorld::Ins().bodyCount(), 2);
  app->RunFrame();

  // Pooled instead of destroyed: deactivating the other side in a callback.
  auto* pooled = Sphere("pooled", {20, 0, 0}, 0.5f, true);
  moverLog->onEnter = [](Collider& other) { other.gameObject()->SetActive(false); };
  auto* pooledLog = pooled->gameObject()->AddComponent<ContactLog>();
  MoveTo(20);
  app->RunFrame();
  EXPECT_EQ(moverLog->entered, std::vector<std::string>{"pooled/Untagged"});
  EXPECT_TRUE(pooledLog->entered.empty());
  // Reused: back in place and active, it is a fresh entry.
  pooled->gameObject()->SetActive(true);
  app->RunFrame();
  EXPECT_EQ(moverLog->entered.size(), 2u);  // and deactivated again by the callback
  EXPECT_FALSE(pooled->gameObject()->activeSelf());
}

TEST_F(Triggers, CollidersOfOneObjectTreeNeverMeet) {
  auto* child = Sphere("child", {0, 0, 0}, 0.5f, true);
  auto* childLog = child->gameObject()->AddComponent<ContactLog>();
  child->transform()->SetParent(mover->transform(), false);
  mover->gameObject()->AddComponent<SphereCollider>()->isTrigger = true;
  app->RunFrame();
  EXPECT_TRUE(childLog->entered.empty());
  EXPECT_TRUE(moverLog->entered.empty());
  // The child moves with its parent and meets the food.
  MoveTo(0.9f);
  app->RunFrame();
  EXPECT_EQ(childLog->entered, std::vector<std::string>{"food/Food"});
}

}  // namespace
