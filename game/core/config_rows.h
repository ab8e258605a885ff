#pragma once
// The row classes of the game's tables, one per file under "BundleRes/Config/". Each getter is named after
// its column and parses the cell on every call; callers that read a value often copy it once.
#include <string>
#include <string_view>
#include <vector>

#include "game/core/config_base.h"

namespace Common {

// One food type; row 10000 + k lays food of node type k.
class Config_Food : public ConfigRow<Config_Food> {
 public:
  static constexpr std::string_view kTypeName = "Config_Food";
  static constexpr std::string_view kFile = "Config_Food.csv";
  std::string resName() const { return GetString("resName"); }
  int32_t nodeType() const { return GetInt("nodeType"); }
  int32_t splitCount() const { return GetInt("splitCount"); }
  std::string des() const { return GetString("des"); }
};

// A two-language text table that nothing loads; translated texts come from ConfigLanuage.
class Config_Language : public ConfigRow<Config_Language> {
 public:
  static constexpr std::string_view kTypeName = "Config_Language";
  static constexpr std::string_view kFile = "Config_Language.csv";
  std::string cn() const { return GetString("cn"); }
  std::string en() const { return GetString("en"); }
};

// One kind of player entity; row 10000 is the snake.
class Config_Player : public ConfigRow<Config_Player> {
 public:
  static constexpr std::string_view kTypeName = "Config_Player";
  static constexpr std::string_view kFile = "Config_Player.csv";
  std::string resName() const { return GetString("resName"); }
  std::vector<int32_t> propertyType() const { return GetIntArray("propertyType"); }
  std::vector<int32_t> propertyDefault() const { return GetIntArray("propertyDefault"); }
  // Slot 0 is the attack skill, slot 1 the evasion skill.
  std::vector<int32_t> skill() const { return GetIntArray("skill"); }
  std::vector<int32_t> equip() const { return GetIntArray("equip"); }
  std::vector<int32_t> goods() const { return GetIntArray("goods"); }
  std::vector<int32_t> killEffect() const { return GetIntArray("killEffect"); }
  std::vector<int32_t> component() const { return GetIntArray("component"); }
  std::string des() const { return GetString("des"); }
};

// One rival snake of a versus game: its look and its temper. Its id is its row in Config_Player.
class Config_Rival : public ConfigRow<Config_Rival> {
 public:
  static constexpr std::string_view kTypeName = "Config_Rival";
  static constexpr std::string_view kFile = "Config_Rival.csv";
  int32_t name() const { return GetInt("name"); }                    // a row of the language table
  std::vector<float> skin() const { return GetFloatArray("skin"); }  // the body's tint, r|g|b in 0 ... 1
  std::vector<float> head() const { return GetFloatArray("head"); }  // the head's tint
  float reaction() const { return GetFloat("reaction"); }            // seconds between looks at the field
  float focus() const { return GetFloat("focus"); }                  // seconds of a life before lapses begin
  float lapseEvery() const { return GetFloat("lapseEvery"); }        // then one lapse this often, on average
  float lapseLength() const { return GetFloat("lapseLength"); }      // seconds a lapse lasts
  float greed() const { return GetFloat("greed"); }            // 0 ... 1: how far and hard food is chased
  float bodyMargin() const { return GetFloat("bodyMargin"); }  // room kept from other snakes' bodies
  float aggression() const { return GetFloat("aggression"); }  // 0 ... 1: the chance to bite in reach
  std::string des() const { return GetString("des"); }
};

// One behaviour part: `component` is a class name looked up in the behaviour registry.
class Config_Player_Component : public ConfigRow<Config_Player_Component> {
 public:
  static constexpr std::string_view kTypeName = "Config_Player_Component";
  static constexpr std::string_view kFile = "Config_Player_Component.csv";
  std::string component() const { return GetString("component"); }
  std::string des() const { return GetString("des"); }
};

// One property change; buffType 0 means an absolute amount, else a fraction of the starting value.
class Config_Player_Effect : public ConfigRow<Config_Player_Effect> {
 public:
  static constexpr std::string_view kTypeName = "Config_Player_Effect";
  static constexpr std::string_view kFile = "Config_Player_Effect.csv";
  int32_t propertyType() const { return GetInt("propertyType"); }
  float buff() const { return GetFloat("buff"); }
  int32_t buffType() const { return GetInt("buffType"); }
  std::string des() const { return GetString("des"); }
};

// One equipment item.
class Config_Player_Equip : public ConfigRow<Config_Player_Equip> {
 public:
  static constexpr std::string_view kTypeName = "Config_Player_Equip";
  static constexpr std::string_view kFile = "Config_Player_Equip.csv";
  std::string resName() const { return GetString("resName"); }
  std::vector<int32_t> effect() const { return GetIntArray("effect"); }
  int32_t type() const { return GetInt("type"); }
  std::string name() const { return GetString("name"); }
  std::string des() const { return GetString("des"); }
};

// One prop: 10000 life, 10001 revive, 10002 energy, 10003 clear.
class Config_Player_Goods : public ConfigRow<Config_Player_Goods> {
 public:
  static constexpr std::string_view kTypeName = "Config_Player_Goods";
  static constexpr std::string_view kFile = "Config_Player_Goods.csv";
  std::string resName() const { return GetString("resName"); }
  std::vector<int32_t> effect() const { return GetIntArray("effect"); }
  float time() const { return GetFloat("time"); }
  std::string name() const { return GetString("name"); }
  std::string des() const { return GetString("des"); }
};

// One property; the row id is the property's id.
class Config_Player_Property : public ConfigRow<Config_Player_Property> {
 public:
  static constexpr std::string_view kTypeName = "Config_Player_Property";
  static constexpr std::string_view kFile = "Config_Player_Property.csv";
  float growUp() const { return GetFloat("growUp"); }
  std::string des() const { return GetString("des"); }
};

// One skill with a step per combo hit.
class Config_Player_Skill : public ConfigRow<Config_Player_Skill> {
 public:
  static constexpr std::string_view kTypeName = "Config_Player_Skill";
  static constexpr std::string_view kFile = "Config_Player_Skill.csv";
  std::vector<int32_t> effect() const { return GetIntArray("effect"); }
  std::vector<float> cd() const { return GetFloatArray("cd"); }
  float time() const { return GetFloat("time"); }
  std::vector<std::string> animations() const { return GetStringArray("animations"); }
  std::vector<float> intervalTime() const { return GetFloatArray("intervalTime"); }
  std::string des() const { return GetString("des"); }
};

// One store offer; goodsType 0 a prop, 1 equipment; moneyType 0 gold, 1 money.
class Config_Player_Store : public ConfigRow<Config_Player_Store> {
 public:
  static constexpr std::string_view kTypeName = "Config_Player_Store";
  static constexpr std::string_view kFile = "Config_Player_Store.csv";
  int32_t goodsType() const { return GetInt("goodsType"); }
  int32_t goodsId() const { return GetInt("goodsId"); }
  int32_t moneyType() const { return GetInt("moneyType"); }
  float money() const { return GetFloat("money"); }
  std::string name() const { return GetString("name"); }
  std::string des() const { return GetString("des"); }
};

// One task; the tasks of a kind chain through consecutive ids, trigger 0 marking the first.
class Config_Player_Task : public ConfigRow<Config_Player_Task> {
 public:
  static constexpr std::string_view kTypeName = "Config_Player_Task";
  static constexpr std::string_view kFile = "Config_Player_Task.csv";
  int32_t taskType() const { return GetInt("taskType"); }
  int32_t trigger() const { return GetInt("trigger"); }
  int32_t done() const { return GetInt("done"); }
  std::vector<int32_t> reward() const { return GetIntArray("reward"); }
  std::vector<int32_t> rewardType() const { return GetIntArray("rewardType"); }
  std::vector<int32_t> rewardCount() const { return GetIntArray("rewardCount"); }
  std::string name() const { return GetString("name"); }
  std::string des() const { return GetString("des"); }
};

}  // namespace Common
