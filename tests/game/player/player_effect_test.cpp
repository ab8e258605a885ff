// Effects, equipment and props: amounts and their truncation, taking effects back, slots, and props from
// the saved inventory.
#include <gtest/gtest.h>

#include "game/data/user_data.h"
#include "tests/game/player/player_fixture.h"

namespace playertest {
namespace {

using engine::LogLevel;

class PlayerEffectTest : public PlayerTest {
 protected:
  // The fighter: Hp 20 of 20, Hurt 25, Armor 2.
  Player* fighter = PlayerManager::Ins().CreatePlayer<Player>(10001, {});
  float Hurt() const { return fighter->GetPropertyValue(PropertyType::Hurt); }
};

TEST_F(PlayerEffectTest, ResolvesEffectRowsInOrder) {
  std::vector<EffectValue> values = fighter->Effect->GetEffect({30003, 30001, 99999});
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].property, PropertyType::Hurt);
  EXPECT_FLOAT_EQ(values[0].value, 0.1f);
  EXPECT_EQ(values[0].buffType, 1);
  EXPECT_EQ(values[1].property, PropertyType::Hp);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ID:99999"));
}

TEST_F(PlayerEffectTest, AmountsAreTruncatedWholeNumbers) {
  struct Case {
    std::vector<int32_t> effects;
    int count;
    float hurt;
  };
  for (const Case& c : {
           Case{{30008}, 1, 30},                     // absolute
           Case{{30008, 30008}, 1, 35},              // the same id twice applies twice
           Case{{30008}, 3, 40},                     // count times
           Case{{30002}, 1, 25},                     // 0.5 once changes nothing
           Case{{30002}, 3, 26},                     // 1.5 -> 1
           Case{{30003}, 1, 27},                     // 10 % of the starting 25 is 2.5 -> 2
           Case{{30003}, -1, 23},                    // taken back
           Case{{30007}, 1, 25.0f - 2147483648.0f},  // beyond int32: the lowest int32
       }) {
    SCOPED_TRACE(testing::Message() << c.effects.size() << " effects x " << c.count);
    fighter->Property->SetPropertyValue(PropertyType::Hurt, 25);
    fighter->UseEffect(c.effects, c.count);
    EXPECT_FLOAT_EQ(Hurt(), c.hurt);
  }
}

TEST_F(PlayerEffectTest, TakingEffectsBackRestoresTheValues) {
  fighter->UseEffect({30008, 30003, 30010}, 1);
  EXPECT_EQ(Hurt(), 32);
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Armor), 4);
  fighter->UseEffect({30008, 30003, 30010}, -1);
  EXPECT_EQ(Hurt(), 25);
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Armor), 2);
}

TEST_F(PlayerEffectTest, EffectsTakeTheCheckedPath) {
  fighter->UseEffect({30006}, 1);
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Hp), 20);  // held at MaxHp
  fighter->UseEffect({30004}, 1);
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Level), 3);  // 8 experience
}

TEST_F(PlayerEffectTest, WearsOneItemPerSlotAndTakesTheOldOneOff) {
  fighter->UseEquip(40001);  // not held: nothing
  EXPECT_EQ(Hurt(), 25);

  fighter->AddEquip(40001);
  fighter->AddEquip(40002);
  fighter->AddEquip(40003);
  fighter->UseEquip(40001);
  EXPECT_EQ(Hurt(), 30);
  fighter->UseEquip(40002);  // same slot: the sword comes off
  EXPECT_EQ(Hurt(), 35);
  EXPECT_EQ(fighter->Equip->currEquip.at(EquipType::Weapon), 40002);
  fighter->UseEquip(40002);  // again: off and on
  EXPECT_EQ(Hurt(), 35);
  fighter->UseEquip(40003);  // another slot
  EXPECT_EQ(Hurt(), 35);
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Armor), 4);
  EXPECT_EQ(fighter->Equip->equipDic.at(40002), 1);  // wearing uses nothing up
}

TEST_F(PlayerEffectTest, TheSavedEquipmentGoesOnTheBestPieceOfEachSlot) {
  // Levels are places in a slot's rows: the sword 1, the axe 2; the mail is the first armour.
  EXPECT_EQ(PlayerEquip::LevelOf(40001), 1);
  EXPECT_EQ(PlayerEquip::LevelOf(40002), 2);
  EXPECT_EQ(PlayerEquip::LevelOf(40003), 1);
  EXPECT_EQ(PlayerEquip::LevelOf(99999), 0);
  EXPECT_EQ(PlayerEquip::EffectTexts(40002), std::vector<std::string>{"hurt +10"});

  UserData& data = UserData::Instance();
  data.AddEquip(40001, 3);
  data.AddEquip(40002, 1);
  data.AddEquip(40003, 1);
  EXPECT_EQ(PlayerEquip::BestSavedFor(40001), 40002);
  fighter->Equip->WearSaved();
  EXPECT_EQ(fighter->Equip->currEquip.at(EquipType::Weapon), 40002);
  EXPECT_EQ(fighter->Equip->currEquip.at(EquipType::Armor), 40003);
  EXPECT_EQ(Hurt(), 35);  // the axe only: one piece a slot
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Armor), 4);
  EXPECT_EQ(fighter->Equip->equipDic.at(40001), 3);  // held, in the bag
  // Wearing takes nothing out of the saved inventory.
  EXPECT_EQ(data.GetEquipCount(40001), 3);
}

TEST_F(PlayerEffectTest, RemovingTheLastWornItemTakesItOffAndEmptiesTheSlot) {
  fighter->Equip->Add(40002, 2);
  fighter->UseEquip(40002);
  fighter->RemoveEquip(40002);  // one of two: still worn
  EXPECT_EQ(fighter->Equip->equipDic.at(40002), 1);
  EXPECT_EQ(Hurt(), 35);
  fighter->RemoveEquip(40002);
  EXPECT_FALSE(fighter->Equip->equipDic.count(40002));
  EXPECT_EQ(fighter->Equip->currEquip.at(EquipType::Weapon), 0);
  EXPECT_EQ(Hurt(), 25);
  fighter->RemoveEquip(40002);  // none held: nothing
  EXPECT_EQ(Hurt(), 25);

  // Wearing into the emptied slot looks up id 0, which has no row; nothing comes off.
  log.Clear();
  fighter->AddEquip(40001);
  fighter->UseEquip(40001);
  EXPECT_EQ(Hurt(), 30);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ID:0 "));
}

TEST_F(PlayerEffectTest, PropsComeFromTheSavedInventory) {
  UserData& data = UserData::Instance();
  fighter->Property->SetPropertyValue(PropertyType::Hp, 10);
  EXPECT_FALSE(fighter->Goods->Use(10000, 1));
  EXPECT_TRUE(log.Contains("物品数量不足"));
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Hp), 10);

  fighter->AddGoods(10000, 3);
  EXPECT_EQ(data.GetGoodsCount(10000), 3);
  EXPECT_TRUE(fighter->Goods->Use(10000, 2));
  EXPECT_EQ(data.GetGoodsCount(10000), 1);
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Hp), 14);  // +2 per prop

  EXPECT_FALSE(fighter->Goods->Use(10000, -1));  // a negative use would hand props out
  EXPECT_FALSE(fighter->Goods->Use(10000, 0));
  EXPECT_EQ(data.GetGoodsCount(10000), 1);

  fighter->RemoveGoods(10000, 5);
  EXPECT_EQ(data.GetGoodsCount(10000), 0);
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Hp), 14);  // removing takes no effect back
}

}  // namespace
}  // namespace playertest
