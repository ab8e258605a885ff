// The store and the bag drawn headless at three phone sizes (pictures in <build>/ui_shots/ for review):
// everything the player reads or taps lies on the screen, inside the window, and nothing logs an error.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/asset.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "game/content/assets_manager.h"
#include "game/ui/screens/ui_goods.h"
#include "game/ui/screens/ui_store.h"
#include "tests/game/ui/screens/store/store_fixture.h"

namespace storetest {
namespace {

using namespace engine;

struct Size {
  int w, h;
};

class StoreShots : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(sftest::BuildRoot() / "generated/BundleRes/Sprites/panel_bg.png"))
      GTEST_SKIP() << "the UI sprites are not built (target generated_ui)";
    app_ = std::make_unique<App>(AppOptions{.fixedDelta = 1.0 / 30});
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
    Common::InstallGameUI(*app_, render_.get(), {sftest::AssetRoot(), sftest::BuildRoot() / "generated"});
    game::RegisterScreenComponents();
    app_->scenes().SetSceneSource(
        [](const std::string&) { return std::optional<std::string>(R"({"objects": []})"); });
    app_->scenes().LoadSceneNow("Shots");
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [](const std::string& path) { return ReadFile(sftest::AssetRoot() / path); });
  }
  void TearDown() override {
    if (UISystem::Exists()) UISystem::Ins().Detach();
    render_.reset();
    app_.reset();
    Common::ConfigManager::Dispose();
    Common::LanguageManager::Dispose();
  }
  void Shoot(const std::string& page) {
    std::filesystem::create_directories(sftest::BuildRoot() / "ui_shots");
    app_->RunFrame();
    render_->RequestScreenshot(
        sftest::BuildRoot() / "ui_shots" /
        (page + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png"));
    app_->RunFrame();
  }
  void ExpectOnScreen(GameObject* view, std::initializer_list<const char*> paths) {
    UISystem::Ins().Layout();
    Rect screen(0, 0, float(GetParam().w), float(GetParam().h));
    Rect window = view->transform().Find("Panel")->gameObject()->GetComponent<RectTransform>()->pixelRect();
    for (const char* path : paths) {
      Transform* t = view->transform().Find(path);
      ASSERT_NE(t, nullptr) << path;
      Rect r = t->gameObject()->GetComponent<RectTransform>()->pixelRect();
      EXPECT_GE(r.xMin(), screen.xMin() - 0.5f) << path;
      EXPECT_LE(r.xMax(), screen.xMax() + 0.5f) << path;
      EXPECT_GE(r.yMin(), screen.yMin() - 0.5f) << path;
      EXPECT_LE(r.yMax(), screen.yMax() + 0.5f) << path;
      if (std::string(path).rfind("Panel/", 0) == 0) {
        EXPECT_GE(r.xMin(), window.xMin() - 0.5f) << path;
        EXPECT_LE(r.xMax(), window.xMax() + 0.5f) << path;
      }
    }
  }

  std::unique_ptr<App> app_;
  std::unique_ptr<RenderSystem> render_;
};

TEST_P(StoreShots, TheStoreWithASelectionAndTheBagFitTheScreen) {
  sftest::LogCapture log;
  UserData::Instance().AddGoods(10001, 2);
  UserData::Instance().AddGoods(10000, 0);
  UIStore* store = Common::UIPage::Instance()->Open<UIStore>();
  ASSERT_TRUE(store && store->view);
  Shoot("UIStore_unselected");
  store->items[1]->OnClickItem();
  Shoot("UIStore");
  ExpectOnScreen(store->view.get(),
                 {"BackBtn", "Panel/Title", "Panel/Scroll View", "Panel/DetailPanel",
                  "Panel/DetailPanel/shopBtn", "Panel/DetailPanel/Btn-", "Panel/DetailPanel/Btn+",
                  "Panel/DetailPanel/moneyText/moneyType", "Panel/DetailPanel/nameText/desText"});
  store->items[0]->OnClickItem();
  UserData::Instance().UseGold(UserData::Instance().GetGold());
  store->items[0]->OnClickItem();
  Shoot("UIStore_short");

  UIGoods* bag = Common::UIPage::Instance()->Open<UIGoods>();
  ASSERT_TRUE(bag && bag->view);
  Shoot("UIGoods_unselected");
  bag->items[0]->OnClickItem();
  Shoot("UIGoods");
  ExpectOnScreen(bag->view.get(), {"BackBtn", "Panel/Title", "Panel/Scroll View", "Panel/DetailPanel",
                                   "Panel/DetailPanel/desText"});
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().back().text);
}

INSTANTIATE_TEST_SUITE_P(Phones, StoreShots,
                         ::testing::Values(Size{720, 1280}, Size{1080, 1920}, Size{1080, 2400}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                           return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

// The game's way: layouts, sprites and tables from the packed bundles next to the executable.
TEST(StorePagesFromBundles, OpenWithEveryRowTheirPicturesAndNoError) {
  std::filesystem::path content = sftest::BuildRoot() / "app";
  if (!std::filesystem::exists(content / "Bundle" / "resMap.txt")) GTEST_SKIP() << "content not built";
  sftest::LogCapture log;
  {
    engine::App app(engine::AppOptions{.fixedDelta = 1.0 / 30, .contentDir = content});
    engine::DeviceSettings s;
    s.backend = engine::DeviceBackend::Null;
    engine::RenderSystem render(engine::CreateRenderDevice(s));
    render.AttachTo(app);
    Common::InstallGameUI(app, &render);
    game::RegisterScreenComponents();
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [](const std::string& path) -> std::optional<std::string> {
          auto text = Common::AssetsManager::Load<engine::TextAsset>(path);
          if (!text) return std::nullopt;
          return std::string(text->text());
        });
    app.scenes().SetSceneSource(
        [](const std::string&) { return std::optional<std::string>(R"({"objects": []})"); });
    app.scenes().LoadSceneNow("Bundles");
    UIStore* store = Common::UIPage::Instance()->Open<UIStore>();
    ASSERT_TRUE(store && store->view);
    EXPECT_EQ(store->items.size(), 13u);
    for (auto& item : store->items)
      EXPECT_TRUE(item->icon->sprite()) << item->config->ID();
    UIGoods* bag = Common::UIPage::Instance()->Open<UIGoods>();
    ASSERT_TRUE(bag && bag->view);
    EXPECT_EQ(bag->items.size(), 1u);  // a new player's energy items
    app.RunFrame();
    engine::UISystem::Ins().Detach();
  }
  Common::ConfigManager::Dispose();
  Common::LanguageManager::Dispose();
  for (auto& line : log.Lines())
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace storetest
