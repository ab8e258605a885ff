// UITipBox from its shipped layout: the message, the 2 s on the game clock, a newer message, a stopped
// clock, and a box that never takes a tap from the page below.
#include "game/ui/screens/ui_tip_box.h"

#include <gtest/gtest.h>

#include "engine/app/time.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "game/player/game_manager.h"
#include "tests/game/ui/screens/over/over_fixture.h"

namespace overtest {
namespace {

using Common::UIPage;

class UITipBoxPage : public OverPagesTest {
 protected:
  UITipBox* OpenTip(std::any text) { return UIPage::Instance()->Open<UITipBox>(std::move(text)); }
  std::string Message() { return Page<UITipBox>()->message->text(); }
};

TEST_F(UITipBoxPage, ShowsTheTextOnTheTopLayerAndClosesOnTheFirstFrameAfterTwoSeconds) {
  UITipBox* tip = OpenTip(std::string("购买成功！"));
  ASSERT_TRUE(tip && tip->message);
  EXPECT_EQ(tip->uiLayer, Common::LayerType::Idle);
  EXPECT_EQ(Message(), "购买成功！");
  EXPECT_FLOAT_EQ(tip->showTime, engine::Time::time());

  RunFor(1.9f);
  EXPECT_TRUE(Shown<UITipBox>());
  Frames(2);  // 2.1 s: past the 2 s
  EXPECT_FALSE(Shown<UITipBox>());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(UITipBoxPage, ASecondMessageReplacesTheFirstAndRestartsTheTwoSeconds) {
  OpenTip(std::string("请先加载广告"));
  RunFor(1);
  OpenTip(std::string("完成任务:今日完成1局游戏，获得50金币"));
  EXPECT_EQ(Message(), "完成任务:今日完成1局游戏，获得50金币");
  RunFor(1.5f);  // 2.5 s after the first, 1.5 s after the second
  EXPECT_TRUE(Shown<UITipBox>());
  RunFor(0.7f);
  EXPECT_FALSE(Shown<UITipBox>());
}

TEST_F(UITipBoxPage, AStoppedClockKeepsTheTipUntilTwoSecondsOfGameTimeHaveRun) {
  engine::Time::SetTimeScale(0);
  OpenTip(std::string("购买成功！"));
  RunFor(5);
  EXPECT_TRUE(Shown<UITipBox>());
  engine::Time::SetTimeScale(1);
  RunFor(1.9f);
  EXPECT_TRUE(Shown<UITipBox>());
  RunFor(0.2f);
  EXPECT_FALSE(Shown<UITipBox>());
}

TEST_F(UITipBoxPage, AMessageStillUpWhenTheSceneChangesShowsAgainInTheNextScene) {
  // The reward of a game raises the task tips just before the menu loads: the player must still see them.
  OpenTip(std::string("完成任务:今日完成1局游戏，获得50金币"));
  RunFor(1);
  app->scenes().LoadScene(GameManager::kMainScene);
  Frames(2);
  EXPECT_TRUE(Shown<UITipBox>());
  EXPECT_EQ(Message(), "完成任务:今日完成1局游戏，获得50金币");
  RunFor(1.9f);
  EXPECT_TRUE(Shown<UITipBox>()) << "shown for its full time in the new scene";
  RunFor(0.3f);
  EXPECT_FALSE(Shown<UITipBox>());

  // A message that has already gone stays gone.
  OpenTip(std::string("购买成功！"));
  RunFor(2.2f);
  app->scenes().LoadScene(GameManager::kPlayScene);
  Frames(2);
  EXPECT_EQ(Page<UITipBox>(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(UITipBoxPage, TakesAStringOrACStringAndShowsNothingForOtherData) {
  struct Case {
    std::any data;
    std::string shown;
  };
  for (const Case& c :
       {Case{std::string("购买成功！"), "购买成功！"}, Case{"请先加载广告", "请先加载广告"}, Case{42, ""}}) {
    OpenTip(c.data);
    EXPECT_EQ(Message(), c.shown);
  }
}

TEST_F(UITipBoxPage, NothingOfTheBoxCatchesAPointer) {
  // The box lies over every page: a tap where it shows must still reach the page below.
  UITipBox* tip = OpenTip(std::string("购买成功！"));
  ASSERT_TRUE(tip);
  int graphics = 0;
  for (auto* g : tip->view->GetComponentsInChildren<engine::Graphic>(true)) {
    ++graphics;
    EXPECT_FALSE(g->raycastTarget()) << g->gameObject()->name();
  }
  EXPECT_GE(graphics, 2);  // the backing and the text
}

}  // namespace
}  // namespace overtest
