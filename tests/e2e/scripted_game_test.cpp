// A whole scripted game on the shipped tables and the real scene documents, frame by frame: boot, the
// menu, a game whose eating is scripted, two merges, death, a revive, a second death, and home. The saved
// document must hold what the game changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/settings.h"
#include "game/core/game_event.h"
#include "game/data/user_data.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

using flowtest::FlowHarness;

// What the bus reports during the game.
class GameLog : public Common::ListenerOwner {
 public:
  GameLog() {
    for (auto id :
         {Common::GameEventID::MergeNode, Common::GameEventID::PlayerDie, Common::GameEventID::PlayerRevive})
      Common::GameEvent::AddListener(id, this, &GameLog::On);
  }
  void On(const Common::IEventData& evt) {
    if (auto* merge = evt.Get<Common::EventData_MergeNode>()) merges.push_back(*merge);
    if (auto* die = evt.Get<Common::EventData_Die>()) deaths.push_back(die->diePlayerID);
    if (evt.GetType() == Common::GameEventID::PlayerRevive) ++revivals;
  }
  std::vector<Common::EventData_MergeNode> merges;
  std::vector<uint32_t> deaths;
  int revivals = 0;
};

class ScriptedGame : public ::testing::Test, public FlowHarness {
 protected:
  // The tables as shipped.
  std::optional<std::string> TableText(const std::string& path) override {
    return ReadFile(sftest::AssetRoot() / path);
  }

  // Eats a food of `type` as the head's trigger would, and lets the merge check that follows run.
  void Eat(PlayerSnake& snake, int type) {
    snake.AddNodeToBody(type, 1, false);
    RunFor(0.2f);
  }
  static void Kill(PlayerSnake& snake) {
    snake.AddPropertyValue(PropertyType::Hp, -snake.GetPropertyValue(PropertyType::Hp));
  }
  static std::vector<int> Types(const PlayerSnake& snake) {
    std::vector<int> types;
    for (const SnakeNodeData& node : snake.bodyNodeData)
      types.push_back(node.nodeType);
    return types;
  }
};

TEST_F(ScriptedGame, BootPlayMergeDieReviveDieAndGoHome) {
  // Boot to the menu.
  ASSERT_TRUE(BootToMain());
  EXPECT_EQ(MusicName(), "BGM1");
  UserData& data = UserData::Instance();
  ASSERT_TRUE(data.isInit());
  ASSERT_EQ(data.GetUnlockLevel(), 0);
  // The menu's task panel starts the task manager, whose first daily check pays today's login: two
  // energy items on top of the new player's ten.
  ASSERT_TRUE(RunUntil([&] { return data.GetGoodsCount(GameManager::kEnergyGoodsId) == 12; }, 30));

  // Start: one energy item for a game.
  PlayerSnake* snake = StartGame();
  ASSERT_TRUE(snake);
  GameLog events;
  EXPECT_EQ(snake->uID, 2u);  // the menu's parade snake is player 1
  EXPECT_EQ(data.GetGoodsCount(GameManager::kEnergyGoodsId), 11);
  EXPECT_EQ(MusicName(), "BGM2");
  const float startLevel = snake->GetPropertyValue(PropertyType::Level);
  const float fullHp = snake->GetPropertyValue(PropertyType::Hp);
  ASSERT_EQ(startLevel, 1);
  ASSERT_GT(fullHp, 0);

  // Three cherries merge into a type-1 node; the saved unlock level rises, the game's level not yet.
  Eat(*snake, 0);
  Eat(*snake, 0);
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, 0, 0, -2, -3}));
  Eat(*snake, 0);
  RunFor(0.2f);  // the new node's own check
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, 1, -2, -3}));
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Score), 3);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Level), 1);
  EXPECT_EQ(data.GetUnlockLevel(), 1);
  EXPECT_TRUE(snake->newUnlock);

  // Two more of type 1 complete a run at the game's level: level and unlock level both rise.
  Eat(*snake, 1);
  Eat(*snake, 1);
  RunFor(0.2f);
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, 2, -2, -3}));
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Score), 6);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Level), 2);
  EXPECT_EQ(data.GetUnlockLevel(), 2);
  ASSERT_EQ(events.merges.size(), 2u);
  EXPECT_FALSE(events.merges[0].isUnlock);
  EXPECT_TRUE(events.merges[0].isNewUnlock);
  EXPECT_TRUE(events.merges[1].isUnlock);

  // Death; the revive needs an item the new player doesn't have, so the quick buy offers it.
  Kill(*snake);
  Frames(1);
  EXPECT_TRUE(snake->isPlayerDie);
  EXPECT_EQ(events.deaths, (std::vector<uint32_t>{2}));
  EXPECT_FALSE(GameManager::Ins().GameRevive());
  EXPECT_TRUE(Shown<UIQuickBuy>());
  data.AddGoods(GameManager::kReviveGoodsId, 1);  // what the quick buy's purchase adds, before it closes
  Common::UIPage::Instance()->Close<UIQuickBuy>();

  ASSERT_TRUE(GameManager::Ins().GameRevive());
  EXPECT_EQ(data.GetGoodsCount(GameManager::kReviveGoodsId), 0);
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, -3}));
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), fullHp);
  RunFor(0.6f);
  EXPECT_FALSE(snake->isPlayerDie);
  EXPECT_EQ(events.revivals, 1);
  // The results so far stand; the game goes on.
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Score), 6);
  Eat(*snake, 3);
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, 3, -3}));

  // A second death, and home.
  Kill(*snake);
  Frames(1);
  EXPECT_EQ(events.deaths, (std::vector<uint32_t>{2, 2}));
  GameManager::Ins().GameOver();
  ASSERT_TRUE(RunUntil([this] { return SceneName() == "Main" && Shown<UIMain>(); }));
  // The registry was emptied: the menu's new parade snake is player 1 again.
  ASSERT_EQ(PlayerManager::Ins().playerDic.size(), 1u);
  EXPECT_EQ(PlayerManager::Ins().playerDic.begin()->first, 1u);
  EXPECT_FALSE(GameManager::Ins().gameStart);
  EXPECT_EQ(MusicName(), "BGM1");

  // The saved document holds the game's changes within 0.2 s.
  RunFor(0.3f);
  std::string stored = engine::Settings::Current().GetString("UserData", "");
  EXPECT_NE(stored.find(R"("unlockLevel":2)"), std::string::npos) << stored;
  EXPECT_NE(stored.find(R"("10002":{"goodsID":10002,"goodsCount":11})"), std::string::npos) << stored;
  EXPECT_NE(stored.find(R"("10001":{"goodsID":10001,"goodsCount":0})"), std::string::npos) << stored;

  // The next game's snake is numbered as the first game's was.
  PlayerSnake* next = StartGame();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->uID, 2u);
  EXPECT_EQ(next->GetPropertyValue(PropertyType::Score), 0);
}

}  // namespace
