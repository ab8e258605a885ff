// The player registry and the entity: ids, lookups, building from the row (model, bridge, behaviour parts),
// failures of the row and the model, disposal, and players that end themselves mid-call.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/game/player/player_fixture.h"
#include "tests/support/temp_dir.h"

namespace playertest {
namespace {

using engine::LogLevel;

using PlayerManagerTest = PlayerTest;

// IdPointer holds the last id handed out, not the next one. Dispose drops the registry along with
// its counter, so the next player is number 1 again.
TEST_F(PlayerManagerTest, IdsStartAtOneAndStartAgainAfterDispose) {
  EXPECT_EQ(MakeSnake()->uID, 1u);
  EXPECT_EQ(MakeSnake()->uID, 2u);
  EXPECT_EQ(PlayerManager::Ins().IdPointer, 2u);
  PlayerManager::Dispose();
  EXPECT_EQ(PlayerManager::Ins().playerDic.size(), 0u);
  EXPECT_EQ(MakeSnake()->uID, 1u);
}

// The snake gets id 1 and the base player id 2, which is the number the error text below must
// show.
TEST_F(PlayerManagerTest, LooksPlayersUpByIdAndKind) {
  PlayerSnake* snake = MakeSnake();
  Player* base = PlayerManager::Ins().CreatePlayer<Player>(10001, {});
  ASSERT_TRUE(snake && base);
  // Building the fighter logs an error for its unregistered behaviour class; without this clear
  // the count of 0 below would fail.
  log.Clear();
  EXPECT_EQ(PlayerManager::Ins().GetPlayer<PlayerSnake>(snake->uID), snake);
  EXPECT_EQ(PlayerManager::Ins().GetPlayer<Player>(snake->uID), snake);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  // The id exists but the kind is wrong: null comes back with a message of its own, different from
  // the one for an unknown id.
  EXPECT_EQ(PlayerManager::Ins().GetPlayer<PlayerSnake>(base->uID), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "player 2 is not a PlayerSnake"));

  // Ids begin at 1, so 0 never names a player and is reported like any other unknown id.
  EXPECT_EQ(PlayerManager::Ins().GetPlayer<Player>(0), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "玩家不存在 uID=0"));
  EXPECT_EQ(PlayerManager::Ins().GetPlayer<Player>(77), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "玩家不存在 uID=77"));
}

// Unlike GetPlayer, ending an id that isn't registered is silent, so a second end of the same
// player is harmless to the log.
TEST_F(PlayerManagerTest, DestroyingAnUnknownIdDoesNothing) {
  MakeSnake();
  log.Clear();
  PlayerManager::Ins().DestoryPlayer(5);
  EXPECT_EQ(PlayerManager::Ins().playerDic.size(), 1u);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PlayerManagerTest, BuildsTheModelTheBridgeAndTheRowsBehaviourParts) {
  PlayerSnake* snake = MakeSnake(10000, {3, 1, -2});
  ASSERT_NE(snake, nullptr);
  engine::GameObject* object = snake->sceneObject.get();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->name(), "Snake");
  EXPECT_EQ(object->transform().position(), engine::Vector3(3, 1, -2));
  ASSERT_NE(snake->playerComponent.get(), nullptr);
  EXPECT_EQ(snake->playerComponent->player, snake);
  EXPECT_EQ(snake->config->ID(), 10000);

  // Parts in row order, after the bridge; they find a registered, complete player when they start.
  const auto& parts = object->components();
  // The bridge plus the two classes of the row's component list 1|2.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_STREQ(parts[0]->TypeName(), "PlayerComponent");
  EXPECT_STREQ(parts[1]->TypeName(), "FixtureMove");
  EXPECT_STREQ(parts[2]->TypeName(), "FixtureEat");
  // Parts start in the first frame, not when they are attached; until then `found` is null and the
  // start log is empty.
  app.RunFrame();
  EXPECT_EQ(StartLog(), (std::vector<std::string>{"FixtureMove", "FixtureEat"}));
  auto* move = object->GetComponent<FixtureMove>();
  EXPECT_EQ(move->found, snake);
  EXPECT_TRUE(move->registeredAtStart);
  EXPECT_TRUE(move->partsAtStart);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The fighter's list is 3|1, so the bad class comes first and FixtureMove shows that the loop goes
// on after it.
TEST_F(PlayerManagerTest, AnUnknownBehaviourClassIsLoggedAndTheOthersAreStillAttached) {
  Player* fighter = PlayerManager::Ins().CreatePlayer<Player>(10001, {});
  ASSERT_NE(fighter, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"NoSuchPart\" (component row 3) is not a registered class"));
  engine::GameObject* object = fighter->sceneObject.get();
  ASSERT_NE(object, nullptr);
  EXPECT_NE(object->GetComponent<FixtureMove>(), nullptr);
  // The bridge and FixtureMove; the unknown class leaves no empty place behind.
  EXPECT_EQ(object->components().size(), 2u);
}

TEST_F(PlayerManagerTest, AMissingModelLeavesAPlayerWithoutSceneObjectButWithItsParts) {
  Player* ghost = PlayerManager::Ins().CreatePlayer<Player>(10003, {});
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "加载玩家模型失败"));
  EXPECT_FALSE(ghost->sceneObject);
  // The bridge lives on the scene object, so without a model there is none. Code that reaches a
  // player's object or bridge has to allow for both being empty.
  EXPECT_FALSE(ghost->playerComponent);
  EXPECT_TRUE(ghost->Property && ghost->Skill && ghost->Equip && ghost->Goods && ghost->Effect);
  EXPECT_EQ(ghost->GetPropertyValue(PropertyType::Hp), 3);
  EXPECT_EQ(PlayerManager::Ins().GetPlayer<Player>(ghost->uID), ghost);
}

// Each row breaks one rule: 10090 has two properties and one default, 10091 names 10000 twice,
// 10092 uses a property without a row, and 12345 doesn't exist.
TEST_F(PlayerManagerTest, ARowThatCantBeBuiltCreatesNothing) {
  struct Case {
    int row;
    const char* message;
  };
  for (const Case& c :
       {Case{10090, "2 properties but 1 starting values"}, Case{10091, "property 10000 is listed twice"},
        Case{10092, "property 19999 has no property row"}, Case{12345, "no player row 12345"}}) {
    SCOPED_TRACE(c.row);
    log.Clear();
    // Taken afresh for each case; an equal count afterwards shows that no half-built object stays
    // in the scene.
    size_t objects = app.scenes().active().objectCount();
    EXPECT_EQ(PlayerManager::Ins().CreatePlayer<PlayerSnake>(c.row, {}), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
    EXPECT_EQ(app.scenes().active().objectCount(), objects);
    EXPECT_TRUE(PlayerManager::Ins().playerDic.empty());
  }
  // The ids were used all the same.
  EXPECT_EQ(MakeSnake()->uID, 5u);
}

TEST_F(PlayerManagerTest, EndingAPlayerDestroysItsSceneObjectAndUnhooksTheBridge) {
  PlayerSnake* first = MakeSnake();
  PlayerSnake* second = MakeSnake();
  // Weak pointers, because the players are ended below and their own members can't be read after
  // that.
  engine::WeakPtr<engine::GameObject> firstObject = first->sceneObject;
  engine::WeakPtr<engine::GameObject> secondObject = second->sceneObject;
  engine::WeakPtr<PlayerComponent> bridge = first->playerComponent;

  PlayerManager::Ins().DestoryPlayer(first->uID);
  // The bridge is cut off at once, while its object lasts until the next frame. Parts that still
  // run in between must therefore expect a null player.
  EXPECT_EQ(bridge->player, nullptr);
  EXPECT_EQ(PlayerManager::Ins().playerDic.count(1), 0u);
  app.RunFrame();
  EXPECT_FALSE(firstObject);
  EXPECT_TRUE(secondObject);

  // Ends the players that are left, here the second one, and their scene objects go in the next
  // frame as with a single end.
  PlayerManager::Dispose();
  app.RunFrame();
  EXPECT_FALSE(secondObject);
}

// The player is taken out of the registry during UseEffect itself, so its id is saved first and
// serves for the lookups afterwards.
TEST_F(PlayerManagerTest, ABasePlayerThatDiesLeavesTheRegistry) {
  Player* fighter = PlayerManager::Ins().CreatePlayer<Player>(10001, {});
  uint32_t id = fighter->uID;
  // The first effect kills it; the rest of the list still runs on the ended player.
  fighter->UseEffect({30012, 30005}, 1);
  EXPECT_EQ(PlayerManager::Ins().playerDic.count(id), 0u);
  // Read before the next frame on purpose: the ended player can still be used here, and after
  // RunFrame only the id is touched.
  EXPECT_EQ(fighter->GetPropertyValue(PropertyType::Score), 100);
  app.RunFrame();
  EXPECT_FALSE(PlayerManager::Ins().GetPlayer<Player>(id));
}

// The scene object belongs to the scene, the player to the registry. A scene change ends the first
// only, and the id counter goes on, so the next snake gets 2.
TEST_F(PlayerManagerTest, APlayerOfAnEndedSceneStaysRegisteredWithADeadSceneObject) {
  PlayerSnake* snake = MakeSnake();
  app.scenes().LoadScene("GamePlay");
  app.RunFrame();
  EXPECT_FALSE(snake->sceneObject);
  EXPECT_EQ(PlayerManager::Ins().GetPlayer<PlayerSnake>(1), snake);
  EXPECT_EQ(MakeSnake()->uID, 2u);
}

// The value is 3 to the power of the level, less 1: level 5 gives 243 - 1 = 242. At level 1000 the
// power is far beyond 64 bits, and the result stops at INT64_MAX instead of wrapping round.
TEST_F(PlayerManagerTest, NextLevelExperienceIsThreeToTheLevelMinusOne) {
  PlayerSnake* snake = MakeSnake();
  struct Case {
    float level;
    int64_t exp;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{2, 8}, Case{5, 242}, Case{1000, INT64_MAX}}) {
    snake->Property->SetPropertyValue(PropertyType::Level, c.level);
    EXPECT_EQ(snake->GetNextLevelExp(), c.exp) << "level " << c.level;
  }
}

TEST_F(PlayerManagerTest, TheShippedSnakeRowBuildsASnake) {
  // Works because no player has been created yet, so none of the fixture's table texts has been
  // read. The model still comes from `models`; only the tables are the shipped ones.
  tables.clear();
  for (const char* name :
       {"Config_Player", "Config_Player_Property", "Config_Player_Skill", "Config_Player_Component",
        "Config_Player_Effect", "Config_Player_Goods", "Config_Food"}) {
    // Binary mode hands the parser the file's bytes as they are, line ends included.
    std::ifstream in(sftest::AssetRoot() / "BundleRes/Config" / (std::string(name) + ".csv"),
                     std::ios::binary);
    ASSERT_TRUE(in) << name;
    tables[std::string("BundleRes/Config/") + name + ".csv"] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  PlayerSnake* snake = MakeSnake();
  ASSERT_NE(snake, nullptr);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Level), 1);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), snake->GetPropertyValue(PropertyType::MaxHp));
  ASSERT_EQ(snake->Skill->skillList.size(), 2u);
  EXPECT_TRUE(snake->Skill->skillList[0] && snake->Skill->skillList[1]);
  EXPECT_FALSE(snake->Skill->cdList[0].empty());
  // The clear prop's effect rows resolve, and the snake's props all have a row.
  for (int goods : {10000, 10001, 10002, 10003}) {
    const auto* row = Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Goods>(goods);
    ASSERT_NE(row, nullptr) << goods;
    // Equal sizes mean that each effect id of the prop found its row.
    EXPECT_EQ(snake->Effect->GetEffect(row->effect()).size(), row->effect().size()) << goods;
  }
  // Every row names a class; here none of the game's behaviour classes is registered, so each is reported.
  for (const auto& line : log.Lines()) {
    // Other levels are ignored, but an error with any other wording fails the test and prints its
    // line.
    if (line.level != LogLevel::Error) continue;
    EXPECT_NE(line.text.find("is not a registered class"), std::string::npos) << line.text;
  }
}

}  // namespace
}  // namespace playertest
