// UIOver from its shipped layout over a real snake: the results and the badge, the panel's 1 s wait and
// the count-up to the exact reward, and the three ways on with the reward paid once, saved, and only when
// the game is left.
#include "game/ui/screens/ui_over.h"

#include <gtest/gtest.h>

#include "engine/app/time.h"
#include "engine/scene/scene.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/player/property_type.h"
#include "game/ui/screens/ui_quick_buy.h"
#include "game/ui/screens/ui_tip_box.h"
#include "tests/game/ui/screens/over/over_fixture.h"

namespace overtest {
namespace {

using Common::GameEventID;
using Common::UIPage;

class UIOverPage : public OverPagesTest {
 protected:
  void SetUp() override {
    OverPagesTest::SetUp();
    if (IsSkipped()) return;
    snake = MakeSnake();
    ASSERT_TRUE(snake);
  }
  // The snake ends a game at this level and score and the page opens, as the HUD opens it on PlayerDie.
  UIOver* Die(float level, float score) {
    snake->Property->SetPropertyValue(PropertyType::Level, level);
    snake->Property->SetPropertyValue(PropertyType::Score, score);
    snake->Die();
    return UIPage::Instance()->Open<UIOver>();
  }
  // Dies and waits out the panel's second and the count-up.
  UIOver* DieAndWait(float level, float score) {
    UIOver* over = Die(level, score);
    RunFor(2.5f);
    return over;
  }
  bool PanelShown() { return At(Page<UIOver>(), "Panel")->activeInHierarchy(); }
  std::string Gold() { return Page<UIOver>()->goldText->text(); }

  PlayerSnake* snake = nullptr;
};

TEST_F(UIOverPage, ShowsTheResultsAndCountsTheRewardUpAfterTheFirstSecond) {
  UIOver* over = Die(3, 7);
  ASSERT_TRUE(over);
  EXPECT_EQ(over->uiLayer, Common::LayerType::Top);
  EXPECT_EQ(over->unlockText->text(), "解锁 <size=60>3</size>");
  EXPECT_EQ(over->mergeText->text(), "合成 <size=60>7</size>");
  EXPECT_EQ(Gold(), "0");
  EXPECT_FLOAT_EQ(over->money, 65);  // 3 x 10 + 7 x 5

  // The panel, and with it every button, waits a second.
  EXPECT_FALSE(PanelShown());
  Tap(over, "Panel/HomeBtn");
  RunFor(0.9f);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(app->scenes().pendingLoad(), "");
  EXPECT_EQ(UserData::Instance().GetGold(), 1000u);

  Frames(1);  // 1 s: the panel shows and the count-up starts
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(over->isLerp);
  RunFor(0.6f);  // about half of the 1.25 s
  int midway = std::stoi(Gold());
  EXPECT_GT(midway, 20);
  EXPECT_LT(midway, 45);
  RunFor(0.7f);
  EXPECT_FALSE(over->isLerp);
  EXPECT_EQ(Gold(), "65");
  RunFor(1);
  EXPECT_EQ(Gold(), "65");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Lines().front().text;
}

TEST_F(UIOverPage, TheBadgeShowsOnlyWhenTheGameBeatTheSavedUnlockLevel) {
  for (bool beaten : {true, false}) {
    snake->newUnlock = beaten;
    UIOver* over = Die(2, 0);
    EXPECT_EQ(over->unlockText->gameObject()->transform().GetChild(0)->gameObject()->activeSelf(), beaten);
  }
}

TEST_F(UIOverPage, HomePaysOnceSavesAtOnceAndRaisesGameOverBeforeTheMenuLoads) {
  EventLog events{GameEventID::GameOver};
  UIOver* over = DieAndWait(3, 7);
  Tap(over, "Panel/HomeBtn");
  EXPECT_EQ(UserData::Instance().GetGold(), 1065u);
  EXPECT_NE(Stored().find(R"("gold":1065)"), std::string::npos) << Stored();
  EXPECT_EQ(app->scenes().pendingLoad(), GameManager::kMainScene);
  EXPECT_FALSE(GameManager::Ins().gameStart);
  // A second tap while the menu loads changes nothing.
  Tap(over, "Panel/HomeBtn");
  Tap(over, "Panel/ResetBtn");
  EXPECT_EQ(UserData::Instance().GetGold(), 1065u);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kEnergyGoodsId), 10);
  Frames(2);
  EXPECT_EQ(app->scenes().active().name(), GameManager::kMainScene);
  EXPECT_EQ(events.Count(GameEventID::GameOver), 1);
  EXPECT_EQ(UserData::Instance().GetGold(), 1065u);
}

TEST_F(UIOverPage, PlayAgainPaysOnlyWhenTheNewGameStarts) {
  EventLog events{GameEventID::GameOver};
  HoldGoods(GameManager::kEnergyGoodsId, 0);
  UIOver* over = DieAndWait(3, 7);
  Tap(over, "Panel/ResetBtn");
  // No energy: nothing paid, the quick buy for energy opens over the page, which stays.
  EXPECT_EQ(UserData::Instance().GetGold(), 1000u);
  ASSERT_TRUE(Shown<UIQuickBuy>());
  EXPECT_EQ(Page<UIQuickBuy>()->selectItemData->ID(), GameManager::kEnergyGoodsId);
  EXPECT_TRUE(Shown<UIOver>());
  EXPECT_EQ(app->scenes().pendingLoad(), "");

  // One energy bought (50 gold), then play again: one energy spent, 65 gold paid, once.
  Tap(Page<UIQuickBuy>(), "DetailPanel/shopBtn");
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kEnergyGoodsId), 1);
  Tap(over, "Panel/ResetBtn");
  Tap(over, "Panel/ResetBtn");
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kEnergyGoodsId), 0);
  EXPECT_EQ(UserData::Instance().GetGold(), 1000u - 50 + 65);
  EXPECT_NE(Stored().find(R"("gold":1015)"), std::string::npos) << Stored();
  EXPECT_EQ(app->scenes().pendingLoad(), GameManager::kPlayScene);
  Frames(2);
  EXPECT_EQ(events.Count(GameEventID::GameOver), 1);
}

TEST_F(UIOverPage, AReviveBoughtInTheQuickBuyRevivesAndOnlyTheFinalExitPaysTheWholeGame) {
  EventLog events{GameEventID::GameOver};
  HoldGoods(GameManager::kReviveGoodsId, 0);
  UIOver* over = DieAndWait(2, 4);
  Tap(over, "Panel/ReviveBtn");
  ASSERT_TRUE(Shown<UIQuickBuy>());
  EXPECT_EQ(Page<UIQuickBuy>()->selectItemData->ID(), GameManager::kReviveGoodsId);
  EXPECT_TRUE(Shown<UIOver>());
  Tap(Page<UIQuickBuy>(), "DetailPanel/shopBtn");
  EXPECT_EQ(Page<UITipBox>()->message->text(), "购买成功！");
  EXPECT_FALSE(Shown<UIQuickBuy>());

  Tap(over, "Panel/ReviveBtn");
  EXPECT_FALSE(Shown<UIOver>());
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kReviveGoodsId), 0);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), snake->GetPropertyValue(PropertyType::MaxHp));
  EXPECT_EQ(UserData::Instance().GetGold(), 1000u);  // a revive pays nothing
  RunFor(1);
  EXPECT_FALSE(snake->isPlayerDie);

  // The second death shows the results so far from a fresh count-up; home pays them once.
  over = Die(4, 9);
  EXPECT_EQ(over->unlockText->text(), "解锁 <size=60>4</size>");
  EXPECT_EQ(Gold(), "0");
  EXPECT_FALSE(PanelShown());
  RunFor(2.5f);
  EXPECT_EQ(Gold(), "85");
  Tap(over, "Panel/HomeBtn");
  EXPECT_EQ(UserData::Instance().GetGold(), 1085u);
  Frames(2);
  EXPECT_EQ(events.Count(GameEventID::GameOver), 1);
}

}  // namespace
}  // namespace overtest
