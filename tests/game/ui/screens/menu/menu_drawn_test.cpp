// The main menu and the task detail page drawn headless on the shipped layouts, sprites and tables at three
// screen shapes (the pictures land in <build>/ui_shots/ for review): nothing logged, everything on screen,
// and the menu's middle left open for the parading snake behind it.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/config_manager.h"
#include "game/data/local_date.h"
#include "game/data/task_manager.h"
#include "game/data/user_data.h"
#include "game/ui/screens/screens_setup.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_task_detail.h"
#include "game/ui/ui_page.h"
#include "tests/game/ui/game_ui_fixture.h"
#include "tests/game/ui/page_shot.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace menu_drawn {

using namespace engine;
using sftest::PixelRect;

class MenuDrawn : public sftest::PageShotTest {
 protected:
  void SetUp() override {
    PageShotTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto when = LocalDate::LocalTime(2025, 9, 6);
    LocalDate::SetSource([when] { return when; });
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [](const std::string& path) { return sftest::ReadText(sftest::AssetRoot() / path); });
    game::RegisterScreenComponents();
    ASSERT_TRUE(sftest::LoadEmptyScene(*app_, "Menu"));
  }

  sftest::LogCapture logs_;
};

TEST_P(MenuDrawn, TheMenuFitsTheScreenAndLeavesItsMiddleOpen) {
  UserData::Instance().AddUnlockLevel(12);
  UIMain* menu = Common::UIPage::Instance()->Open<UIMain>();
  ASSERT_NE(menu, nullptr);
  app_->RunFrames(3);
  Shoot("UIMain");
  EXPECT_EQ(sftest::LoggedErrors(logs_), "");
  UISystem::Ins().Layout();
  Transform& root = menu->view->transform();
  for (int i = 0; i < root.childCount(); ++i)
    if (GameObject* o = root.GetChild(i)->gameObject(); o->activeSelf()) ExpectOnScreen(o, o->name());

  // Between the top bar and the task panel nothing is drawn: the snake parades there. (Pixel y grows
  // upwards.)
  float open0 = PixelRect(root.Find("Task")->gameObject()).yMax();
  float open1 = PixelRect(root.Find("Top")->gameObject()).yMin();
  EXPECT_GT(open1 - open0, 0.4f * float(Size().h)) << "the open middle is most of the screen";
  Rect middle = Rect::MinMaxRect(0, open0 + 40, float(Size().w), open1);  // the title ribbon pokes up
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
  EXPECT_EQ(sftest::LoggedErrors(logs_), "");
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
    for (Text* slot : item->gameObject()->GetComponentsInChildren<Text>())
      sftest::ExpectInside(slot->rectTransform()->pixelRect(), r,
                           slot->gameObject()->name() + " leaves its entry");
  }
  // Three standing tasks in progress, then the login, the first games task and the first online task.
  EXPECT_EQ(shown, 3 + 3);
}

INSTANTIATE_TEST_SUITE_P(Phones, MenuDrawn,
                         ::testing::Values(sftest::PhoneSize{540, 960}, sftest::PhoneSize{540, 1200},
                                           sftest::PhoneSize{720, 960}),
                         sftest::PhoneSizeName);

}  // namespace menu_drawn
