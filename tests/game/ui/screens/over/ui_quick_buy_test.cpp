// UIQuickBuy from its shipped layout with the shipped store rows: what a selection shows, the count's
// steps and limits, buying for gold and for money, a shortage, the paused clock and its restart however
// the dialog goes, and the balance followed through the UserData event.
#include "game/ui/screens/ui_quick_buy.h"

#include <gtest/gtest.h>

#include "engine/app/time.h"
#include "game/data/user_data.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/ui_tip_box.h"
#include "tests/game/ui/screens/over/over_fixture.h"

namespace overtest {
namespace {

using Common::GameEventID;
using Common::UIPage;

class UIQuickBuyPage : public OverPagesTest {
 protected:
  UIQuickBuy* OpenFor(int goodsId) { return UIPage::Instance()->Open<UIQuickBuy>(std::any(goodsId)); }
  UIQuickBuy* page() { return Page<UIQuickBuy>(); }
  bool Active(const std::string& path) { return At(page(), path)->activeSelf(); }
};

TEST_F(UIQuickBuyPage, ShowsTheRowOfTheGoodsIdAndBuysOneForMoneyThenSaysSoAndCloses) {
  EventLog events{GameEventID::设置游戏圈按钮显示, GameEventID::UserData};
  UIQuickBuy* q = OpenFor(10001);  // the revive item: 30 money a unit
  ASSERT_TRUE(q);
  EXPECT_EQ(q->uiLayer, Common::LayerType::Popup);
  ASSERT_TRUE(q->selectItemData);
  EXPECT_EQ(q->selectItemData->ID(), 10001);
  ASSERT_TRUE(q->icon->sprite());
  EXPECT_EQ(q->nameText->text(), "凤凰羽毛");
  EXPECT_EQ(q->desText->text(), "死亡后使用：在出生点复活并回满生命");
  EXPECT_FALSE(Active("DetailPanel/moneyText/moneyType1"));
  EXPECT_TRUE(Active("DetailPanel/moneyText/moneyType2"));
  EXPECT_FALSE(Active("DetailPanel/ADBtn"));
  EXPECT_EQ(q->slider->minValue(), 0);
  EXPECT_EQ(q->slider->maxValue(), 33);  // 1000 money / 30
  EXPECT_EQ(q->slider->value(), 1);
  EXPECT_EQ(q->countText->text(), "数量 <color=#FF6539><size=30>1");
  EXPECT_EQ(q->moneyText->text(), "30");
  EXPECT_TRUE(q->shopBtn->interactable());
  EXPECT_EQ(engine::Time::timeScale(), 0);

  Tap(q, "DetailPanel/Btn+");
  EXPECT_EQ(q->moneyText->text(), "60");
  Tap(q, "DetailPanel/shopBtn");
  UserData& data = UserData::Instance();
  EXPECT_EQ(data.GetMoney(), 940u);
  EXPECT_EQ(data.GetGoodsCount(10001), 2);
  EXPECT_FALSE(Shown<UIQuickBuy>());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  ASSERT_TRUE(Shown<UITipBox>());
  EXPECT_EQ(Page<UITipBox>()->message->text(), "购买成功！");
  // The affordable count follows the new balance; the count starts at 1 again.
  EXPECT_EQ(q->slider->maxValue(), 31);
  EXPECT_EQ(q->slider->value(), 1);
  Frames(1);
  // Hidden, shown, hidden again for the first open's close, then back on the purchase's close.
  EXPECT_EQ(events.Flags(GameEventID::设置游戏圈按钮显示), (std::vector<int>{1, 0, 1}));
  EXPECT_GE(events.Count(GameEventID::UserData), 1);
  // Every button plays the click sound first.
  EXPECT_EQ(sounds, std::vector<std::string>(2, Common::ButtonExt::kClickSound));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Lines().front().text;
}

TEST_F(UIQuickBuyPage, TheCountStepsByOneWithinWhatTheBalanceAffords) {
  HoldGold(250);
  UIQuickBuy* q = OpenFor(10000);  // the life prop: 100 gold a unit
  ASSERT_TRUE(q);
  EXPECT_TRUE(Active("DetailPanel/moneyText/moneyType1"));
  EXPECT_FALSE(Active("DetailPanel/moneyText/moneyType2"));
  EXPECT_EQ(q->slider->maxValue(), 2);
  struct Step {
    const char* button;
    float count;
    const char* price;
  };
  for (Step s : {Step{"Btn+", 2, "200"}, Step{"Btn+", 2, "200"}, Step{"Btn-", 1, "100"}, Step{"Btn-", 0, "0"},
                 Step{"Btn-", 0, "0"}}) {
    Tap(q, std::string("DetailPanel/") + s.button);
    EXPECT_EQ(q->slider->value(), s.count) << s.button;
    EXPECT_EQ(q->moneyText->text(), s.price);
    EXPECT_EQ(q->countText->text(), "数量 <color=#FF6539><size=30>" + std::to_string(int(s.count)));
  }
  // Nothing to buy at 0: the button stays enabled but does nothing, and the dialog stays.
  EXPECT_TRUE(q->shopBtn->interactable());
  Tap(q, "DetailPanel/shopBtn");
  EXPECT_EQ(UserData::Instance().GetGold(), 250u);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(10000), 0);
  EXPECT_TRUE(Shown<UIQuickBuy>());
  EXPECT_FALSE(Shown<UITipBox>());
}

TEST_F(UIQuickBuyPage, WithoutTheFundsForOneUnitThePriceReadsShortAndBuyingIsOff) {
  HoldGold(40);
  UIQuickBuy* q = OpenFor(10002);  // energy: 50 gold
  ASSERT_TRUE(q);
  EXPECT_EQ(q->slider->maxValue(), 0);
  EXPECT_EQ(q->countText->text(), "数量 <color=#FF6539><size=30>1");
  EXPECT_EQ(q->moneyText->text(), "金额不足！");
  EXPECT_FALSE(q->shopBtn->interactable());
  Tap(q, "DetailPanel/shopBtn");
  EXPECT_EQ(UserData::Instance().GetGold(), 40u);
  EXPECT_TRUE(Shown<UIQuickBuy>());

  // More gold, announced on the bus: the dialog follows the balance without being opened again.
  UserData::Instance().AddGold(110);
  Common::GameEvent::TriggerEvent(GameEventID::UserData);
  Frames(1);
  EXPECT_EQ(q->slider->maxValue(), 3);
  EXPECT_EQ(q->moneyText->text(), "50");
  EXPECT_TRUE(q->shopBtn->interactable());
}

TEST_F(UIQuickBuyPage, GameTimeStandsStillWhileOpenAndRunsAgainHoweverItCloses) {
  PlayerSnake* snake = MakeSnake();
  ASSERT_TRUE(snake);
  // Opened over the running game, as a prop tapped with none in stock does.
  HoldGoods(10003, 0);
  snake->UseGoods(10003, 1);
  ASSERT_TRUE(Shown<UIQuickBuy>());
  EXPECT_EQ(page()->selectItemData->ID(), 10003);
  float before = engine::Time::time();
  RunFor(1);
  EXPECT_EQ(engine::Time::time(), before);
  Tap(page(), "BackBtn");
  EXPECT_FALSE(Shown<UIQuickBuy>());
  EXPECT_EQ(engine::Time::timeScale(), 1);

  // The scene ends under the open dialog: the next scene's clock runs.
  OpenFor(10002);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  app->scenes().LoadScene("Main");
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Common::UIPage::viewCount(), 0u);
}

TEST_F(UIQuickBuyPage, AnUnknownIdOrOtherDataKeepsTheSelection) {
  UIQuickBuy* q = OpenFor(10002);
  ASSERT_TRUE(q);
  for (std::any data : {std::any(424242), std::any(std::string("10001"))}) {
    UIPage::Instance()->Open<UIQuickBuy>(data);
    ASSERT_TRUE(q->selectItemData);
    EXPECT_EQ(q->selectItemData->ID(), 10002);
    EXPECT_EQ(q->nameText->text(), "能量瓶");
  }
}

}  // namespace
}  // namespace overtest
