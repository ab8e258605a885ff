// The own snake of the page tests and its tables.
#include "tests/game/ui/screens/snake_fixture.h"

#include <gtest/gtest.h>

#include "engine/scene/component.h"
#include "game/core/class_registry.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"

namespace sftest {

namespace {

// The behaviour part the snake's row names.
class PageSnakePart final : public engine::Component {
  // The class has no behaviour of its own; it only gives the registry a component type to make for
  // the name in the component table.
  SF_COMPONENT(PageSnakePart)
};

}  // namespace

// Row 10000 pairs propertyType with propertyDefault by position, so both lists need nine entries.
// The ninth default is `maxHp`, pairing with 10008 (max hp), while 10003 (hp) stays 3. The other
// ids lead to further tables: skill 20001 uses effect 30002, and component 1 names PageSnakePart.
std::map<std::string, std::string> SnakeTables(int maxHp) {
  return {
      {"BundleRes/Config/Config_Player.csv",
       "Players\n"
       "id,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),goods(int[]),"
       "killEffect(int[]),component(int[]),des(string)\n"
       "10000,Snake,10000|10001|10002|10003|10004|10005|10006|10007|10008,1|0|0|3|1|0|1|1|" +
           std::to_string(maxHp) + ",20001,0,0,30002,1,snake\n"},
      {"BundleRes/Config/Config_Player_Property.csv",
       "Properties\nid,growUp(float),des(string)\n"
       "10000,0,level\n10001,0,exp\n10002,0,score\n10003,0,hp\n10004,0,hurt\n10005,0,armor\n"
       "10006,0,time scale\n10007,0,cd rate\n10008,0,max hp\n"},
      {"BundleRes/Config/Config_Player_Effect.csv",
       "Effects\nid,propertyType(int),buff(float),buffType(int),des(string)\n"
       "30001,10003,2,0,hp +2\n30002,10002,0,0,nothing\n"},
      {"BundleRes/Config/Config_Player_Skill.csv",
       "Skills\nid,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des("
       "string)\n"
       "20001,30002,1,0,Attack1,0.5,attack\n"},
      {"BundleRes/Config/Config_Player_Component.csv",
       "Components\nid,component(string),des(string)\n1,PageSnakePart,fixture part\n"},
  };
}

// The string must match the component column of SnakeTables exactly, since the row refers to the
// class only by that name.
void RegisterSnakePart() {
  Common::ClassRegistry<engine::Component>::Instance().Register<PageSnakePart>("PageSnakePart");
}

// The registry is a shared singleton, so the entry would otherwise stay for later tests in the
// same process.
void UnregisterSnakePart() {
  Common::ClassRegistry<engine::Component>::Instance().Unregister("PageSnakePart");
}

// EXPECT is used because a gtest ASSERT can't return from a function with a result. A failed
// creation therefore comes back as null, with playerIDSelf left unchanged, and the caller must
// check before using it.
PlayerSnake* MakeOwnSnake() {
  PlayerSnake* snake = PlayerManager::Ins().CreatePlayer<PlayerSnake>(10000, {0, 1, 0});
  EXPECT_NE(snake, nullptr);
  if (snake) GameManager::Ins().playerIDSelf = snake->uID;
  return snake;
}

}  // namespace sftest
