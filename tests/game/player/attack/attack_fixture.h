#pragma once
// The fixture of the fight tests: a fresh app on a 0.1 s clock, player tables as fixture text, a snake model
// with an animator (three bite states and a dodge), a skin with a jaw weapon and a range capsule, and a log
// of the look-at requests on the bus. Player 1 is the own player.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/player/player_attack.h"
#include "game/player/player_evasion.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_skin.h"
#include "game/world/game_main_player_effect.h"
#include "tests/support/log_capture.h"
#include "tests/support/text_table.h"

namespace attacktest {

// 10000 the own snake (Hp 5, Hurt 1); 10001 another fighter; 10002 a snake whose bite combo window is only
// 0.05 s.
inline const char* const kPlayerTable =
    "Players\n"
    "id,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),goods(int[]),"
    "killEffect(int[]),component(int[]),des(string)\n"
    "10000,Snake,10000|10001|10002|10003|10004|10005|10006|10007|10008,1|0|0|5|1|0|1|1|5,20001|20002,0,0,"
    "30001,1|2,snake\n"
    "10001,Rival,10000|10001|10002|10003|10004|10005|10006|10007|10008,1|0|0|5|1|0|1|1|5,20001|20002,0,0,"
    "30001,1|2,rival\n"
    "10002,Snake,10000|10001|10002|10003|10004|10005|10006|10007|10008,1|0|0|5|1|0|1|1|5,20003|20002,0,0,"
    "30001,1|2,hasty snake\n";

inline const char* const kPropertyTable =
    "Properties\n"
    "id,growUp(float),des(string)\n"
    "10000,0,level\n10001,0,exp\n10002,0,score\n10003,0,hp\n10004,0,hurt\n10005,0,armor\n"
    "10006,0,time scale\n10007,0,cd rate\n10008,0,max hp\n";

inline const char* const kEffectTable =
    "Effects\n"
    "id,propertyType(int),buff(float),buffType(int),des(string)\n"
    "30001,10002,0,0,nothing\n";

inline const char* const kSkillTable =
    "Skills\n"
    "id,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des(string)\n"
    "20001,30001,0.1|0.1|0.1,0,Attack1|Attack2|Attack3,0.5|0.5|0.8,bite\n"
    "20002,30001,0.1,0,Evasion,0.5,dodge\n"
    "20003,30001,0.1|0.1|0.1,0,Attack1|Attack2|Attack3,0.05|0.05|0.05,hasty bite\n";

inline const char* const kComponentTable =
    "Components\n"
    "id,component(string),des(string)\n"
    "1,PlayerAttack,attack\n2,PlayerEvasion,evade\n";

inline const char* const kGoodsTable =
    "Goods\n"
    "id,resName(string),effect(int[]),time(float),name(string),des(string)\n"
    "10000,Life,30001,0,life,life\n";

inline const char* const kEquipTable =
    "Equipment\n"
    "id,resName(string),effect(int[]),type(int),name(string),des(string)\n"
    "40001,Sword,30001,0,sword,sword\n";

// A head with a range capsule (radius 1.5 along y) and a second collider, so every player shows two
// colliders on its object; the jaw 0.5 ahead carries the weapon (a disabled capsule of radius 0.3). Each
// bite reaches its attack frame 0.2 s in, with the bite's index.
inline std::string SnakeModel(const std::string& name) {
  return R"({"root": {"name": ")" + name + R"(", "components": [
      {"type": "CapsuleCollider", "isTrigger": true, "radius": 1.5, "height": 3},
      {"type": "SphereCollider", "isTrigger": true, "radius": 0.4},
      {"type": "Animator"},
      {"type": "AnimatorState", "stateName": "Attack1", "length": 0.4, "eventTimes": [0.2],
       "eventFunctions": ["AnimFarmEvent_Attack"], "eventInts": [0]},
      {"type": "AnimatorState", "stateName": "Attack2", "length": 0.4, "eventTimes": [0.2],
       "eventFunctions": ["AnimFarmEvent_Attack"], "eventInts": [1]},
      {"type": "AnimatorState", "stateName": "Attack3", "length": 0.4, "eventTimes": [0.2],
       "eventFunctions": ["AnimFarmEvent_Attack"], "eventInts": [2]},
      {"type": "AnimatorState", "stateName": "Evasion", "length": 0.3},
      {"type": "AnimatorCurve", "stateName": "Attack1", "path": "Jaw", "property": "localEulerAngles.x",
       "curve": [[0, 0], [0.2, 30], [0.4, 0]]},
      {"type": "PlayerSkin", "weapon": {"ref": ")" +
         name + R"(/Jaw"}}],
    "children": [{"name": "Jaw", "position": [0, 0, 0.5], "components": [
      {"type": "CapsuleCollider", "enabled": false, "isTrigger": true, "radius": 0.3, "height": 0.6}]}]}})";
}

// Collects the look-at requests raised on the bus.
class LookAtLog : public Common::ListenerOwner {
 public:
  LookAtLog() {
    Common::GameEvent::AddListener(Common::GameEventID::InputLookAt,
                                   Common::EventCallback(this, &LookAtLog::On));
  }
  void On(const Common::IEventData& evt) {
    if (auto* look = evt.Get<Common::EventData_InputLookAt>()) requests.push_back(*look);
  }
  std::vector<Common::EventData_InputLookAt> requests;
};

class AttackTest : public ::testing::Test {
 protected:
  AttackTest() {
    engine::RegisterPhysicsComponents();
    game::RegisterParadeComponents();
    Common::ConfigManager::Dispose();
    tables["BundleRes/Config/Config_Player.csv"] = kPlayerTable;
    tables["BundleRes/Config/Config_Player_Property.csv"] = kPropertyTable;
    tables["BundleRes/Config/Config_Player_Effect.csv"] = kEffectTable;
    tables["BundleRes/Config/Config_Player_Skill.csv"] = kSkillTable;
    tables["BundleRes/Config/Config_Player_Component.csv"] = kComponentTable;
    tables["BundleRes/Config/Config_Player_Goods.csv"] = kGoodsTable;
    tables["BundleRes/Config/Config_Player_Equip.csv"] = kEquipTable;
    Common::ConfigManager::Instance().SetTextSource(sftest::TextsFrom(tables));
    PlayerLinks::SetPrefabLoader([](const std::string& path) -> std::shared_ptr<engine::Prefab> {
      const std::string prefix = "BundleRes/Prefab/", suffix = ".prefab";
      std::string name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
      std::string error;
      auto prefab = engine::Prefab::FromDocument(SnakeModel(name), path, error);
      EXPECT_TRUE(prefab) << error;
      return prefab;
    });
    DataLinks::SetSelfPlayerId([] { return 1u; });
  }
  ~AttackTest() override { Common::ConfigManager::Dispose(); }

  Player* Make(int row, engine::Vector3 position) {
    return PlayerManager::Ins().CreatePlayer<Player>(row, position);
  }
  static engine::Animator* AnimatorOf(Player* player) {
    return player->sceneObject->GetComponent<engine::Animator>();
  }
  static PlayerAttack* AttackOf(Player* player) { return player->sceneObject->GetComponent<PlayerAttack>(); }
  static PlayerEvasion* EvasionOf(Player* player) {
    return player->sceneObject->GetComponent<PlayerEvasion>();
  }
  static void Fire(int skillIndex, uint32_t attacker) {
    Common::GameEvent::TriggerEvent(Common::GameEventID::InputFire,
                                    Common::EventData_Fire{skillIndex, attacker});
  }
  float Hp(Player* player) const { return player->GetPropertyValue(PropertyType::Hp); }

  // Declared first: built first, gone last.
  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  sftest::LogCapture log;
  std::map<std::string, std::string> tables;
  LookAtLog lookAts;
};

}  // namespace attacktest
