// Skills: cool-downs on the game clock, the hit's boost and its take-back, damage less armor, and the
// killer's reward.
#include <gtest/gtest.h>

#include "engine/app/time.h"
#include "tests/game/player/player_fixture.h"

namespace playertest {
namespace {

using engine::LogLevel;

class PlayerSkillTest : public PlayerTest {
 protected:
  // Hurt 25 and Armor 2, skills 20001 (boost undone at once), 20002 (for 1 s), 20003 (kept).
  Player* fighter = PlayerManager::Ins().CreatePlayer<Player>(10001, {});
  // Hp 3, Hurt 10, Armor 1, skills 20001 and 20002.
  PlayerSnake* snake = MakeSnake();
};

TEST_F(PlayerSkillTest, CopiesTheRowsSkills) {
  ASSERT_EQ(fighter->Skill->skillList.size(), 3u);
  EXPECT_EQ(fighter->Skill->skillList[1]->ID(), 20002);
  EXPECT_EQ(fighter->Skill->cdList[0], (std::vector<float>{2, 1}));
  EXPECT_EQ(fighter->Skill->skillTime, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(fighter->Skill->GetEffect(2), (std::vector<int32_t>{30009}));
  EXPECT_EQ(fighter->Skill->GetSkillTime(1), 1);
}

TEST_F(PlayerSkillTest, AUseWaitsForTheCoolDownScaledByCdRate) {
  fighter->Property->SetPropertyValue(PropertyType::CdRate, 0.5f);  // 2 s at step 0 become 1 s
  RunFor(1.2f);
  ASSERT_TRUE(fighter->UseSkill(0, 0));
  float used = engine::Time::time();
  EXPECT_FLOAT_EQ(fighter->Skill->skillTime[0], used);
  EXPECT_NEAR(fighter->Skill->CDTime(0, 0), 1.0f, 1e-4);

  RunFor(0.9f);
  log.Clear();
  EXPECT_FALSE(fighter->UseSkill(0, 0));
  EXPECT_TRUE(log.Contains("技能还在冷却中"));
  EXPECT_FLOAT_EQ(fighter->Skill->skillTime[0], used);  // a refused use doesn't renew the time

  RunFor(0.2f);
  EXPECT_TRUE(fighter->UseSkill(0, 0));
  EXPECT_NEAR(fighter->Skill->CDTime(0, 1), 0.5f, 1e-4);
}

TEST_F(PlayerSkillTest, EverySkillWaitsOutItsFirstCoolDownFromTheStart) {
  EXPECT_FALSE(fighter->UseSkill(1, 0));  // 1 s cool-down at game time 0
  RunFor(1.1f);
  EXPECT_TRUE(fighter->UseSkill(1, 0));
}

TEST_F(PlayerSkillTest, AnUnknownSlotOrComboStepIsRefused) {
  log.Clear();
  EXPECT_FALSE(fighter->UseSkill(3, 0));
  EXPECT_FALSE(fighter->UseSkill(0, 2));
  EXPECT_FALSE(fighter->UseSkill(-1, 0));
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  EXPECT_EQ(fighter->HitSkill(7, snake->uID), 25);
}

TEST_F(PlayerSkillTest, AHitIsBoostedByTheSkillsEffectsForTheSkillsTime) {
  struct Case {
    int skill;
    float damage;
    float hurtAfterHit;
    float hurtLater;
  };
  for (const Case& c : {Case{0, 27, 25, 25}, Case{1, 30, 30, 25}, Case{2, 35, 35, 35}}) {
    SCOPED_TRACE(c.skill);
    fighter->Property->SetPropertyValue(PropertyType::Hurt, 25);
    EXPECT_EQ(fighter->HitSkill(c.skill, snake->uID), c.damage);
    EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Hurt), c.hurtAfterHit);
    RunFor(0.9f);
    EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Hurt), c.hurtAfterHit);
    RunFor(0.2f);
    EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Hurt), c.hurtLater);
  }
}

TEST_F(PlayerSkillTest, DamageNotAboveArmorCostsNothing) {
  snake->Property->SetPropertyValue(PropertyType::Armor, 30);
  snake->GotSkill(0, fighter->uID);  // 27 damage
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), 3);
  snake->Property->SetPropertyValue(PropertyType::Armor, 25);
  snake->GotSkill(0, fighter->uID);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), 1);
}

TEST_F(PlayerSkillTest, AKillingHitGivesTheKillerTheVictimsKillEffects) {
  EventLog events;
  fighter->Property->SetPropertyValue(PropertyType::Hurt, 0);  // 2 with the skill's boost
  snake->Property->SetPropertyValue(PropertyType::Hp, 1);      // Armor 1: the hit costs 1
  snake->GotSkill(0, fighter->uID);
  app.RunFrame();
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), 0);
  EXPECT_TRUE(snake->isPlayerDie);
  EXPECT_EQ(events.dead, (std::vector<uint32_t>{snake->uID}));
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Score), 100);  // the snake's kill effect

  // A base player killed by a hit leaves the registry, and its killer still gets the reward.
  uint32_t fighterId = fighter->uID;
  fighter->Property->SetPropertyValue(PropertyType::Hp, 1);
  fighter->Property->SetPropertyValue(PropertyType::Armor, 0);
  fighter->GotSkill(0, snake->uID);
  EXPECT_FALSE(PlayerManager::Ins().playerDic.count(fighterId));
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Score), 100);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), 2);
}

TEST_F(PlayerSkillTest, AHitFromAnUnknownPlayerDoesNothing) {
  snake->GotSkill(0, 42);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "玩家不存在 uID=42"));
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), 3);
}

}  // namespace
}  // namespace playertest
