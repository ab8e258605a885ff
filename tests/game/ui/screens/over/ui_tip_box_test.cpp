// UITipBox from its shipped layout: the message, its 2 s of real time, a newer message, a paused game, a
// box that never takes a tap from the page below nor hides one of its buttons, and a message that wraps.
#include "game/ui/screens/ui_tip_box.h"

#include <gtest/gtest.h>

#include "engine/app/time.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/player/game_manager.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/ui_setting.h"
#include "tests/game/ui/page_shot.h"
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
  EXPECT_FLOAT_EQ(tip->showTime, engine::Time::unscaledTime());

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

TEST_F(UITipBoxPage, ATipCountsRealTimeSoAPausedGameDoesNotHoldItUp) {
  // A task tip raised while the settings page holds the game clock still goes by itself.
  engine::Time::SetTimeScale(0);
  OpenTip(std::string("购买成功！"));
  RunFor(1.9f);
  EXPECT_TRUE(Shown<UITipBox>());
  RunFor(0.2f);
  EXPECT_FALSE(Shown<UITipBox>());
  engine::Time::SetTimeScale(1);
}

// Whether two elements overlap on the screen.
bool Overlap(engine::GameObject* a, engine::GameObject* b) {
  engine::Rect p = sftest::PixelRect(a), q = sftest::PixelRect(b);
  return p.xMin() < q.xMax() && q.xMin() < p.xMax() && p.yMin() < q.yMax() && q.yMin() < p.yMax();
}

class TipPlacement : public UITipBoxPage, public ::testing::WithParamInterface<sftest::PhoneSize> {
 protected:
  void SetUp() override { Start(false, GetParam().w, GetParam().h); }
  engine::GameObject* Box() { return At(Page<UITipBox>(), "Panel"); }
  // No button of `page` that a tap could reach lies under the box.
  void ExpectNoButtonHidden(Common::UIBase* page) {
    engine::UISystem::Ins().Layout();
    int buttons = 0;
    for (engine::Selectable* s : page->view->GetComponentsInChildren<engine::Selectable>(false)) {
      ++buttons;
      EXPECT_FALSE(Overlap(Box(), s->gameObject())) << s->gameObject()->name() << " is hidden";
    }
    EXPECT_GT(buttons, 0);
  }
};

TEST_P(TipPlacement, TheBoxHidesNoButtonOfThePageBelowAndHoldsAWrappedMessage) {
  // The settings page: its title and close button are where the box would rather sit.
  UISetting* settings = UIPage::Instance()->Open<UISetting>();
  ASSERT_TRUE(settings);
  OpenTip(std::string("完成任务:今日在线60分钟，获得2个能量瓶、1个清屏炸弹和50点卷"));
  Frames(1);
  ExpectNoButtonHidden(settings);
  EXPECT_FALSE(Overlap(Box(), At(settings, "Panel/Title")));
  // The message wraps inside the box, which grew to hold it.
  UITipBox* tip = Page<UITipBox>();
  EXPECT_EQ(tip->message->lineCount(), 2);
  engine::Rect box = sftest::PixelRect(Box());
  engine::Rect text = sftest::PixelRect(tip->message->gameObject());
  EXPECT_GE(text.height + 0.5f, tip->message->preferredHeight() * box.height /
                                    Box()->GetComponent<engine::RectTransform>()->rect().height);
  sftest::ExpectInside(text, box, "the message");
  sftest::ExpectOnScreen(Box(), GetParam(), "the box");
  settings->Close();
  engine::Time::SetTimeScale(1);

  // The game-over page right after a revive bought in the quick buy: the buttons and the result rows.
  MakeSnake();
  UIOver* over = UIPage::Instance()->Open<UIOver>();
  ASSERT_TRUE(over);
  RunFor(1.2f);  // the panel with its buttons shows
  OpenTip(std::string("购买成功！"));
  Frames(1);
  ExpectNoButtonHidden(over);
  for (const char* row : {"Panel/Unlock", "Panel/Merge", "Panel/Gold"})
    EXPECT_FALSE(Overlap(Box(), At(over, row))) << row;

  // A page that opens under a box already up moves it off its buttons.
  OpenTip(std::string("购买成功！"));
  over->Close();
  Frames(1);
  settings = UIPage::Instance()->Open<UISetting>();
  Frames(2);
  ExpectNoButtonHidden(settings);
  engine::Time::SetTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(Phones, TipPlacement, ::testing::ValuesIn(sftest::kPhoneSizes),
                         sftest::PhoneSizeName);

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
