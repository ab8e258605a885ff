// The main menu and the task detail page drawn headless on the shipped layouts, sprites and tables at three
// screen shapes (the pictures land in <build>/ui_shots/ for review): nothing logged, everything on screen,
// and the menu's middle left open for the parading snake behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/data/local_date.h"
#include "game/data/task_manager.h"
#include "game/data/user_data.h"
#include "game/ui/screens/screens_setup.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_task_detail.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_setup.h"
#include "tests/game/ui/screens/menu/menu_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace menu_drawn {

using namespace engine;

struct Size {
  int w, h;
};

class MenuDrawn : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(sftest::BuildRoot() / "generated/BundleRes/Sprites/panel_bg.png"))
      GTEST_SKIP() << "the UI sprites are not built (target generated_ui)";
    app_ = std::make_unique<App>(AppOptions{.fixedDelta = 1.0 / 30, .contentDir = sftest::AssetRoot()});
    auto when = LocalDate::LocalTime(2025, 9, 6);
    LocalDate::SetSource([when] { return when; });
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [](const std::string& path) { return menutest::ReadFile(sftest::AssetRoot() / path); });
    Common::RegisterGameUIComponents();
    game::RegisterScreenComponents();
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
    app_->scenes().SetSceneSource(
        [](const std::string&) { return std::optional<std::string>(R"({"objects": []})"); });
    ASSERT_TRUE(app_->scenes().LoadSceneNow("Menu"));
  }
  void TearDown() override {
    if (UISystem::Exists()) UISystem::Ins().Detach();
    render_.reset();
    app_.reset();
    Common::LanguageManager::Dispose();
    Common::ConfigManager::Dispose();
  }
  void Shoot(const std::string& page) {
    std::filesystem::create_directories(sftest::BuildRoot() / "ui_shots");
    render_->RequestScreenshot(
        sftest::BuildRoot() / "ui_shots" /
        (page + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png"));
    app_->RunFrame();
  }
  Rect Screen() const { return Rect(0, 0, float(GetParam().w), float(GetParam().h)); }
  static Rect PixelRect(GameObject* o) { return o->GetComponent<RectTransform>()->pixelRect(); }
  void ExpectOnScreen(GameObject* o, const std::string& what) {
    Rect r = PixelRect(o), screen = Screen();
    EXPECT_GE(r.xMin(), screen.xMin() - 0.5f) << what;
    EXPECT_LE(r.xMax(), screen.xMax() + 0.5f) << what;
    EXPECT_GE(r.yMin(), screen.yMin() - 0.5f) << what;
    EXPECT_LE(r.yMax(), screen.yMax() + 0.5f) << what;
  }

  sftest::LogCapture logs_;
  std::unique_ptr<App> app_;
  std::unique_ptr<RenderSystem> render_;
};

TEST_P(MenuDrawn, TheMenuFitsTheScreenAndLeavesItsMiddleOpen) {
  UserData::Instance().AddUnlockLevel(12);
  UIMain* menu = Common::UIPage::Instance()->Open<UIMain>();
  ASSERT_NE(menu, nullptr);
  app_->RunFrames(3);
  Shoot("UIMain");
  EXPECT_EQ(menutest::Errors(logs_), "");
  UISystem::Ins().Layout();
  Transform& root = menu->view->transform();
  for (int i = 0; i < root.childCount(); ++i)
    if (GameObject* o = root.GetChild(i)->gameObject(); o->activeSelf()) ExpectOnScreen(o, o->name());

  // Between the top bar and the task panel nothing is drawn: the snake parades there. (Pixel y grows
  // upwards.)
  float open0 = PixelRect(root.Find("Task")->gameObject()).yMax();
  float open1 = PixelRect(root.Find("Top")->gameObject()).yMin();
  EXPECT_GT(open1 - open0, 0.4f * float(GetParam().h)) << "the open middle is most of the screen";
  Rect middle = Rect::MinMaxRect(0, open0 + 40, float(GetParam().w), open1);  // the title ribbon pokes up
  for (Graphic* g : menu->view->GetComponentsInChildren<Graphic>()) {
    Rect r = g->rectTransform()->pixelRect();
    bool overlaps = r.xMin() < middle.xMax() && r.xMax() > middle.xMin() && r.yMin() < middle.yMax() &&
                    r.yMax() > middle.yMin();
    EXPECT_FALSE(overlaps) << g->gameObject()->name() << " covers the middle";
  }
}

TEST_P(MenuDrawn, TheTaskDetailListsInProgressAndFinishedTasksInsideItsPanel) {
  UserData::Instance();
  TaskManager* tasks = TaskManager::Instance();
  app_->RunFrames(3);  // the first daily check pays today's login
  tasks->SetGameCount(Common::EventData(Common::GameEventID::GameOver));
  tasks->SetGameTime(7);
  UITaskDetail* page = Common::UIPage::Instance()->Open<UITaskDetail>();
  ASSERT_NE(page, nullptr);
  app_->RunFrames(2);
  Shoot("UITaskDetail");
  EXPECT_EQ(menutest::Errors(logs_), "");
  UISystem::Ins().Layout();
  ExpectOnScreen(page->view->transform().Find("Panel")->gameObject(), "Panel");
  ExpectOnScreen(page->closeBtn->gameObject(), "BackBtn");
  Rect list = PixelRect(page->view->transform().Find("Panel/Scroll View/Viewport")->gameObject());
  int shown = 0;
  for (TaskDetailItem* item : page->items) {
    if (!item->isActive()) continue;
    ++shown;
    Rect r = PixelRect(item->gameObject());
    EXPECT_GE(r.xMin(), list.xMin());
    EXPECT_LE(r.xMax(), list.xMax());
    // Every reward shown lies inside its entry.
    for (Text* slot : item->gameObject()->GetComponentsInChildren<Text>()) {
      Rect s = slot->rectTransform()->pixelRect();
      EXPECT_TRUE(s.xMin() >= r.xMin() - 0.5f && s.xMax() <= r.xMax() + 0.5f && s.yMin() >= r.yMin() - 0.5f &&
                  s.yMax() <= r.yMax() + 0.5f)
          << slot->gameObject()->name() << " leaves its entry";
    }
  }
  // Three standing tasks in progress, then the login, the first games task and the first online task.
  EXPECT_EQ(shown, 3 + 3);
}

INSTANTIATE_TEST_SUITE_P(Phones, MenuDrawn,
                         ::testing::Values(Size{540, 960}, Size{540, 1200}, Size{720, 960}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                           return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

}  // namespace menu_drawn
