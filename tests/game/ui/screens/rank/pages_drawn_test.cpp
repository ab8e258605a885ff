// The settings and leaderboard pages drawn headless at three phone sizes from the shipped layouts and
// sprites (the pictures land in <build>/ui_shots/ for review): nothing missing, everything on the screen.
#include <gtest/gtest.h>

#include <string>

#include "game/data/user_data.h"
#include "game/ui/screens/screens_setup.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/ui_page.h"
#include "tests/game/ui/game_ui_fixture.h"
#include "tests/game/ui/page_shot.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Common;

class RankFamilyDrawn : public sftest::PageShotTest {
 protected:
  void SetUp() override {
    PageShotTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game::RegisterScreenComponents();
    ASSERT_TRUE(sftest::LoadEmptyScene(*app_, "Pages"));
    UserData::Instance();
    app_->RunFrame();
  }
  void Draw(const std::string& page) {
    app_->RunFrame();
    Shoot(page);
  }
};

TEST_P(RankFamilyDrawn, SettingsWithEverySpriteAndOnScreen) {
  sftest::LogCapture logs;
  UISetting* page = UIPage::Instance()->Open<UISetting>();
  ASSERT_NE(page, nullptr);
  page->sound->SetValue(0.8f);
  Draw("UISetting");
  EXPECT_EQ(sftest::LoggedErrors(logs), "");
  ExpectOnScreen(page->view.get(), {"Panel", "Panel/Title", "BackBtn", "Panel/OperaRow/opera",
                                    "Panel/SoundRow/sound", "Panel/HandRow/hand"});
}

TEST_P(RankFamilyDrawn, LeaderboardWithEverySpriteAndOnScreen) {
  sftest::LogCapture logs;
  UIRank* page = UIPage::Instance()->Open<UIRank>();
  ASSERT_NE(page, nullptr);
  // What the player sees today: the own score and the loading panel.
  Draw("UIRank_loading");
  ExpectOnScreen(page->view.get(),
                 {"Panel", "Panel/Title", "BackBtn", "Panel/Self", "Panel/Scroll View", "Panel/Bottom"});
  // And with a ranking (made-up players) on the gold tab.
  page->OnClickGoldBtn();
  RankDataRes ranking;
  const char* names[] = {"Ann", "小蛇王", "Bo", "Cy", "贪吃的蛇", "Dee", "Eli", "Fay", "Gus"};
  for (int i = 0; i < 9; ++i)
    ranking.data.push_back({i, names[i], "", 0, 98760ull - 9137ull * uint64_t(i), 0, ScoreType::gold});
  ASSERT_TRUE(page->ShowRankData(ranking));
  Draw("UIRank_list");
  EXPECT_EQ(sftest::LoggedErrors(logs), "");
  // The pool is no bigger than the window.
  EXPECT_LE(int(page->uiRankScrollView->itemList.size()), page->uiRankScrollView->itemCount);
}

TEST_P(RankFamilyDrawn, LeaderboardErrorLineWhereTheListWouldBe) {
  sftest::LogCapture logs;
  UIRank* page = UIPage::Instance()->Open<UIRank>();
  ASSERT_NE(page, nullptr);
  page->ShowRankError("无法连接排行榜");
  Draw("UIRank_error");
  EXPECT_EQ(sftest::LoggedErrors(logs), "");
  EXPECT_FALSE(page->loadingPanel->activeSelf());
  ExpectOnScreen(page->view.get(), std::vector<std::string>{"Panel/Error", "Panel/Bottom"});
}

INSTANTIATE_TEST_SUITE_P(Phones, RankFamilyDrawn, ::testing::ValuesIn(sftest::kPhoneSizes),
                         sftest::PhoneSizeName);

// The game's way: both layouts and every sprite they name from the packed bundles next to the executable.
TEST(RankFamilyFromBundles, BothPagesOpenWithEverySpriteFound) {
  if (!sftest::BundledApp::Built()) GTEST_SKIP() << "content not built";
  sftest::LogCapture logs;
  {
    sftest::BundledApp bundled;
    game::RegisterScreenComponents();
    ASSERT_TRUE(sftest::LoadEmptyScene(bundled.app(), "Pages"));
    UserData::Instance();
    bundled.app().RunFrame();
    UISetting* settings = UIPage::Instance()->Open<UISetting>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->opera && settings->sound);
    UIRank* rank = UIPage::Instance()->Open<UIRank>();
    ASSERT_NE(rank, nullptr);
    ASSERT_TRUE(rank->selfIcon && rank->selfIcon->sprite());
    bundled.app().RunFrame();
  }
  EXPECT_EQ(sftest::LoggedErrors(logs), "");
}

}  // namespace
