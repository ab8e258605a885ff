// Eating and hurt through real trigger contacts: food into the chain, hazards, the body from index 3 with
// its one-second guard, the map edge that always kills, the head's flash and the hurt effect.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "tests/game/world/field/field_fixture.h"

using Common::GameEventID;
using engine::Color;
using engine::LogLevel;
using engine::Vector3;

namespace {

// Drops tagged contact objects on the head of a real snake, runs frames, and reads the outcome
// from hit points, chain types, the event log and the flashing material. A contact placed before a
// frame has been handled when that frame returns, so hit points and chain are checked right away,
// while events are counted one frame later. The contact handler and the tests share one material
// object, so the colours read here are the ones the flash wrote. Each test starts with 5 hit
// points and the chain -1, -2, -3.
class PlayerEatTest : public fieldtest::FieldTest {
 protected:
  // The own snake high above the floor, with a flashable material on the head's first child; and a food
  // field whose random items lie far below it.
  void SetUp() override {
    field = Field(Terrain());
    snake = Snake({0, 50, 0}, [this](PlayerSnake* s) {
      engine::GameObject* skin = engine::GameObject::Create("Skin");
      skin->transform().SetParent(&Head(s), false);
      skin->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    });
    head = Head(snake).position();
  }
  // Contact objects enter the head's trigger at the next physics step.
  engine::GameObject* Touch(const std::string& tag) {
    engine::GameObject* object = Contact(tag, head);
    app.RunFrame();
    return object;
  }
  engine::GameObject* TouchNode(int nodeIndex) {
    engine::GameObject* node = Contact("SnakeNode", head, 0.05f);
    // The index has to be set before the frame runs, since the contact is handled inside that
    // frame and the index decides whether it hurts.
    node->AddComponent<SnakeBodyNode>()->nodeIndex = nodeIndex;
    app.RunFrame();
    return node;
  }
  // Leaves the head's trigger and comes back, so the pair enters again.
  void Retouch(engine::GameObject* object) {
    // Five units to the side is outside the trigger; the frame run there lets the pair separate,
    // without which the return would count as staying inside, not as entering.
    object->transform().SetPosition(head + Vector3{5, 0, 0});
    app.RunFrame();
    object->transform().SetPosition(head);
    app.RunFrame();
  }
  Color MainColor() const { return material->GetColor(engine::PropertyToID("_MainColor")); }
  float Smoothness() const { return material->GetFloat(engine::PropertyToID("_Smoothness")); }
  float Alpha() const { return material->GetFloat(engine::PropertyToID("_Alpha")); }
  int HurtEffects() const {
    int count = 0;
    const engine::Transform& t = Head(snake);
    for (int i = 0; i < t.childCount(); ++i)
      if (t.GetChild(i)->gameObject()->name().find("Effect_Hurt") != std::string::npos) ++count;
    return count;
  }

  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
  FoodManager* field = nullptr;
  PlayerSnake* snake = nullptr;
  Vector3 head;
  fieldtest::BusLog events;
};

}  // namespace

TEST_F(PlayerEatTest, EatingInsertsBehindTheHeadAndClearsTheItem) {
  ASSERT_EQ(Eat(snake)->player(), snake);
  EXPECT_EQ(Eat(snake)->material, material);
  field->AddFood(10003, head, 500);
  MountFood* first = nullptr;
  for (auto* item : engine::DefaultScene().FindObjectsOfType<MountFood>())
    if (item->cellIndex == 500) first = item;
  ASSERT_NE(first, nullptr);
  app.RunFrame();
  // Food 10003 gives a type-3 node, placed between the head marker -1 and the tail pieces -2 and
  // -3.
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, 3, -2, -3}));
  // An eaten item is switched off and kept: its picture is gone, cell 500 is free again and the
  // pool holds the object.
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_EQ(field->renderFood->items().count(500), 0u);
  EXPECT_EQ(field->idleCellIndex.back(), 500);
  EXPECT_EQ(field->foodPool.back().get(), first);

  field->AddFood(10004, head, 501);  // the pooled item comes back as a type-4 food
  app.RunFrame();
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, 4, 3, -2, -3})) << "the newest node is nearest the head";
  app.RunFrame();
  EXPECT_EQ(events.Count(GameEventID::EatFood), 2);
  EXPECT_EQ(Hp(snake), 5) << "the first two display nodes touch the head and never hurt";
}

TEST_F(PlayerEatTest, FoodWithoutAnItemAndUnknownTagsAreIgnored) {
  Touch("Food");
  Touch("Untagged");
  RunFor(0.1f);
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, -2, -3}));
  EXPECT_EQ(Hp(snake), 5);
  EXPECT_TRUE(events.ids.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PlayerEatTest, EveryHazardCostsOneWithoutAGuardAndShowsTheEffect) {
  Contact("Hurt", head);
  Contact("Hurt", head);
  app.RunFrame();
  EXPECT_EQ(Hp(snake), 3);
  app.RunFrame();
  EXPECT_EQ(events.Count(GameEventID::Hurt), 2);
  EXPECT_EQ(HurtEffects(), 2);
  const engine::Transform& t = Head(snake);
  Vector3 effect = t.GetChild(t.childCount() - 1)->position();
  EXPECT_NEAR((effect - (head + Vector3{0, 0.5f, 0})).magnitude(), 0, 1e-5);
  EXPECT_EQ(Eat(snake)->twinkleCount, 4);
  EXPECT_EQ(Eat(snake)->hurtTime, 0) << "hazards leave the body guard open";
}

// Only entering counts: objects left standing in the trigger do nothing more, so the total goes
// from 5 to 4 at node 3, to 3 at the hazard, and to 2 when node 3 enters again after the guard has
// run out.
TEST_F(PlayerEatTest, TheBodyHurtsFromTheFourthNodeAtMostOnceASecond) {
  TouchNode(1);
  TouchNode(2);
  EXPECT_EQ(Hp(snake), 5);
  engine::GameObject* third = TouchNode(3);
  EXPECT_EQ(Hp(snake), 4);
  EXPECT_NEAR(Eat(snake)->hurtTime, engine::Time::time() + 1, 0.02);
  Retouch(third);
  TouchNode(7);
  EXPECT_EQ(Hp(snake), 4) << "within a second the body does no harm";
  Contact("Hurt", head);  // hazards ignore the guard
  app.RunFrame();
  EXPECT_EQ(Hp(snake), 3);
  // The guard dates from node 3's first contact, several frames back, so one more second outlasts
  // it.
  RunFor(1);
  Retouch(third);
  EXPECT_EQ(Hp(snake), 2);
  app.RunFrame();
  EXPECT_EQ(events.Count(GameEventID::Hurt), 3);
}

TEST_F(PlayerEatTest, TheMapEdgeKillsAtAnyHitPoints) {
  for (float hp : {5.0f, 3.0f, 1.0f, 0.5f}) {
    // Hit points and the death flag are both put back, since a dead snake ignores contacts and the
    // next edge would do nothing.
    snake->Property->SetPropertyValue(PropertyType::Hp, hp);
    snake->isPlayerDie = false;
    engine::GameObject* edge = Touch("OutMap");
    EXPECT_EQ(Hp(snake), 0) << hp;
    EXPECT_TRUE(snake->isPlayerDie) << hp;
    EXPECT_EQ(Eat(snake)->twinkleCount, 4) << hp;
    engine::Destroy(edge);
    app.RunFrame();
  }
  EXPECT_EQ(events.Count(GameEventID::PlayerDie), 4);
  EXPECT_EQ(events.Count(GameEventID::Hurt), 0) << "the edge raises no hurt event";
  EXPECT_EQ(HurtEffects(), 0) << "and shows no effect";
}

// The killing hurt still raises its own Hurt event next to PlayerDie; the three contacts after it
// change nothing.
TEST_F(PlayerEatTest, AHurtAtOneHitPointKillsOnceAndTheDeadTakeNoMore) {
  snake->Property->SetPropertyValue(PropertyType::Hp, 1);
  Touch("Hurt");
  EXPECT_EQ(Hp(snake), 0);
  EXPECT_TRUE(snake->isPlayerDie);
  Touch("Hurt");
  Touch("OutMap");
  TouchNode(5);
  app.RunFrame();
  EXPECT_EQ(Hp(snake), 0);
  EXPECT_EQ(events.Count(GameEventID::PlayerDie), 1) << "a dead snake dies once";
  EXPECT_EQ(events.Count(GameEventID::Hurt), 1);
}

// Strength climbs or falls by 1/8 a frame, so one leg takes 8 frames; twinkleCount starts at 4 and
// drops by one at the end of each leg, reaching 0 after 32 frames.
TEST_F(PlayerEatTest, TheFlashRunsWhiteRedWhiteRedWhiteInHalfSeconds) {
  Touch("Hurt");  // the flash starts at this frame's contact; its steps run from the next frame
  // Strength 0 is white and 1 is red. At 0.5, green and blue are 0.5, smoothness is 0.5 and alpha
  // is -0.16 + 0.58 = 0.42.
  auto expectStrength = [&](float t, const char* when) {
    Color c = MainColor();
    EXPECT_FLOAT_EQ(c.r, 1) << when;
    EXPECT_FLOAT_EQ(c.g, 1 - t) << when;
    EXPECT_FLOAT_EQ(c.b, 1 - t) << when;
    EXPECT_FLOAT_EQ(c.a, 1) << when;
    EXPECT_FLOAT_EQ(Smoothness(), 1 - t) << when;
    EXPECT_FLOAT_EQ(Alpha(), -0.16f + 1.16f * t) << when;
  };
  app.RunFrames(4);
  expectStrength(0.5f, "rising");
  app.RunFrames(4);
  expectStrength(1, "red");
  EXPECT_EQ(Eat(snake)->twinkleCount, 3);
  app.RunFrames(8);
  expectStrength(0, "white again");
  app.RunFrames(8);
  expectStrength(1, "red again");
  app.RunFrames(8);
  expectStrength(0, "at rest");
  EXPECT_EQ(Eat(snake)->twinkleCount, 0);
  EXPECT_EQ(Eat(snake)->direction, 1);
  // The flash would write -0.16 at strength 0, so 0.25 is a value that shows up any stray write in
  // the next 8 frames.
  material->SetFloat("_Alpha", 0.25f);
  app.RunFrames(8);
  EXPECT_FLOAT_EQ(Alpha(), 0.25f) << "the material is written only while a flash runs";
}

TEST_F(PlayerEatTest, AHurtDuringAFlashRestartsItFromWhite) {
  engine::GameObject* hazard = Touch("Hurt");
  app.RunFrames(12);  // falling from red: strength 0.5
  EXPECT_EQ(Eat(snake)->twinkleCount, 3);
  hazard->transform().SetPosition(head + Vector3{5, 0, 0});
  app.RunFrame();
  hazard->transform().SetPosition(head);
  app.RunFrame();  // the step ran before the contact restarted the flash
  EXPECT_EQ(Eat(snake)->twinkleCount, 4);
  EXPECT_EQ(Eat(snake)->twinkleTime, 0);
  app.RunFrame();
  // An unbroken flash would also be at strength 0.125 by now, on its way down, so the count of 4
  // and the time of 0 checked a frame earlier are what show the restart.
  EXPECT_FLOAT_EQ(Eat(snake)->twinkleTime, 0.125f);
  EXPECT_FLOAT_EQ(MainColor().g, 0.875f);
}

TEST_F(PlayerEatTest, AMissingHurtEffectStillHurtsFlashesAndRaises) {
  models.erase("BundleRes/Effect/Effect_Hurt.prefab");
  Touch("Hurt");
  app.RunFrame();
  EXPECT_EQ(Hp(snake), 4);
  EXPECT_EQ(events.Count(GameEventID::Hurt), 1);
  EXPECT_EQ(Eat(snake)->twinkleCount, 4);
  EXPECT_EQ(HurtEffects(), 0);
}

TEST_F(PlayerEatTest, AHeadThatIsNoSnakeIgnoresEveryContact) {
  // A bare head: the parts without a snake behind them.
  engine::GameObject* other = engine::GameObject::Create("Other");
  // Forty units from the real snake, so the contacts below can reach only this head.
  other->transform().SetPosition({40, 50, 0});
  auto* trigger = other->AddComponent<engine::SphereCollider>();
  trigger->isTrigger = true;
  auto* eat = other->AddComponent<PlayerEat>();
  app.RunFrame();
  EXPECT_EQ(eat->player(), nullptr);
  Contact("OutMap", {40, 50, 0});
  Contact("Hurt", {40, 50, 0});
  app.RunFrames(2);
  EXPECT_EQ(eat->twinkleCount, 0);
  EXPECT_EQ(Hp(snake), 5);
}
