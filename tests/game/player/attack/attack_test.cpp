// Attack and evasion: which fire events each part answers, turning toward the nearest target, the hits of
// an attack frame and the combo, the dodge's steering memory, and the skin's world-space capsules.
#include <gtest/gtest.h>

#include "engine/math/quaternion.h"
#include "engine/scene/transform.h"
#include "tests/game/player/attack/attack_fixture.h"

namespace attacktest {
namespace {

using engine::LogLevel;
using engine::Vector3;

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(AttackTest, EachPartAnswersOnlyItsOwnSlotFromTheOwnPlayer) {
  struct Case {
    int skillIndex;
    bool fromSelf;
    const char* state;  // what the own snake's animator plays afterwards ("" nothing)
  };
  for (const Case& c :
       {Case{0, true, "Attack1"}, Case{1, true, "Evasion"}, Case{0, false, ""}, Case{1, false, ""}}) {
    SCOPED_TRACE(testing::Message() << "slot " << c.skillIndex
                                    << (c.fromSelf ? " from self" : " from rival"));
    Player* self = Make(10000, {0, 0, 0});
    Player* rival = Make(10001, {30, 0, 0});
    app.RunFrame();  // the parts start
    Fire(c.skillIndex, c.fromSelf ? self->uID : rival->uID);
    app.RunFrame();
    EXPECT_EQ(AnimatorOf(self)->currentStateName(), c.state);
    EXPECT_EQ(AnimatorOf(rival)->currentStateName(), "");  // not the own player: it never listens
    PlayerManager::Dispose();                              // the next pair is numbered from 1 again
    app.RunFrame();
  }
}

TEST_F(AttackTest, AnAttackTurnsTowardTheNearestPlayerInRange) {
  Player* self = Make(10000, {0, 0, 0});
  Make(10001, {2.5f, 0, 0});
  Make(10001, {0, 0, -1.8f});  // nearer
  Make(10001, {0, 0, 9});      // out of range
  app.RunFrame();
  Fire(0, self->uID);
  app.RunFrame();
  app.RunFrame();  // the request raised during the first dispatch arrives
  ASSERT_EQ(lookAts.requests.size(), 1u);
  EXPECT_EQ(lookAts.requests[0].playerID, self->uID);
  ExpectNear(lookAts.requests[0].direction, {0, 0, -1});
  EXPECT_EQ(lookAts.requests[0].speed, 30);
  EXPECT_TRUE(log.Contains("攻击目标:Rival"));
}

TEST_F(AttackTest, AnAttackWithNobodyInRangeStillPlaysItsAnimation) {
  Player* self = Make(10000, {0, 0, 0});
  Make(10001, {12, 0, 0});
  app.RunFrame();
  Fire(0, self->uID);
  app.RunFrames(2);
  EXPECT_TRUE(lookAts.requests.empty());
  EXPECT_EQ(AnimatorOf(self)->currentStateName(), "Attack1");
}

TEST_F(AttackTest, AnAttackFrameHitsEachTouchedPlayerOnceAndAdvancesTheCombo) {
  Player* self = Make(10000, {0, 0, 0});
  Player* rival = Make(10001, {0, 0, 1.0f});  // both its colliders meet the jaw
  app.RunFrame();
  Fire(0, self->uID);
  app.RunFrames(3);         // fired, 0.1 s, 0.2 s: the attack frame
  EXPECT_EQ(Hp(rival), 4);  // Hurt 1, Armor 0, applied once
  EXPECT_EQ(Hp(self), 5);
  EXPECT_TRUE(log.Contains("Snake:Attack 0"));
  EXPECT_TRUE(log.Contains("AnimFarmEvent_Attack:0"));
  EXPECT_TRUE(log.Contains("Hit:Rival"));
  EXPECT_TRUE(log.Contains("HP:4"));
  PlayerAttack* attack = AttackOf(self);
  EXPECT_EQ(attack->skillHitStep, 1);
  ASSERT_EQ(attack->hitPlayer.size(), 1u);
  EXPECT_EQ(attack->hitPlayer.begin()->first, rival->uID);

  // Each hit within its step's window moves on; after the last bite the combo wraps to the first.
  for (const char* state : {"Attack2", "Attack3"}) {
    Fire(0, self->uID);
    app.RunFrame();
    EXPECT_EQ(AnimatorOf(self)->currentStateName(), state);
    app.RunFrames(2);
  }
  EXPECT_EQ(Hp(rival), 2);
  EXPECT_EQ(attack->skillHitStep, 0);
  EXPECT_FLOAT_EQ(attack->hitIntervalTime, 0.8f);  // the third frame's window
}

TEST_F(AttackTest, AFrameThatHitsNobodyStartsTheComboOver) {
  Player* self = Make(10000, {0, 0, 0});
  Player* rival = Make(10001, {0, 0, 1.0f});
  app.RunFrame();
  Fire(0, self->uID);
  app.RunFrames(3);
  ASSERT_EQ(AttackOf(self)->skillHitStep, 1);

  rival->sceneObject->transform().SetPosition({0, 0, 20});
  Fire(0, self->uID);
  app.RunFrames(3);
  EXPECT_EQ(AnimatorOf(self)->currentStateName(), "Attack2");
  EXPECT_TRUE(log.Contains("Snake:Attack 1"));
  EXPECT_EQ(AttackOf(self)->skillHitStep, 0);
  EXPECT_EQ(Hp(rival), 4);
}

TEST_F(AttackTest, AHitAfterTheStepsWindowStartsTheComboOver) {
  Player* self = Make(10002, {0, 0, 0});  // windows of 0.05 s: the frame 0.1 s after the fire is too late
  Player* rival = Make(10001, {0, 0, 1.0f});
  app.RunFrame();
  Fire(0, self->uID);
  app.RunFrames(3);
  EXPECT_EQ(Hp(rival), 4);
  EXPECT_EQ(AttackOf(self)->skillHitStep, 0);
  EXPECT_FLOAT_EQ(AttackOf(self)->hitIntervalTime, 0.05f);
}

TEST_F(AttackTest, EvasionTurnsTowardTheLastSteeringOfItsOwnPlayer) {
  Player* self = Make(10000, {0, 0, 0});
  Player* rival = Make(10001, {20, 0, 0});
  app.RunFrame();

  Fire(1, self->uID);  // no steering so far
  app.RunFrames(2);
  EXPECT_TRUE(lookAts.requests.empty());
  EXPECT_EQ(AnimatorOf(self)->currentStateName(), "Evasion");

  Common::GameEvent::TriggerEvent(Common::GameEventID::InputMove,
                                  Common::EventData_InputMove{self->uID, 0.5f, -1});
  Common::GameEvent::TriggerEvent(Common::GameEventID::InputMove,
                                  Common::EventData_InputMove{rival->uID, 1, 1});
  app.RunFrame();
  ExpectNear(EvasionOf(self)->evasionDir, {0.5f, 0, -1});

  Fire(1, self->uID);
  app.RunFrames(2);
  ASSERT_EQ(lookAts.requests.size(), 1u);
  EXPECT_EQ(lookAts.requests[0].playerID, self->uID);
  ExpectNear(lookAts.requests[0].direction, {0.5f, 0, -1});  // as steered, not normalised
  EXPECT_EQ(lookAts.requests[0].speed, 300);
  EXPECT_EQ(EvasionOf(self)->skillHitStep, 0);
}

TEST_F(AttackTest, APlayerWithoutTheSkillSlotLogsAndDoesNothing) {
  tables["BundleRes/Config/Config_Player.csv"] +=
      "10003,Snake,10000|10003|10008,1|5|5,0,0,0,30001,1|2,no skills\n";
  Player* self = Make(10003, {0, 0, 0});
  app.RunFrame();
  Fire(0, self->uID);
  Fire(1, self->uID);
  app.RunFrames(2);
  EXPECT_EQ(AnimatorOf(self)->currentStateName(), "");
  EXPECT_GE(log.Count(LogLevel::Error), 2);
}

TEST(PlayerSkinRangeTest, ACapsuleBecomesItsWorldSegmentAndScaledRadius) {
  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  holder->transform().SetPosition({10, 0, 0});
  holder->transform().SetLocalScale({2, 3, 4});
  const engine::Transform& t = holder->transform();
  struct Case {
    int axis;
    Vector3 point1, point2;
    float radius;
  };
  // Radius 0.5, height 2, centre (0, 1, 0): the ends lie at centre -+ 1 along the axis, then scaled.
  for (const Case& c : {Case{0, {8, 3, 0}, {12, 3, 0}, 2.0f}, Case{1, {10, 0, 0}, {10, 6, 0}, 2.0f},
                        Case{2, {10, 3, -4}, {10, 3, 4}, 1.5f}}) {
    SCOPED_TRACE(c.axis);
    CapsuleRange range = PlayerSkin::GetRange(c.axis, 2, 0.5f, {0, 1, 0}, t);
    ExpectNear(range.point1, c.point1);
    ExpectNear(range.point2, c.point2);
    EXPECT_FLOAT_EQ(range.radius, c.radius);
  }

  holder->transform().SetRotation(engine::Quaternion::Euler(0, 0, 90));  // local y now points to -x
  auto* capsule = holder->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 2;
  CapsuleRange range = PlayerSkin::GetRange(*capsule);
  ExpectNear(range.point1, {13, 0, 0});
  ExpectNear(range.point2, {7, 0, 0});
  EXPECT_FLOAT_EQ(range.radius, 2.0f);
}

}  // namespace
}  // namespace attacktest
