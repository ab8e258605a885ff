// The desktop's stand-in pages drawn headless at three phone sizes from the shipped layouts and sprites
// (the pictures land in <build>/ui_shots/ for review): a rewarded video counting down and a share, each
// wholly on the screen and logging nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/config_manager.h"
#include "game/data/desktop_ad_network.h"
#include "game/data/platform_helper.h"
#include "game/ui/screens/screens_setup.h"
#include "game/ui/screens/ui_stand_ins.h"
#include "game/ui/ui_page.h"
#include "tests/game/ui/game_ui_fixture.h"
#include "tests/game/ui/page_shot.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace stand_ins_drawn {

class StandInsDrawn : public sftest::PageShotTest {
 protected:
  void SetUp() override {
    PageShotTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [](const std::string& path) { return sftest::ReadText(sftest::AssetRoot() / path); });
    game::RegisterScreenComponents();
    ASSERT_TRUE(sftest::LoadEmptyScene(*app_, "StandIns"));
  }
  sftest::LogCapture logs_;
};

// Hands the loaded ad to the test.
struct Catch : AdLoadListener {
  std::shared_ptr<VideoAd> ad;
  void OnError(int, const std::string&) override {}
  void OnLoaded(std::shared_ptr<VideoAd> loaded) override { ad = std::move(loaded); }
};

// (Each page in a test of its own: with no camera in the scene nothing clears the screen between shots.)
TEST_P(StandInsDrawn, ARewardedVideoCountingDownFitsTheScreen) {
  auto network = std::make_shared<DesktopAdNetwork>(std::make_shared<AdStandInPresenter>());
  network->Init({});
  network->SetLoadDelay(0);
  auto loaded = std::make_shared<Catch>();
  network->CreateAdLoader()->LoadRewardVideoAd({"slot"}, loaded, true);
  for (int i = 0; i < 10 && !loaded->ad; ++i)
    app_->RunFrame();
  ASSERT_TRUE(loaded->ad);
  loaded->ad->Show();
  app_->RunFrames(45);  // a second and a half in
  auto* page = Common::UIPage::Instance()->getView<UIAdStandIn>(false);
  ASSERT_TRUE(page && page->view && page->view->activeSelf());
  EXPECT_EQ(page->countdown->text(), "4");
  Shoot("UIAdStandIn");
  ExpectOnScreen(page->view.get(), {"Panel", "Panel/Title", "Panel/Body", "Panel/Countdown", "BackBtn"});
  page->OnClickClose();
  app_->RunFrames(2);
  EXPECT_FALSE(page->view->activeSelf()) << "closed, the page goes";
  EXPECT_EQ(sftest::LoggedErrors(logs_), "");
}

TEST_P(StandInsDrawn, AShareFitsTheScreen) {
  auto* share = Common::UIPage::Instance()->Open<UIShareStandIn>(
      std::any(std::string("我在《Serpent Forge》里解锁到了第 12 级，快来和我比一比！")));
  ASSERT_TRUE(share);
  Shoot("UIShareStandIn");
  ExpectOnScreen(share->view.get(), {"Panel", "Panel/Title", "Panel/Quote", "Panel/OkBtn", "BackBtn"});
  EXPECT_EQ(sftest::LoggedErrors(logs_), "");
}

INSTANTIATE_TEST_SUITE_P(Phones, StandInsDrawn, ::testing::ValuesIn(sftest::kPhoneSizes),
                         sftest::PhoneSizeName);

}  // namespace stand_ins_drawn
