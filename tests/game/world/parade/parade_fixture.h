#pragma once
// The fixture of the parade and water tests: a fresh app on a 0.1 s clock, the snake's row as fixture text
// (with stand-ins for the movement and contact parts), a snake model with a character controller and a
// capsule.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/core/class_registry.h"
#include "game/core/config_manager.h"
#include "game/player/game_manager.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/game_main_player_effect.h"
#include "tests/support/log_capture.h"
#include "tests/support/text_table.h"

namespace paradetest {

// The first line is a title, the second names and types the columns, and the rows follow; |
// separates the items of an array cell. propertyType and propertyDefault pair up by position, nine
// items each, so 10003 and 10008 both get 5. A new id in one list needs a value at the same place
// in the other.
inline const char* const kPlayerTable =
    "Players\n"
    "id,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),goods(int[]),"
    "killEffect(int[]),component(int[]),des(string)\n"
    "10000,Snake,10000|10001|10002|10003|10004|10005|10006|10007|10008,1|0|0|5|1|0|1|1|5,20001,0,0,30001,"
    "1|2,snake\n";

inline const char* const kPropertyTable =
    "Properties\n"
    "id,growUp(float),des(string)\n"
    "10000,0,level\n10001,0,exp\n10002,0,score\n10003,0,hp\n10004,0,hurt\n10005,0,armor\n"
    "10006,0,time scale\n10007,0,cd rate\n10008,0,max hp\n";

// Pairs of asset path and text. Ids must agree across the tables: player 10000 lists skill 20001,
// whose effect 30001 has its own row, and components 1|2, whose names must equal those registered
// in the ParadeTest constructor.
inline const char* const kTables[][2] = {
    {"BundleRes/Config/Config_Player.csv", kPlayerTable},
    {"BundleRes/Config/Config_Player_Property.csv", kPropertyTable},
    {"BundleRes/Config/Config_Player_Effect.csv",
     "Effects\nid,propertyType(int),buff(float),buffType(int),des(string)\n30001,10002,0,0,nothing\n"},
    {"BundleRes/Config/Config_Player_Skill.csv",
     "Skills\nid,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des(string)"
     "\n"
     "20001,30001,1,0,Attack1,1,bite\n"},
    {"BundleRes/Config/Config_Player_Component.csv",
     "Components\nid,component(string),des(string)\n1,PlayerMove,move\n2,PlayerEat,eat\n"},
    {"BundleRes/Config/Config_Player_Goods.csv",
     "Goods\nid,resName(string),effect(int[]),time(float),name(string),des(string)\n10000,Life,30001,0,l,"
     "l\n"},
    {"BundleRes/Config/Config_Player_Equip.csv",
     "Equipment\nid,resName(string),effect(int[]),type(int),name(string),des(string)\n40001,S,30001,0,s,s\n"},
};

// Row k carries nodeType k, so FoodTable(2) ends with 10000,Food0,0,3,food and
// 10001,Food1,1,3,food. A count of 0 leaves just the title and the header.
inline std::string FoodTable(int types) {
  std::string text = "Food\nid,resName(string),nodeType(int),splitCount(int),des(string)\n";
  for (int k = 0; k < types; ++k)
    text += std::to_string(10000 + k) + ",Food" + std::to_string(k) + "," + std::to_string(k) + ",3,food\n";
  return text;
}

// Stand-ins for the snake's movement and contact parts, known to the parade only by their class names.
class PlayerMove final : public engine::Component {
  SF_COMPONENT(PlayerMove)
};
class PlayerEat final : public engine::Component {
  SF_COMPONENT(PlayerEat)
};

inline const char* const kSnakeModel = R"({"root": {"name": "Snake", "components": [
    {"type": "CharacterController", "radius": 0.2, "height": 0.6},
    {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.3, "height": 1}]}})";

class ParadeTest : public ::testing::Test {
 protected:
  ParadeTest() {
    engine::RegisterPhysicsComponents();
    game::RegisterParadeComponents();
    // Must come before SetTextSource, so that the source is set on a fresh config and not dropped
    // with the old one.
    Common::ConfigManager::Dispose();
    for (const auto& [path, text] : kTables)
      tables[path] = text;
    tables["BundleRes/Config/Config_Food.csv"] = FoodTable(10);
    Common::ConfigManager::Instance().SetTextSource(sftest::TextsFrom(tables));
    auto& behaviours = Common::ClassRegistry<engine::Component>::Instance();
    behaviours.Register<PlayerMove>("PlayerMove");
    behaviours.Register<PlayerEat>("PlayerEat");
    // The same model answers for every path. The lambda captures nothing, so it stays valid after
    // the fixture is gone. It returns a value, which rules out the ASSERT macros, hence
    // EXPECT_TRUE and a possibly null result.
    PlayerLinks::SetPrefabLoader([](const std::string& path) -> std::shared_ptr<engine::Prefab> {
      std::string error;
      auto prefab = engine::Prefab::FromDocument(kSnakeModel, path, error);
      EXPECT_TRUE(prefab) << error;
      return prefab;
    });
  }
  ~ParadeTest() override {
    auto& behaviours = Common::ClassRegistry<engine::Component>::Instance();
    behaviours.Unregister("PlayerMove");
    behaviours.Unregister("PlayerEat");
    Common::ConfigManager::Dispose();
  }

  // Declared first: built first, gone last.
  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  sftest::LogCapture log;
  std::map<std::string, std::string> tables;
};

// The own player's id, as the game flow keeps it.
inline uint32_t& SelfId() {
  // Returned by reference, so a test can assign it to make a player it created its own.
  return GameManager::Ins().playerIDSelf;
}

}  // namespace paradetest
