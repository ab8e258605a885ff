// Properties and growth: values from the row, missing properties, the hit-point and experience checks, and
// regrowth at a level-up.
#include <gtest/gtest.h>

#include "tests/game/player/player_fixture.h"

namespace playertest {
namespace {

using engine::LogLevel;

using PlayerPropertyTest = PlayerTest;

// Covers the three dictionaries: current values, starting values and growth rates, keyed by
// property id. Row 10000 lists nine properties, hence the size of 9.
TEST_F(PlayerPropertyTest, StartsFromTheRowsValuesAndGrowthBases) {
  PlayerSnake* snake = MakeSnake();
  const PlayerProperty& p = *snake->Property;
  EXPECT_EQ(p.GetPropertyValue(PropertyType::Level), 1);
  EXPECT_EQ(p.GetPropertyValue(PropertyType::Hp), 3);
  EXPECT_EQ(p.GetPropertyValue(PropertyType::Hurt), 10);
  EXPECT_EQ(p.GetPropertyConfig(PropertyType::MaxHp), 5);
  EXPECT_FLOAT_EQ(p.growUpDic.at(10003), 0.1f);
  EXPECT_EQ(p.growUpDic.at(10000), 0);
  EXPECT_EQ(p.propertyDic.size(), 9u);
}

// Row 10002 has only Level, Hp and Hurt. A read of anything else gives -1, an add reports 0, and
// no write may create an entry, or the property would start to exist through a stray buff.
TEST_F(PlayerPropertyTest, APropertyThePlayerLacksReadsAsMinusOneAndNeverChanges) {
  PlayerSnake* snake = MakeSnake(10002);
  PlayerProperty& p = *snake->Property;
  EXPECT_EQ(p.GetPropertyValue(PropertyType::Armor), -1);
  EXPECT_EQ(p.GetPropertyConfig(PropertyType::Armor), -1);
  EXPECT_EQ(p.AddPropertyValue(PropertyType::Armor, 4), 0);
  p.SetPropertyValue(PropertyType::Armor, 4);
  p.ChangeProperty(PropertyType::Exp, 100);
  EXPECT_EQ(p.GetPropertyValue(PropertyType::Armor), -1);
  EXPECT_EQ(p.GetPropertyValue(PropertyType::Exp), -1);
  EXPECT_FALSE(p.propertyDic.count(10005));
}

// Each case makes its own snake, since one that has died can't serve the next. 3 - 5 stops at 0
// and kills, 3 + 10 stops at 5, and 3 - 3 shows that exactly 0 is death.
TEST_F(PlayerPropertyTest, HitPointsAreClampedAndKillOnceAtZero) {
  EventLog events;
  struct Case {
    float start;
    float change;
    float hp;
    bool dies;
  };
  // MaxHp is 5.
  for (const Case& c : {Case{3, -5, 0, true}, Case{3, 10, 5, false}, Case{3, -3, 0, true},
                        Case{3, -2, 1, false}, Case{5, 0, 5, false}}) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.change);
    PlayerSnake* snake = MakeSnake();
    snake->Property->SetPropertyValue(PropertyType::Hp, c.start);
    // The log is shared by all cases, so it's emptied to count only this case's death; the frame
    // below delivers the event.
    events.ids.clear();
    snake->Property->ChangeProperty(PropertyType::Hp, c.change);
    app.RunFrame();
    EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), c.hp);
    EXPECT_EQ(snake->isPlayerDie, c.dies);
    EXPECT_EQ(events.Count(Common::GameEventID::PlayerDie), c.dies ? 1 : 0);
  }
}

// 7 + 5 stays 12. The missing MaxHp reads as -1, so using it as a limit would push the hit points
// below zero and end the player.
TEST_F(PlayerPropertyTest, APlayerWithoutMaxHpKeepsItsHitPoints) {
  PlayerSnake* snake = MakeSnake(10002);
  snake->Property->ChangeProperty(PropertyType::Hp, 5);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), 12);
  EXPECT_FALSE(snake->isPlayerDie);
}

// Level n + 1 is reached at 3 to the power of n, less 1: 8 = 9 - 1 gives level 3 while 7 stays at
// 2. One gain may pass several levels, as 80 goes from 1 straight to 5.
TEST_F(PlayerPropertyTest, ExperienceReachesLevelsAtPowersOfThree) {
  struct Case {
    float exp;
    float level;
  };
  for (const Case& c :
       {Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{8, 3}, Case{25, 3}, Case{26, 4}, Case{80, 5}, Case{-3, 1}}) {
    SCOPED_TRACE(c.exp);
    PlayerSnake* snake = MakeSnake();
    snake->Property->ChangeProperty(PropertyType::Exp, c.exp);
    EXPECT_EQ(snake->GetPropertyValue(PropertyType::Level), c.level);
  }
}

TEST_F(PlayerPropertyTest, ALevelFromExperienceRegrowsThePropertiesAndNeverFalls) {
  PlayerSnake* snake = MakeSnake();
  snake->Property->SetPropertyValue(PropertyType::Hp, 1);  // damage taken is overwritten by the regrowth
  snake->Property->ChangeProperty(PropertyType::Exp, 8);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Level), 3);
  // Three levels of 10 % give 1.1 * 1.1 * 1.1 = 1.331, applied to the starting 3 and not to the 1
  // set above.
  EXPECT_FLOAT_EQ(snake->GetPropertyValue(PropertyType::Hp), 3 * 1.331f);
  EXPECT_FLOAT_EQ(snake->GetPropertyValue(PropertyType::Hurt), 10 * 1.331f);
  EXPECT_FLOAT_EQ(snake->GetPropertyValue(PropertyType::MaxHp), 5 * 1.331f);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Armor), 1);  // growth base 0
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Snake Level=3"));

  // Losing experience takes it back to 0 but leaves the level, and so the grown values, in place.
  snake->Property->ChangeProperty(PropertyType::Exp, -8);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Exp), 0);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Level), 3);
}

TEST_F(PlayerPropertyTest, GrowthIsTheBaseToTheLevelTimesTheStartingValue) {
  PlayerSnake* snake = MakeSnake(10001);  // Hurt starts at 25, MaxHp at 20
  // Growth starts from this dictionary, not from the current Hurt of 25: 10 * 1.21 = 12.1. MaxHp
  // keeps its base of 20 and becomes 24.2.
  snake->Property->propertyConfigDic[10004] = 10;
  snake->Property->GrowUp(2);
  EXPECT_NEAR(snake->GetPropertyValue(PropertyType::Hurt), 12.1f, 1e-5);
  EXPECT_NEAR(snake->GetPropertyValue(PropertyType::MaxHp), 24.2f, 1e-5);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Level), 1);  // GrowUp doesn't set the level
}

}  // namespace
}  // namespace playertest
