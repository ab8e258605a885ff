// The settings and leaderboard pages drawn headless at three phone sizes from the shipped layouts and
// sprites (the pictures land in <build>/ui_shots/ for review): nothing missing, everything on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/language_manager.h"
#include "game/data/user_data.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_setup.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Common;
using namespace engine;

struct Size {
  int w, h;
};

class RankFamilyDrawn : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(sftest::BuildRoot() / "generated/BundleRes/Sprites/panel_bg.png"))
      GTEST_SKIP() << "the UI sprites are not built (target generated_ui)";
    app_ = std::make_unique<App>(AppOptions{.fixedDelta = 1.0 / 30, .contentDir = sftest::AssetRoot()});
    DeviceSettings s;
    s.backend = DeviceBackend::Headless;
    s.width = GetParam().w;
    s.height = GetParam().h;
    auto device = CreateRenderDevice(s);
    if (!device) {
      s.backend = DeviceBackend::Null;
      device = CreateRenderDevice(s);
    }
    render_ = std::make_unique<RenderSystem>(std::move(device));
    render_->AttachTo(*app_);
    InstallGameUI(*app_, render_.get(), {sftest::AssetRoot(), sftest::BuildRoot() / "generated"});
    app_->scenes().SetSceneSource(
        [](const std::string&) { return std::optional<std::string>(R"({"objects": []})"); });
    ASSERT_TRUE(app_->scenes().LoadSceneNow("Pages"));
    UserData::Instance();
    app_->RunFrame();
  }
  void TearDown() override {
    if (UISystem::Exists()) UISystem::Ins().Detach();
    render_.reset();
    app_.reset();
    LanguageManager::Dispose();
  }
  std::filesystem::path Shot(const std::string& page) {
    std::filesystem::create_directories(sftest::BuildRoot() / "ui_shots");
    return sftest::BuildRoot() / "ui_shots" /
           (page + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png");
  }
  void Draw(const std::filesystem::path& picture) {
    app_->RunFrame();
    render_->RequestScreenshot(picture);
    app_->RunFrame();
  }
  // Every named element lies inside the screen.
  void ExpectOnScreen(UIBase* page, const std::vector<const char*>& paths) {
    UISystem::Ins().Layout();
    Rect screen(0, 0, float(GetParam().w), float(GetParam().h));
    for (const char* path : paths) {
      Transform* t = page->view->transform().Find(path);
      ASSERT_NE(t, nullptr) << path;
      Rect r = t->gameObject()->GetComponent<RectTransform>()->pixelRect();
      EXPECT_GE(r.xMin(), screen.xMin() - 0.5f) << path;
      EXPECT_LE(r.xMax(), screen.xMax() + 0.5f) << path;
      EXPECT_GE(r.yMin(), screen.yMin() - 0.5f) << path;
      EXPECT_LE(r.yMax(), screen.yMax() + 0.5f) << path;
    }
  }

  std::unique_ptr<App> app_;
  std::unique_ptr<RenderSystem> render_;
};

TEST_P(RankFamilyDrawn, SettingsWithEverySpriteAndOnScreen) {
  sftest::LogCapture logs;
  UISetting* page = UIPage::Instance()->Open<UISetting>();
  ASSERT_NE(page, nullptr);
  page->sound->SetValue(0.8f);
  Draw(Shot("UISetting"));
  EXPECT_EQ(logs.Count(LogLevel::Error), 0) << (logs.Lines().empty() ? "" : logs.Lines().front().text);
  ExpectOnScreen(page, {"Panel", "Panel/Title", "BackBtn", "Panel/opera", "Panel/sound"});
}

TEST_P(RankFamilyDrawn, LeaderboardWithEverySpriteAndOnScreen) {
  sftest::LogCapture logs;
  UIRank* page = UIPage::Instance()->Open<UIRank>();
  ASSERT_NE(page, nullptr);
  // What the player sees today: the own score and the loading panel.
  Draw(Shot("UIRank_loading"));
  ExpectOnScreen(page,
                 {"Panel", "Panel/Title", "BackBtn", "Panel/Self", "Panel/Scroll View", "Panel/Bottom"});
  // And with a ranking (made-up players) on the gold tab.
  page->OnClickGoldBtn();
  RankDataRes ranking;
  const char* names[] = {"Ann", "小蛇王", "Bo", "Cy", "贪吃的蛇", "Dee", "Eli", "Fay", "Gus"};
  for (int i = 0; i < 9; ++i)
    ranking.data.push_back({i, names[i], "", 0, 98760ull - 9137ull * uint64_t(i), 0, ScoreType::gold});
  ASSERT_TRUE(page->ShowRankData(ranking));
  Draw(Shot("UIRank_list"));
  EXPECT_EQ(logs.Count(LogLevel::Error), 0) << (logs.Lines().empty() ? "" : logs.Lines().front().text);
  // The pool is no bigger than the window.
  EXPECT_LE(int(page->uiRankScrollView->itemList.size()), page->uiRankScrollView->itemCount);
}

INSTANTIATE_TEST_SUITE_P(Phones, RankFamilyDrawn,
                         ::testing::Values(Size{720, 1280}, Size{1080, 1920}, Size{1080, 2400}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                           return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

}  // namespace

namespace {

// The game's way: both layouts and every sprite they name from the packed bundles next to the executable.
TEST(RankFamilyFromBundles, BothPagesOpenWithEverySpriteFound) {
  std::filesystem::path content = sftest::BuildRoot() / "app";
  if (!std::filesystem::exists(content / "Bundle" / "resMap.txt")) GTEST_SKIP() << "content not built";
  sftest::LogCapture logs;
  {
    App app(AppOptions{.fixedDelta = 1.0 / 30, .contentDir = content});
    DeviceSettings s;
    s.backend = DeviceBackend::Null;
    RenderSystem render(CreateRenderDevice(s));
    render.AttachTo(app);
    InstallGameUI(app, &render);
    app.scenes().SetSceneSource(
        [](const std::string&) { return std::optional<std::string>(R"({"objects": []})"); });
    ASSERT_TRUE(app.scenes().LoadSceneNow("Pages"));
    UserData::Instance();
    app.RunFrame();
    UISetting* settings = UIPage::Instance()->Open<UISetting>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->opera && settings->sound);
    UIRank* rank = UIPage::Instance()->Open<UIRank>();
    ASSERT_NE(rank, nullptr);
    ASSERT_TRUE(rank->selfIcon && rank->selfIcon->sprite());
    app.RunFrame();
    UISystem::Ins().Detach();
  }
  LanguageManager::Dispose();
  for (auto& line : logs.Lines())
    EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
