// PlatformHelper: the storage, start-up, the advertising date gate and the rewarded and full-screen ads
// end to end on the desktop ad network; the host channel stand-in.
#include "game/data/platform_helper.h"

#include <gtest/gtest.h>

#include "engine/app/time.h"
#include "game/data/android_utils.h"
#include "game/data/desktop_ad_network.h"
#include "game/data/user_data.h"
#include "tests/game/data/data_fixture.h"

namespace {

using Common::GameEventID;
using datatest::EventLog;

// The accessors reach from the helper to its ad network and on to the presenter. The reference
// casts throw std::bad_cast if another implementation is in place. The first platform() call
// creates the helper, which checks the date and starts the ads, so a test must set its date and
// settings before any of these accessors is used.
class PlatformHelperTest : public datatest::DataTest {
 protected:
  PlatformHelper& platform() { return *PlatformHelper::Instance(); }
  DesktopAdNetwork& network() { return dynamic_cast<DesktopAdNetwork&>(platform().adNetwork()); }
  HeadlessAdPresenter& presenter() { return dynamic_cast<HeadlessAdPresenter&>(network().presenter()); }
  // Start-up on the ad start date, with ads that load in 0.5 s and play for 1 s.
  void ReadyAds() {
    network().SetCountdown(1.0f);
    // RunUntil gives up after 200 frames, which is 20 s at 0.1 s a frame.
    ASSERT_TRUE(RunUntil([&] { return platform().hasRewardAd() && platform().hasFullScreenAd(); }));
  }
};

TEST_F(PlatformHelperTest, StoresTheDocumentTextUnderUserData) {
  std::vector<std::pair<bool, std::string>> answers;
  auto record = [&](bool ok, const std::string& text) { answers.emplace_back(ok, text); };
  // Reading before anything is stored still succeeds, with an empty text.
  platform().GetUserData(record);
  platform().SetUserData(R"({"x":1})", record);
  platform().GetUserData(record);
  // No frame has run, so all three answers came during the calls themselves.
  EXPECT_EQ(answers,
            (std::vector<std::pair<bool, std::string>>{{true, ""}, {true, "ok"}, {true, R"({"x":1})"}}));
  EXPECT_EQ(engine::Settings::Current().GetString("UserData"), R"({"x":1})");
  EXPECT_TRUE(log.Contains("UserData:{\"x\":1}"));
}

TEST_F(PlatformHelperTest, BeforeTheAdStartDateNothingIsSetUpAndShowingOnlyTriesAgain) {
  // This has to come before platform(), whose first use checks the date.
  StandOn(2025, 9, 5);
  PlatformHelper& p = platform();
  Frames(20);
  p.ShowReward();
  p.ShowFullAd();
  Frames(20);
  EXPECT_FALSE(p.adInit());
  EXPECT_FALSE(network().initialised());
  EXPECT_EQ(network().startCount(), 0);
  EXPECT_EQ(presenter().openCount(), 0);
  EXPECT_TRUE(tips.empty()) << "nothing visible";
  // The date is compared as one number, year, month and day in a row: 5 September 2025 becomes
  // 20250905.
  EXPECT_TRUE(log.Contains("CurrTime=20250905"));

  StandOn(2025, 9, 6);
  p.ShowReward();  // not set up yet: this starts the set-up and shows nothing
  // The start is counted at once, but adInit turns true only when the callback arrives in the next
  // frame.
  EXPECT_EQ(network().startCount(), 1);
  Frames(1);
  EXPECT_TRUE(p.adInit());
  EXPECT_TRUE(log.Contains("ZRQM_Velto sdk初始化结束：success: True, message: "));
  EXPECT_EQ(presenter().openCount(), 0);
}

TEST_F(PlatformHelperTest, OnTheStartDateTheNetworkIsSetUpFromTheSettings) {
  // Stored before the helper exists, so the set-up picks it up. The app id and the full-screen
  // slot are not stored and fall back to their defaults.
  engine::Settings::Current().SetString(PlatformHelper::kRewardSlotKey, "slot-from-settings");
  PlatformHelper& p = platform();
  EXPECT_FALSE(p.adInit()) << "until the start callback comes";
  Frames(1);
  EXPECT_TRUE(p.adInit());
  const AdConfig& config = network().config();
  EXPECT_EQ(config.appId, PlatformHelper::kDefaultAppId);
  EXPECT_EQ(config.appName, PlatformHelper::kDefaultDisplayName);
  EXPECT_TRUE(config.useMediation);
  EXPECT_FALSE(config.debug);
  EXPECT_FALSE(config.privacy.limitPersonalAds);
  EXPECT_EQ(p.Code_ID(), "slot-from-settings");
  EXPECT_EQ(p.FullCode_ID(), PlatformHelper::kDefaultFullScreenSlot);
  // A successful start requests one ad of each kind without being asked.
  EXPECT_EQ(network().loadRequests(AdKind::RewardedVideo), 1);
  EXPECT_EQ(network().loadRequests(AdKind::FullScreenVideo), 1);

  // The clock stands on 20250906, one day before this start date, so the second Init must not
  // start the network again.
  engine::Settings::Current().SetInt(PlatformHelper::kStartDateKey, 20250907);
  p.Init();
  EXPECT_EQ(network().startCount(), 1) << "a later start date in the settings holds ads back";
}

TEST_F(PlatformHelperTest, AWatchedRewardedAdPaysOneHundredMoneyAndTheNextAdIsRequested) {
  EventLog events{GameEventID::UserData};
  UserData& data = UserData::Instance();
  ReadyAds();
  EXPECT_TRUE(log.Contains("广告加载 成功"));
  // Counted after the ads are ready, so events from start-up do not mix with the one the reward
  // causes.
  const int eventsBefore = events.Count(GameEventID::UserData);

  engine::Time::SetTimeScale(0);  // ads run on real frames, so a paused game does not hold them up
  platform().ShowReward();
  ASSERT_NE(presenter().current(), nullptr);
  // The ad plays for 1 s, about ten frames, so 40 leave ample room. A new player has 1000 money,
  // and the reward makes it 1100.
  ASSERT_TRUE(RunUntil([&] { return data.GetMoney() == 1100; }, 40));
  EXPECT_EQ(presenter().current(), nullptr) << "the headless page closed itself";
  EXPECT_TRUE(log.Contains("视频播放完毕:True"));
  EXPECT_TRUE(log.Contains("RewardedVideoAd:获得奖励"));
  EXPECT_EQ(tips, std::vector<std::string>{"获得 100 购买卷"});
  Frames(2);
  EXPECT_EQ(events.Count(GameEventID::UserData), eventsBefore + 1);
  // One request came from the start and one followed the ad just shown.
  EXPECT_EQ(network().loadRequests(AdKind::RewardedVideo), 2);
  EXPECT_TRUE(RunUntil([&] { return platform().hasRewardAd(); }));
  // Loading the next ad pays nothing, so the reward was given once.
  EXPECT_EQ(data.GetMoney(), 1100u);
}

TEST_F(PlatformHelperTest, ARewardedAdClosedEarlyPaysNothingButTheNextAdIsStillRequested) {
  UserData& data = UserData::Instance();
  ReadyAds();
  platform().ShowReward();
  // Three frames are 0.3 s of a 1 s ad, so time is left when the page is closed.
  Frames(3);
  ASSERT_NE(presenter().current(), nullptr);
  EXPECT_GT(presenter().current()->secondsLeft(), 0.0f);
  presenter().current()->Close();
  Frames(3);
  EXPECT_TRUE(log.Contains("视频播放完毕:False"));
  EXPECT_FALSE(log.Contains("RewardedVideoAd:获得奖励"));
  EXPECT_EQ(data.GetMoney(), 1000u);
  EXPECT_TRUE(tips.empty());
  // The next request depends on the ad closing, not on a reward being earned.
  EXPECT_EQ(network().loadRequests(AdKind::RewardedVideo), 2);
  EXPECT_TRUE(RunUntil([&] { return platform().hasRewardAd(); }));
}

TEST_F(PlatformHelperTest, AFailedRewardedLoadIsNotRetriedWhileFullScreenLoadsAre) {
  // The network has been told to start, but its callback comes only in the next frame. The switch
  // is therefore set before the first load is requested.
  network().SetFailLoads(true);
  // In these 3 s the rewarded load fails once and stays failed, while the full-screen one is
  // requested again and again.
  Frames(30);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "广告加载 Error:desktop ad network: no ad to fill"));
  EXPECT_EQ(network().loadRequests(AdKind::RewardedVideo), 1);
  EXPECT_GE(network().loadRequests(AdKind::FullScreenVideo), 3);

  platform().ShowReward();
  platform().ShowFullAd();
  // Asking for either kind with nothing loaded shows the player the same tip.
  EXPECT_EQ(tips, (std::vector<std::string>{"请先加载广告", "请先加载广告"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ZRQM_Velto 请先加载广告"));

  network().SetFailLoads(false);
  // The repeated full-screen requests recover by themselves once loads work. No new rewarded
  // request is made, so that ad is still missing.
  ASSERT_TRUE(RunUntil([&] { return platform().hasFullScreenAd(); }));
  EXPECT_FALSE(platform().hasRewardAd());
}

TEST_F(PlatformHelperTest, AFullScreenAdPaysNothingAndIsReplacedAfterItCloses) {
  UserData& data = UserData::Instance();
  ReadyAds();
  // Failed loads can repeat, so the test compares with this count and not with a fixed number.
  const int loads = network().loadRequests(AdKind::FullScreenVideo);
  platform().ShowFullAd();
  ASSERT_TRUE(RunUntil([&] { return presenter().current() == nullptr; }, 40));
  Frames(2);
  // The replacement is already requested, but a load takes 0.5 s, about five frames, so after two
  // frames no ad is held.
  EXPECT_FALSE(platform().hasFullScreenAd()) << "the shown ad was released";
  EXPECT_EQ(network().loadRequests(AdKind::FullScreenVideo), loads + 1);
  EXPECT_EQ(data.GetMoney(), 1000u);
  EXPECT_TRUE(RunUntil([&] { return platform().hasFullScreenAd(); }));
}

TEST_F(PlatformHelperTest, EachInitResetsTheProfileAndStartsTheAdsAgain) {
  PlatformHelper& p = platform();
  // A profile that differs from the default, so that the reset by Init can be seen.
  p.UserInfoCallback("Host", "http://a", "c1");
  EXPECT_EQ(p.userInfo().nickName, "Host");
  int continued = 0;
  p.Init([&] { ++continued; });
  // The callback has run before Init returns; no frame is needed.
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(p.userInfo().nickName, "Snake");
  EXPECT_EQ(p.userInfo().avatarUrl, "");
  EXPECT_EQ(p.userInfo().cloudID, std::nullopt);
  // The first start came from creating the helper, the second from this Init.
  EXPECT_EQ(network().startCount(), 2);
  Frames(1);
  EXPECT_TRUE(p.adInit());
}

TEST(AndroidUtilsTest, TheStandInLogsWhatCrossesAndHandsHostMessagesToTheListener) {
  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  sftest::LogCapture log;
  AndroidUtils& android = AndroidUtils::Instance();
  // There is no listener until SetAndroidMessageListen is called.
  EXPECT_EQ(android.listener(), nullptr);
  android.SendToAndroid("hello host");
  EXPECT_TRUE(log.Contains("hello host"));

  std::vector<std::string> received;
  android.SetAndroidMessageListen([&](const std::string& msg) { received.push_back(msg); });
  ASSERT_NE(android.listener(), nullptr);
  // The test plays the host here: the listener logs the message and passes it to the callback.
  android.listener()->OnAndroidMessage("from host");
  EXPECT_EQ(received, std::vector<std::string>{"from host"});
  EXPECT_TRUE(log.Contains("Android Message:from host"));
}

}  // namespace
