/*
 * Builds a small world that player tests can step by hand. The fixture's constructor replaces the
 * config source, registers two behaviour classes and installs the prefab and quick-buy hooks; a
 * test then creates players through PlayerManager and advances time with RunFor or app.RunFrame.
 * Behaviour parts start during a frame, look up their player through the bridge and write to a log
 * shared by the whole process, which is why the constructor clears it. Table and model texts sit
 * in maps that a test may edit before the text in question is first read.
 */
#pragma once
// The shared fixture of the player tests: a fresh app on a 0.1 s clock, the player tables as fixture text,
// a snake model given as a prefab document, two small behaviour classes, and event and quick-buy logs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/core/class_registry.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/food_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/text_table.h"

namespace playertest {

// Player rows: 10000 the snake; 10001 a fighter (Hurt 25, kill reward); 10002 without MaxHp; 10003 a
// model that is not shipped; 10090+ broken property data.
inline const char* const kPlayerTable =
    "Players\n"
    "id,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),goods(int[]),"
    "killEffect(int[]),component(int[]),des(string)\n"
    "10000,Snake,10000|10001|10002|10003|10004|10005|10006|10007|10008,1|0|0|3|10|1|1|1|5,20001|20002,0,0,"
    "30005,1|2,snake\n"
    "10001,Snake,10000|10001|10002|10003|10004|10005|10007|10008,1|0|0|20|25|2|1|20,20001|20002|20003,0,0,"
    "30005|30001,3|1,fighter\n"
    "10002,Snake,10000|10003|10004,1|7|10,20001,0,0,30005,1,no max hp\n"
    "10003,Ghost,10000|10003|10008,1|3|5,20001,0,0,30005,1,no model\n"
    "10090,Snake,10000|10003,1,20001,0,0,30005,1,too few defaults\n"
    "10091,Snake,10000|10003|10000,1|3|1,20001,0,0,30005,1,listed twice\n"
    "10092,Snake,10000|19999,1|3,20001,0,0,30005,1,no property row\n";

// Growth: Hp, Hurt and MaxHp grow by 10 % a level.
inline const char* const kPropertyTable =
    "Properties\n"
    "id,growUp(float),des(string)\n"
    "10000,0,level\n10001,0,exp\n10002,0,score\n10003,0.1,hp\n10004,0.1,hurt\n10005,0,armor\n"
    "10006,0,time scale\n10007,0,cd rate\n10008,0.1,max hp\n";

// A buffType of 0 adds buff as it stands, while 1 adds that share of the row's starting value, not
// of the current one. For a fighter whose Hurt starts at 25, row 30003 gives 10 % of 25, which
// comes out as 2, even when its Hurt has been set to 0.
inline const char* const kEffectTable =
    "Effects\n"
    "id,propertyType(int),buff(float),buffType(int),des(string)\n"
    "30001,10003,2,0,hp +2\n"
    "30002,10004,0.5,0,hurt +0.5\n"
    "30003,10004,0.1,1,hurt +10 %\n"
    "30004,10001,8,0,exp +8\n"
    "30005,10002,100,0,score +100\n"
    "30006,10003,100,0,hp +100\n"
    "30007,10004,1e38,1,hurt beyond range\n"
    "30008,10004,5,0,hurt +5\n"
    "30009,10004,10,0,hurt +10\n"
    "30010,10005,2,0,armor +2\n"
    "30011,10002,0,0,nothing\n"
    "30012,10003,-100,0,hp -100\n";

// 20001: cd 2 s then 1 s, boost undone at once; 20002: boost for 1 s; 20003: boost kept.
inline const char* const kSkillTable =
    "Skills\n"
    "id,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des(string)\n"
    "20001,30003,2|1,0,Attack1|Attack2,0.5|0.5,attack\n"
    "20002,30008,1,1,Roll,0.5,evade\n"
    "20003,30009,1,-1,Slam,0.5,slam\n";

// Rows 1 and 2 must spell the names registered in PlayerTest's constructor. Row 3 names a class
// that is registered nowhere, and the fighter row lists it first.
inline const char* const kComponentTable =
    "Components\n"
    "id,component(string),des(string)\n"
    "1,FixtureMove,move\n2,FixtureEat,eat\n3,NoSuchPart,missing\n";

// The effect column points into kEffectTable. Sword and axe share type 0 and raise Hurt by 5 and
// 10; the mail is type 1 and raises Armor by 2.
inline const char* const kEquipTable =
    "Equipment\n"
    "id,resName(string),effect(int[]),type(int),name(string),des(string)\n"
    "40001,Sword,30008,0,sword,hurt +5\n"
    "40002,Axe,30009,0,axe,hurt +10\n"
    "40003,Mail,30010,1,mail,armor +2\n";

// Only the life row changes a property through its effect. The other three use 30011, whose buff
// is 0, so whatever else those goods do doesn't come from the effect table.
inline const char* const kGoodsTable =
    "Goods\n"
    "id,resName(string),effect(int[]),time(float),name(string),des(string)\n"
    "10000,Life,30001,0,life,hp +2\n"
    "10001,Revive,30011,0,revive,revive\n"
    "10002,Energy,30011,0,energy,energy\n"
    "10003,Clear,30011,0,clear,clear\n";

// The node types run from 0 to types - 1, so FoodTable(10) makes 9 the highest type and
// FoodTable(3) makes it 2. With 0 only the header is left.
inline std::string FoodTable(int types) {
  std::string text = "Food\nid,resName(string),nodeType(int),splitCount(int),des(string)\n";
  for (int k = 0; k < types; ++k)
    text += std::to_string(10000 + k) + ",Food" + std::to_string(k) + "," + std::to_string(k) + ",3,food\n";
  return text;
}

// Records, in Start, the player it found through the bridge; the two classes the snake row names.
inline std::vector<std::string>& StartLog() {
  // Built on the first call and kept until the process ends, so entries would carry over from test
  // to test without the clear in PlayerTest's constructor.
  static std::vector<std::string> log;
  return log;
}

class FixturePart : public engine::Component {
 public:
  // A raw pointer that isn't reset when the player ends; compare it only while that player lives.
  // It stays null until Start has run.
  Player* found = nullptr;
  bool registeredAtStart = false;
  bool partsAtStart = false;

 protected:
  void Start() override {
    // The bridge is attached before the row's parts, so it's already there when they start; the
    // null check covers an object that has no bridge.
    auto* bridge = gameObject()->GetComponent<PlayerComponent>();
    found = bridge ? bridge->player : nullptr;
    if (found) {
      // Counts in the dictionary instead of calling GetPlayer, which would log an error for an
      // unknown id and disturb tests that count errors.
      registeredAtStart = PlayerManager::Ins().playerDic.count(found->uID) == 1;
      partsAtStart = found->Property && found->Skill && found->Equip && found->Goods && found->Effect;
    }
    StartLog().push_back(TypeName());
  }
};
class FixtureMove final : public FixturePart {
  SF_COMPONENT(FixtureMove)
};
class FixtureEat final : public FixturePart {
  SF_COMPONENT(FixtureEat)
};

// Collects the events the chain raises, as a page would.
class EventLog : public Common::ListenerOwner {
 public:
  // One callback serves all five ids, so `ids` keeps their order across kinds. Count gives 0 for
  // an event that isn't in this list.
  EventLog() {
    for (auto id :
         {Common::GameEventID::PlayerDie, Common::GameEventID::PlayerRevive, Common::GameEventID::MergeNode,
          Common::GameEventID::EatFood, Common::GameEventID::RefreshEatFood})
      Common::GameEvent::AddListener(id, Common::EventCallback(this, &EventLog::OnEvent));
  }
  // Get returns null when the event carries another payload type, so an event without one of these
  // two payloads adds only its id.
  void OnEvent(const Common::IEventData& evt) {
    ids.push_back(evt.GetType());
    if (auto* merge = evt.Get<Common::EventData_MergeNode>()) merges.push_back(*merge);
    if (auto* die = evt.Get<Common::EventData_Die>()) dead.push_back(die->diePlayerID);
  }
  int Count(Common::GameEventID id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }

  // In order of arrival. Tests clear this list alone to narrow the window they look at; `merges`
  // and `dead` keep growing.
  std::vector<Common::GameEventID> ids;
  std::vector<Common::EventData_MergeNode> merges;
  std::vector<uint32_t> dead;
};

class PlayerTest : public ::testing::Test {
 protected:
  // Runs after all members below are built and before the members of a derived fixture, so a
  // derived fixture can call MakeSnake in a member initialiser.
  PlayerTest() {
    // The manager is shared by the whole process; it's dropped before the new source is set, so
    // that no rows from an earlier test remain.
    Common::ConfigManager::Dispose();
    tables["BundleRes/Config/Config_Player.csv"] = kPlayerTable;
    tables["BundleRes/Config/Config_Player_Property.csv"] = kPropertyTable;
    tables["BundleRes/Config/Config_Player_Effect.csv"] = kEffectTable;
    tables["BundleRes/Config/Config_Player_Skill.csv"] = kSkillTable;
    tables["BundleRes/Config/Config_Player_Component.csv"] = kComponentTable;
    tables["BundleRes/Config/Config_Player_Equip.csv"] = kEquipTable;
    tables["BundleRes/Config/Config_Player_Goods.csv"] = kGoodsTable;
    tables["BundleRes/Config/Config_Food.csv"] = FoodTable(10);
    Common::ConfigManager::Instance().SetTextSource(sftest::TextsFrom(tables));

    auto& behaviours = Common::ClassRegistry<engine::Component>::Instance();
    behaviours.Register<FixtureMove>("FixtureMove");
    behaviours.Register<FixtureEat>("FixtureEat");
    StartLog().clear();

    models["BundleRes/Prefab/Snake.prefab"] = R"({"root": {"name": "Snake", "children": [{"name": "Eye"}]}})";
    models["BundleRes/Effect/Effect_Score.prefab"] = R"({"root": {"name": "Effect_Score"}})";
    models["BundleRes/Effect/Effect_Life.prefab"] = R"({"root": {"name": "Effect_Life"}})";
    models["BundleRes/Effect/Effect_Clear.prefab"] = R"({"root": {"name": "Effect_Clear"}})";
    // Looks the path up at each load, so erasing an entry from `models` makes later loads fail
    // while objects already built stay. A document that doesn't parse fails the test here instead
    // of passing for a missing model.
    PlayerLinks::SetPrefabLoader([this](const std::string& path) -> std::shared_ptr<engine::Prefab> {
      auto it = models.find(path);
      if (it == models.end()) return nullptr;
      std::string error;
      auto prefab = engine::Prefab::FromDocument(it->second, path, error);
      EXPECT_TRUE(prefab) << error;
      return prefab;
    });
    // Only notes the id; nothing is bought, so the stock stays as it was.
    PlayerLinks::SetQuickBuy([this](int goodsId) { quickBuys.push_back(goodsId); });
  }
  ~PlayerTest() override {
    auto& behaviours = Common::ClassRegistry<engine::Component>::Instance();
    behaviours.Unregister("FixtureMove");
    behaviours.Unregister("FixtureEat");
    Common::ConfigManager::Dispose();
  }

  // Runs frames for `seconds` of game time on the 0.1 s clock.
  void RunFor(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so float error can't lose one: 0.3 s gives 3 frames,
    // and less than 0.05 s gives none.
    int frames = static_cast<int>(seconds * 10.0f + 0.5f);
    for (int i = 0; i < frames; ++i)
      app.RunFrame();
  }

  // Null if the row can't be built. The registry keeps the player, so the caller must not delete
  // it or use it after its end.
  PlayerSnake* MakeSnake(int row = 10000, engine::Vector3 position = {0, 1, 0}) {
    return PlayerManager::Ins().CreatePlayer<PlayerSnake>(row, position);
  }
  // A food field that only holds the count of food types: disabled, it never starts (no terrain, no
  // items), so the count set here stands.
  FoodManager* MakeFoodField(int types) {
    auto* field = engine::GameObject::Create("FoodManager")->AddComponent<FoodManager>();
    field->SetEnabled(false);
    field->maxFoodCount = types;
    return field;
  }

  // Lists the whole chain from front to back, with the head marker -1 and the tail pieces -2 and
  // -3.
  static std::vector<int> Types(const PlayerSnake& snake) {
    std::vector<int> types;
    for (const SnakeNodeData& node : snake.bodyNodeData)
      types.push_back(node.nodeType);
    return types;
  }

  // Declared first: built first, gone last.
  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  std::map<std::string, std::string> tables;
  std::map<std::string, std::string> models;
  std::vector<int> quickBuys;
  sftest::LogCapture log;
};

}  // namespace playertest
