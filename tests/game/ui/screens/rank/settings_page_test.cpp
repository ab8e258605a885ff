// The settings page from its shipped layout: sliders at the saved values, changes saved and heard at once,
// game time stopped while it is shown and running again however it goes away.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/time.h"
#include "engine/audio/audio_device.h"
#include "engine/platform/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/core/language_manager.h"
#include "game/core/timer.h"
#include "game/data/user_data.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_resources_glue.h"
#include "tests/game/ui/screens/shipped_page_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Common;

class SettingPageTest : public sftest::ShippedPageTest {
 protected:
  void SetUp() override {
    GameUiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetUpPage(UISetting::kLayoutPath));
  }
  UISetting* Open() { return OpenPage<UISetting>(); }
  // A tap at fraction t along a slider's track.
  void TapSlider(engine::Slider* slider, float t) {
    engine::UISystem::Ins().Layout();
    engine::Rect r = slider->handleRect.get()->parentRect()->pixelRect();
    Tap({r.x + t * r.width, r.y + r.height / 2});
  }
};

TEST_F(SettingPageTest, AFreshSaveShowsBothSlidersAtHalfAndSetsTheVolume) {
  engine::AudioDevice::Ins().SetMasterVolume(1);
  UISetting* page = Open();
  ASSERT_TRUE(page->opera && page->sound && page->closeBtn);
  EXPECT_FLOAT_EQ(page->opera->value(), 0.5f);
  EXPECT_FLOAT_EQ(page->sound->value(), 0.5f);
  EXPECT_FLOAT_EQ(engine::AudioDevice::Ins().masterVolume(), 0.5f);
  EXPECT_EQ(UserData::Instance().data().dataSetting.OperaValue, 50);
  EXPECT_EQ(UserData::Instance().data().dataSetting.SoundValue, 50);
  EXPECT_TRUE(page->view->activeInHierarchy());
}

TEST_F(SettingPageTest, GameTimeStandsStillUntilTheBackButtonClosesThePage) {
  bool fired = false;
  Timer::Delay([&] { fired = true; }, 0.15f);
  UISetting* page = Open();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  float before = engine::Time::time();
  for (int i = 0; i < 5; ++i)
    app_->RunFrame();
  EXPECT_FALSE(fired) << "a delayed action ran while the settings were open";
  EXPECT_EQ(engine::Time::time(), before);

  Tap(CentreOf(page->closeBtn->gameObject()));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(page->view->activeSelf());
  EXPECT_EQ(sounds, std::vector<std::string>{ButtonExt::kClickSound});
  app_->RunFrame();
  app_->RunFrame();
  EXPECT_TRUE(fired);
  // The game-club button hides while the page shows and comes back after (the first open closes first).
  ASSERT_GE(clubButton.size(), 2u);
  EXPECT_EQ(clubButton.back(), true);
  EXPECT_EQ(clubButton[clubButton.size() - 2], false);
}

TEST_F(SettingPageTest, ThePauseEndsHoweverThePageGoesAway) {
  // Another page of the same layer takes its place.
  Open();
  UIPage::Instance()->HideViewByLayer(LayerType::Top);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  // The scene changes under the open page: the page is disposed without a Close.
  Open();
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  app_->scenes().LoadSceneNow("Next");
  app_->RunFrame();
  EXPECT_EQ(UIPage::viewCount(), 0u);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(SettingPageTest, ClosingItWhileHiddenLeavesSomeoneElsesPauseAlone) {
  UISetting* page = Open();
  page->Close();
  engine::Time::SetTimeScale(0);  // another page's pause
  UIPage::Instance()->HideViewByLayer(LayerType::Top);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(SettingPageTest, MovingTheSlidersSavesWholePercentAndSetsTheVolumeAtOnce) {
  UISetting* page = Open();
  page->sound->SetValue(0.355f);
  EXPECT_EQ(UserData::Instance().data().dataSetting.SoundValue, 35);
  EXPECT_FLOAT_EQ(engine::AudioDevice::Ins().masterVolume(), 0.355f);
  EXPECT_TRUE(UserData::Instance().isChange());

  // A drag on the steering slider, three quarters along: movement reads it on its next turn.
  TapSlider(page->opera.get(), 0.75f);
  EXPECT_NEAR(page->opera->value(), 0.75f, 0.01f);
  EXPECT_EQ(UserData::Instance().data().dataSetting.OperaValue, int(page->opera->value() * 100));
  EXPECT_NEAR(UserData::Instance().GetOpera(), 0.75f, 0.011f);

  // The next load of the page (a new scene builds it again) shows what was saved.
  app_->scenes().LoadSceneNow("Next");
  app_->RunFrame();
  UISetting* again = Open();
  EXPECT_FLOAT_EQ(again->sound->value(), 0.35f);
  EXPECT_FLOAT_EQ(engine::AudioDevice::Ins().masterVolume(), 0.35f);
  EXPECT_FLOAT_EQ(again->opera->value(), UserData::Instance().GetOpera());
}

// The language row: the language on is the highlighted one; a tap on the other switches every page at
// once and keeps the choice in the setting "LanguageConfig".
TEST_F(SettingPageTest, TheLanguageRowSwitchesTheLanguageAndKeepsIt) {
  ConfigManager::Dispose();
  ConfigManager::Instance().SetTextSource(
      [](const std::string& path) { return sftest::ReadText(sftest::AssetRoot() / path); });
  engine::Settings::Current().DeleteKey(LanguageManager::conf_Name);
  LanguageManager::Dispose();
  UISetting* page = Open();
  ASSERT_TRUE(page->chineseBtn && page->englishBtn && page->controlsBtn);
  auto title = [&] {
    return page->view->transform().Find("Panel/Title/Text")->gameObject()->GetComponent<engine::Text>();
  };
  auto tabSprite = [](engine::Button* b) { return b->gameObject()->GetComponent<engine::Image>()->sprite(); };
  EXPECT_EQ(title()->text(), "设置");
  EXPECT_EQ(tabSprite(page->chineseBtn.get()), LoadUISprite(UISetting::kSelectedTab));
  Tap(CentreOf(page->englishBtn->gameObject()));
  EXPECT_EQ(LanguageManager::Instance().GetLanguage(), LanguageType::EN);
  EXPECT_EQ(engine::Settings::Current().GetInt(LanguageManager::conf_Name, -1), int(LanguageType::EN));
  EXPECT_EQ(title()->text(), "Settings");
  EXPECT_EQ(tabSprite(page->englishBtn.get()), LoadUISprite(UISetting::kSelectedTab));
  EXPECT_EQ(tabSprite(page->chineseBtn.get()), LoadUISprite(UISetting::kUnselectedTab));
  Tap(CentreOf(page->chineseBtn->gameObject()));
  EXPECT_EQ(title()->text(), "设置");
  EXPECT_EQ(engine::Settings::Current().GetInt(LanguageManager::conf_Name, -1), int(LanguageType::CN));
  ConfigManager::Dispose();
}

TEST_F(SettingPageTest, TheLeftHandedSwitchIsSavedAndShownAgain) {
  UISetting* page = Open();
  ASSERT_TRUE(page->hand);
  EXPECT_FALSE(page->hand->isOn());
  engine::UISystem::Ins().Layout();
  Tap(page->hand->gameObject()->GetComponent<engine::RectTransform>()->pixelRect().center());
  EXPECT_TRUE(page->hand->isOn());
  EXPECT_TRUE(UserData::Instance().GetLeftHanded());
  EXPECT_TRUE(UserData::Instance().isChange());

  app_->scenes().LoadSceneNow("Next");
  app_->RunFrame();
  EXPECT_TRUE(Open()->hand->isOn());
}

TEST_F(SettingPageTest, TheRowsStackInsideThePanelWithTheCloseButtonOnItsCorner) {
  UISetting* page = Open();
  engine::UISystem::Ins().Layout();
  auto rectOf = [&](const char* path) {
    return page->view->transform()
        .Find(path)
        ->gameObject()
        ->GetComponent<engine::RectTransform>()
        ->pixelRect();
  };
  engine::Rect panel = rectOf("Panel");
  float above = panel.yMax();
  for (const char* row :
       {"Panel/OperaRow", "Panel/SoundRow", "Panel/HandRow", "Panel/LanguageRow", "Panel/ControlsRow"}) {
    engine::Rect r = rectOf(row);
    EXPECT_LE(r.yMax(), above + 0.5f) << row << " overlaps the one above";
    EXPECT_GE(r.yMin(), panel.yMin()) << row << " leaves the panel";
    above = r.yMin();
  }
  engine::Rect back = rectOf("BackBtn");
  EXPECT_NEAR(back.center().x, panel.xMax() - 30, 2);
  EXPECT_NEAR(back.center().y, panel.yMax() - 30, 2);
}

}  // namespace
