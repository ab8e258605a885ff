// The main menu from its shipped layout: the saved data it shows and follows, the start button with and
// without energy, the two ad buttons, and the task panel's lines and badge.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/data/desktop_ad_network.h"
#include "game/data/platform_helper.h"
#include "game/data/task_manager.h"
#include "game/player/game_manager.h"
#include "tests/game/ui/screens/menu/menu_fixture.h"

namespace {

using Common::GameEvent;
using Common::GameEventID;
using engine::LogLevel;

// Adds nothing to the fixture; the separate name groups the tests of the page itself apart from
// those of the task panel, which need helpers of their own.
class MenuMain : public menutest::MenuPagesTest {};

TEST_F(MenuMain, ShowsTheSavedDataAndFollowsItsChanges) {
  UserData& d = data();
  d.AddGold(14540);  // 15540 with the new player's 1000
  ASSERT_TRUE(d.UseMoney(1000));
  // Removing 100 is enough to leave a new player's energy at 0; the label then reads the cost of
  // one, followed by the stock in brackets.
  d.RemoveGoods(GameManager::kEnergyGoodsId, 100);
  d.AddUnlockLevel(7);
  UIMain* menu = OpenMenu();
  ASSERT_TRUE(Shown<UIMain>());
  EXPECT_EQ(sftest::LoggedErrors(log), "");
  EXPECT_EQ(TextOf(menu->goldText), "15.5K");
  EXPECT_EQ(TextOf(menu->moneyText), "0");
  EXPECT_EQ(TextOf(menu->energyValue), "-1 <color=#55FF34>(0)");
  EXPECT_EQ(TextOf(menu->nameText), "Snake");
  EXPECT_EQ(TextOf(menu->unlockText), "Lv.7");
  ASSERT_NE(menu->unlockImage, nullptr);
  EXPECT_FLOAT_EQ(menu->unlockImage->fillAmount(), 0.07f);
  EXPECT_NE(menu->icon, nullptr);
  ASSERT_NE(menu->rankBtn, nullptr);
  EXPECT_FALSE(menu->rankBtn->gameObject()->activeSelf()) << "the leaderboard is not reachable";
  for (engine::Button* b : {menu->startBtn, menu->goldBtn, menu->moneyBtn, menu->shopBtn, menu->shareBtn,
                            menu->adBtn, menu->settingsBtn, menu->packBtn})
    EXPECT_TRUE(Visible(b));

  // Any change shows once the saved data's event comes, whichever of the two refreshing events it is.
  d.AddGoods(GameManager::kEnergyGoodsId, 12345);
  // The page still shows the old stock a frame later: it does not poll UserData, so whoever
  // changes the data has to raise an event.
  d.AddUnlockLevel(93);
  Frames(1);
  EXPECT_EQ(TextOf(menu->energyValue), "-1 <color=#55FF34>(0)") << "nothing without an event";
  GameEvent::TriggerEvent(GameEventID::UserData);
  Frames(1);
  EXPECT_EQ(TextOf(menu->energyValue), "-1 <color=#55FF34>(12.3K)");
  EXPECT_EQ(TextOf(menu->unlockText), "Lv.100");
  EXPECT_FLOAT_EQ(menu->unlockImage->fillAmount(), 1.0f);
  d.AddMoney(10001);
  GameEvent::TriggerEvent(GameEventID::获取用户信息);
  Frames(1);
  EXPECT_EQ(TextOf(menu->moneyText), "10.0K");
}

TEST_F(MenuMain, StartSpendsOneEnergyOrOffersItInTheQuickBuy) {
  data().RemoveGoods(GameManager::kEnergyGoodsId, 100);
  UIMain* menu = OpenMenu();
  TapOn(menu->startBtn);
  EXPECT_EQ(sounds, std::vector<std::string>{Common::ButtonExt::kClickSound});
  EXPECT_EQ(quickBuys, std::vector<int>{GameManager::kEnergyGoodsId});
  EXPECT_TRUE(Shown<UIQuickBuy>());
  EXPECT_TRUE(Shown<UIMain>()) << "the quick buy opens over the menu";
  EXPECT_EQ(app_->scenes().active().name(), "Test");

  Common::UIPage::Instance()->Close<UIQuickBuy>();
  // No event follows, so the tap has to go by the stock itself and not by the label. With one unit
  // in hand it is spent, 1 to 0, the play scene loads and no second offer is recorded.
  data().AddGoods(GameManager::kEnergyGoodsId, 1);
  TapOn(menu->startBtn);  // the play scene loads at the end of this frame
  EXPECT_EQ(data().GetGoodsCount(GameManager::kEnergyGoodsId), 0);
  EXPECT_EQ(quickBuys.size(), 1u);
  EXPECT_EQ(app_->scenes().active().name(), GameManager::kPlayScene);
}

// The versus start names the rivals the play scene is set to bring (its entry's count, 1 ... 8), read
// from the scene's document before it is loaded; without the field, the game's default.
TEST_F(MenuMain, TheVersusStartShowsThePlaySceneRivalCount) {
  auto sceneWith = [](const std::string& fields) {
    return R"({"objects": [{"name": "GamePaly", "components": [{"type": "GamePaly")" + fields + "}]}]}";
  };
  struct Case {
    std::string fields;
    const char* shown;
  } cases[] = {{R"(, "rivalCount": 6)", "6名对手"},
               {R"(, "rivalCount": 1)", "1名对手"},
               {R"(, "rivalCount": 12)", "8名对手"},
               {"", "4名对手"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(sftest::LoadEmptyScene(*app_, "Test"));  // a menu of its own each time
    app_->scenes().SetSceneSource([&](const std::string& name) -> std::optional<std::string> {
      return name == GameManager::kPlayScene ? sceneWith(c.fields) : R"({"objects": []})";
    });
    UIMain* menu = OpenMenu();
    EXPECT_EQ(TextOf(menu->versusRivals), c.shown) << c.fields;
  }
}

// The versus start beside the solo one: it spends the same energy, begins a versus game, and the menu
// remembers the kind last started (its "Last" mark), across a restart too; a start that could not be paid
// for remembers nothing.
TEST_F(MenuMain, TheVersusStartBeginsAVersusGameAndTheMenuRemembersTheLastKindStarted) {
  auto lastMarked = [](engine::Button* button) {
    engine::Transform* mark = button ? button->transform()->Find("Last") : nullptr;
    return mark && mark->gameObject()->activeInHierarchy();
  };
  UIMain* menu = OpenMenu();
  ASSERT_TRUE(Visible(menu->versusBtn));
  EXPECT_EQ(TextOf(menu->versusRivals), "4名对手");
  EXPECT_TRUE(lastMarked(menu->startBtn)) << "a new player's last kind is solo";
  EXPECT_FALSE(lastMarked(menu->versusBtn));

  data().RemoveGoods(GameManager::kEnergyGoodsId, 100);
  TapOn(menu->versusBtn);
  EXPECT_EQ(quickBuys, std::vector<int>{GameManager::kEnergyGoodsId});
  EXPECT_EQ(GameManager::ChosenMode(), GameMode::Solo) << "no game began";
  Common::UIPage::Instance()->Close<UIQuickBuy>();

  data().AddGoods(GameManager::kEnergyGoodsId, 2);
  TapOn(menu->versusBtn);
  EXPECT_EQ(data().GetGoodsCount(GameManager::kEnergyGoodsId), 1);
  EXPECT_EQ(app_->scenes().active().name(), GameManager::kPlayScene);
  EXPECT_EQ(GameManager::Ins().gameMode, GameMode::Versus);
  EXPECT_EQ(engine::Settings::Current().GetInt(GameManager::kChosenModeSetting, -1), int(GameMode::Versus));

  // Back in the menu (a later start of the program reads the same setting): the versus start is marked.
  ASSERT_TRUE(sftest::LoadEmptyScene(*app_, "Test"));
  menu = OpenMenu();
  EXPECT_TRUE(lastMarked(menu->versusBtn));
  EXPECT_FALSE(lastMarked(menu->startBtn));
  TapOn(menu->startBtn);
  EXPECT_EQ(GameManager::Ins().gameMode, GameMode::Solo);
  EXPECT_EQ(GameManager::ChosenMode(), GameMode::Solo);
}

// Without a share sheet (a phone whose host has none) the share button shows the full-screen video.
TEST_F(MenuMain, TheAdButtonShowsARewardedVideoAndTheShareButtonAFullScreenOne) {
  UIMain* menu = OpenMenu();
  PlatformHelper* platform = PlatformHelper::Instance();
  // The reference casts throw std::bad_cast if the platform runs on another network or presenter,
  // so the test stops here and not at a confusing later check.
  auto& network = dynamic_cast<DesktopAdNetwork&>(platform->adNetwork());
  auto& presenter = dynamic_cast<HeadlessAdPresenter&>(network.presenter());
  network.SetCountdown(0.5f);
  // Ads become ready only as frames pass. The loop is bounded at 100 frames, so that ads that
  // never load fail the assertion below instead of hanging the test.
  for (int i = 0; i < 100 && !(platform->hasRewardAd() && platform->hasFullScreenAd()); ++i)
    Frames(1);
  ASSERT_TRUE(platform->hasRewardAd() && platform->hasFullScreenAd());

  TapOn(menu->adBtn);
  ASSERT_NE(presenter.current(), nullptr);
  EXPECT_EQ(presenter.current()->kind(), AdKind::RewardedVideo);
  // Waits on the label, not on the data: 1000 money plus a reward of 100 must also have reached
  // the menu within 40 frames.
  for (int i = 0; i < 40 && TextOf(menu->moneyText) != "1100"; ++i)
    Frames(1);
  EXPECT_EQ(TextOf(menu->moneyText), "1100") << "the reward shows on the menu";

  TapOn(menu->shareBtn);
  ASSERT_NE(presenter.current(), nullptr);
  EXPECT_EQ(presenter.current()->kind(), AdKind::FullScreenVideo);
  Frames(20);
  EXPECT_EQ(data().GetMoney(), 1100u) << "the full-screen video pays nothing";
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(MenuMain, OnTheDesktopAnAdPlaysOnAStandInPageAndAShareShowsWhatItWouldSend) {
  // As the boot sets the desktop up.
  UIMain* menu = OpenMenu();
  PlatformHelper* platform = PlatformHelper::Instance();
  auto& network = dynamic_cast<DesktopAdNetwork&>(platform->adNetwork());
  network.SetPresenter(std::make_shared<AdStandInPresenter>());
  platform->SetShareSheet(
      [](const std::string& text) { Common::UIPage::Instance()->Open<UIShareStandIn>(std::any(text)); });
  network.SetCountdown(3);
  for (int i = 0; i < 100 && !platform->hasRewardAd(); ++i)
    Frames(1);
  ASSERT_TRUE(platform->hasRewardAd());

  // A rewarded video closed early: the page says so and nothing is paid.
  TapOn(menu->adBtn);
  auto* page = Common::UIPage::Instance()->getView<UIAdStandIn>(false);
  ASSERT_TRUE(page && Shown<UIAdStandIn>());
  EXPECT_EQ(TextOf(page->countdown.get()), "3");
  EXPECT_NE(TextOf(page->body.get()).find("激励视频"), std::string::npos) << "it says what it stands in for";
  Frames(12);  // 1.2 s of the 0.1 s clock
  EXPECT_EQ(TextOf(page->countdown.get()), "2");
  TapOn(page->closeBtn.get());
  Frames(2);
  EXPECT_FALSE(Shown<UIAdStandIn>());
  EXPECT_EQ(data().GetMoney(), 1000u);
  EXPECT_EQ(TextOf(Common::UIPage::Instance()->getView<UITipBox>(false)->message), "视频没有看完，没有奖励");
  // The back key (Escape, a phone's back) is the close button: the same word, the same nothing paid.
  Common::UIPage::Instance()->Close<UITipBox>();
  for (int i = 0; i < 100 && !platform->hasRewardAd(); ++i)
    Frames(1);
  TapOn(menu->adBtn);
  ASSERT_TRUE(Shown<UIAdStandIn>());
  EXPECT_TRUE(Common::UIPage::Instance()->Back());
  Frames(2);
  EXPECT_FALSE(Shown<UIAdStandIn>());
  EXPECT_TRUE(Shown<UITipBox>()) << "closed early by the back key, it says it pays nothing";
  Frames(40);
  EXPECT_EQ(data().GetMoney(), 1000u);

  // The next one, watched to its end: the page closes itself and the reward arrives.
  for (int i = 0; i < 100 && !platform->hasRewardAd(); ++i)
    Frames(1);
  TapOn(menu->adBtn);
  ASSERT_TRUE(Shown<UIAdStandIn>());
  for (int i = 0; i < 60 && Shown<UIAdStandIn>(); ++i)
    Frames(1);
  EXPECT_FALSE(Shown<UIAdStandIn>());
  Frames(2);
  EXPECT_EQ(data().GetMoney(), 1100u);
  EXPECT_EQ(TextOf(menu->moneyText), "1100");

  // Share: the text it would send, on a panel that a tap closes.
  TapOn(menu->shareBtn);
  auto* share = Common::UIPage::Instance()->getView<UIShareStandIn>(false);
  ASSERT_TRUE(share && Shown<UIShareStandIn>());
  EXPECT_EQ(TextOf(share->shared.get()), platform->ShareText());
  EXPECT_NE(platform->ShareText().find(std::string(PlatformHelper::kDefaultDisplayName)), std::string::npos);
  TapOn(share->okBtn.get());
  EXPECT_FALSE(Shown<UIShareStandIn>());
}

TEST_F(MenuMain, TheStoreBagAndSettingsButtonsOpenTheirPagesOverTheMenu) {
  UIMain* menu = OpenMenu();
  struct Case {
    engine::Button* button;
    const char* page;
    std::function<bool()> shown;
  } cases[] = {{menu->goldBtn, "store (gold)", [] { return Shown<UIStore>(); }},
               {menu->settingsBtn, "settings", [] { return Shown<UISetting>(); }},
               {menu->moneyBtn, "store (money)", [] { return Shown<UIStore>(); }},
               {menu->packBtn, "bag", [] { return Shown<UIGoods>(); }},
               {menu->shopBtn, "store", [] { return Shown<UIStore>(); }}};
  for (const Case& c : cases) {
    sounds.clear();
    TapOn(c.button);
    EXPECT_TRUE(c.shown()) << c.page;
    EXPECT_TRUE(Shown<UIMain>()) << c.page;
    EXPECT_EQ(sounds, std::vector<std::string>{Common::ButtonExt::kClickSound}) << c.page;
    // Without this the store from an earlier case would still be shown and let a later store
    // button pass without opening anything.
    Common::UIPage::Instance()->HideViewByLayer(Common::LayerType::Top);  // back to the menu
  }
}

TEST_F(MenuMain, LayoutsMissingTheirElementsAreReportedAndTheirPagesStillWork) {
  // Both layouts are replaced before the pages open, by documents without the elements the pages
  // look for. Each missing element checked below must give an error naming its page and path,
  // while the pages open with a null panel and an empty item list, and the event must cope with
  // the absent elements.
  AddLayout(UIMain::kLayoutPath, sftest::LayoutDocument("UIMain"));
  AddLayout(UITaskDetail::kLayoutPath, sftest::LayoutDocument("UITaskDetail"));
  UIMain* menu = OpenMenu();
  EXPECT_TRUE(Shown<UIMain>());
  EXPECT_EQ(menu->taskPanel, nullptr);
  GameEvent::TriggerEvent(GameEventID::UserData);
  Frames(2);
  UITaskDetail* detail = Common::UIPage::Instance()->Open<UITaskDetail>();
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->items.empty());
  for (const char* missing :
       {R"(UIMain: the layout has no "StartBtn")", R"(UIMain: the layout has no "Task")",
        R"(UITaskDetail: the layout has no "Panel/Scroll View/Viewport/Content/Item")",
        R"(UITaskDetail: the layout has no "BackBtn")"})
    EXPECT_TRUE(log.Contains(LogLevel::Error, missing)) << missing;
}

class MenuTaskPanel : public menutest::MenuPagesTest {
 protected:
  TaskPanel* Panel() {
    UIMain* menu = OpenMenu();
    Frames(2);  // the task manager's first daily check starts today's records
    EXPECT_NE(menu->taskPanel, nullptr);
    return menu->taskPanel;
  }
  // Calls the handler directly with the event's data, so the game is counted without raising
  // GameOver to other listeners.
  static void GameOver() { TaskManager::Instance()->SetGameCount(Common::EventData(GameEventID::GameOver)); }
};

TEST_F(MenuTaskPanel, EachLineShowsItsTaskAndItsProgressUntilTheTargetIsReached) {
  TaskPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(TextOf(panel->timeTaskText), "online 2");
  EXPECT_EQ(TextOf(panel->timeTaskProgress), "0/2");
  EXPECT_EQ(TextOf(panel->countTaskText), "games 1");
  EXPECT_EQ(TextOf(panel->countTaskProgress), "0/1");
  EXPECT_EQ(TextOf(panel->unlockTaskText), "unlock 1");
  EXPECT_EQ(TextOf(panel->unlockTaskProgress), "0/1");

  // Record writes raise TaskUpdate for their own line; reaching or passing the target reads 已完成.
  data().SetTaskProgress(TaskType::在线时间, 1);
  // 4 passes the target of 1 and must read as done, not as 4/1, while 1 of 2 online stays a
  // fraction.
  data().SetTaskProgress(TaskType::解锁等级, 4);
  Frames(1);
  EXPECT_EQ(TextOf(panel->timeTaskProgress), "1/2");
  EXPECT_EQ(TextOf(panel->unlockTaskProgress), "已完成");
  data().SetTaskProgress(TaskType::游戏局数, 1);
  Frames(1);
  EXPECT_EQ(TextOf(panel->countTaskProgress), "已完成");

  // A record moved along its chain shows the next task.
  data().SetTaskState(TaskType::在线时间, 2, 0);
  Frames(1);
  EXPECT_EQ(TextOf(panel->timeTaskText), "online 5");
  EXPECT_EQ(TextOf(panel->timeTaskProgress), "1/5");
}

TEST_F(MenuTaskPanel, TheBadgeCountsNewlyFinishedTasksUntilTheDetailPageIsOpened) {
  TaskPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->countText, nullptr);
  EXPECT_FALSE(Visible(panel->countText)) << "nothing new yet";

  GameOver();  // pays "games 1"
  Frames(1);
  EXPECT_TRUE(Visible(panel->countText));
  EXPECT_EQ(TextOf(panel->countText), "1");
  EXPECT_EQ(TextOf(panel->countText1), "1");
  // Reaches the target of "online 2" exactly. The badge adds it to the finished task not yet
  // looked at, 1 + 1 = 2.
  TaskManager::Instance()->SetGameTime(2);  // pays "online 2"
  Frames(1);
  EXPECT_EQ(TextOf(panel->countText), "2");
  EXPECT_EQ(TextOf(panel->countTaskProgress), "已完成");

  TapOn(panel->rewardBtn);
  EXPECT_TRUE(Shown<UITaskDetail>());
  EXPECT_TRUE(TaskManager::Instance()->GetNewDoneTasks().empty());
  // Opening the page empties only the list of new tasks; the finished ones stay, in the order they
  // were paid: 3 for the games task, then 1 for the online task.
  EXPECT_EQ(TaskManager::Instance()->GetAllDoneTasks(), (std::vector<int32_t>{3, 1}));
  EXPECT_FALSE(Visible(panel->countText));
  GameEvent::TriggerEvent(GameEventID::UserData);
  Frames(2);
  EXPECT_FALSE(Visible(panel->countText)) << "only a new finished task brings it back";

  data().SetTaskProgress(TaskType::解锁等级, 1);
  // The record was written by hand, so the manager is asked to judge it. The badge starts again at
  // 1, not 3, as the two earlier tasks stopped being new when the detail page opened.
  TaskManager::Instance()->CheckTask(TaskType::解锁等级);  // pays "unlock 1"
  Frames(1);
  EXPECT_TRUE(Visible(panel->countText));
  EXPECT_EQ(TextOf(panel->countText1), "1");
}

}  // namespace
