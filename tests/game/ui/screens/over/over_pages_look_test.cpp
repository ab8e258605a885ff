// The game-over page, the quick buy over it and a long tip, drawn headless at three phone sizes (the
// pictures land in <build>/ui_shots/ for review): every element on screen, every text inside its box, and
// the quick buy hiding the game-over buttons.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/player/property_type.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/ui_quick_buy.h"
#include "game/ui/screens/ui_tip_box.h"
#include "tests/game/ui/page_shot.h"
#include "tests/game/ui/screens/over/over_fixture.h"
#include "tests/support/temp_dir.h"

namespace overtest {
namespace {

using Common::UIPage;

class OverPagesLook : public OverPagesTest, public ::testing::WithParamInterface<sftest::PhoneSize> {
 protected:
  void SetUp() override { Start(true, GetParam().w, GetParam().h); }

  void Shot(const std::string& name) { sftest::Shoot(*app, *render, name, GetParam()); }
  // Every active element of the page lies on screen, and every text fits its box.
  void ExpectOnScreenAndFitting(Common::UIBase* page) {
    engine::UISystem::Ins().Layout();
    for (auto* rt : page->view->GetComponentsInChildren<engine::RectTransform>()) {
      const std::string& name = rt->gameObject()->name();
      sftest::ExpectOnScreen(rt->gameObject(), GetParam(), name);
      if (auto* text = rt->gameObject()->GetComponent<engine::Text>()) {
        float scale = float(GetParam().h) / 1920 < float(GetParam().w) / 1080 ? float(GetParam().h) / 1920
                                                                              : float(GetParam().w) / 1080;
        // Wrapping labels grow downward; labels on one line must fit across.
        if (text->horizontalOverflow == engine::HorizontalWrapMode::Overflow) {
          EXPECT_LE(text->preferredWidth(scale), rt->rect().width + 1) << name << ": " << text->text();
        }
        EXPECT_LE(text->preferredHeight(scale), rt->rect().height + 1) << name << ": " << text->text();
      }
    }
  }
};

TEST_P(OverPagesLook, TheGameOverQuickBuyAndTipLookFinished) {
  PlayerSnake* snake = MakeSnake();
  ASSERT_TRUE(snake);
  snake->Property->SetPropertyValue(PropertyType::Level, 12);
  snake->Property->SetPropertyValue(PropertyType::Score, 345);
  snake->newUnlock = true;
  snake->Die();
  UIOver* over = UIPage::Instance()->Open<UIOver>();
  ASSERT_TRUE(over);
  RunFor(2.5f);
  Shot("UIOver");
  ExpectOnScreenAndFitting(over);

  UIQuickBuy* quick = UIPage::Instance()->Open<UIQuickBuy>(std::any(10001));
  ASSERT_TRUE(quick);
  Frames(1);
  Shot("UIQuickBuy");
  ExpectOnScreenAndFitting(quick);
  // Its panel hides the game-over page's buttons: none peeks out below it as if it were its own.
  for (const char* button : {"Panel/ReviveBtn", "Panel/ResetBtn", "Panel/HomeBtn"})
    sftest::ExpectInside(sftest::PixelRect(At(over, button)), sftest::PixelRect(At(quick, "DetailPanel")),
                         button);
  quick->Close();
  Frames(3);

  UITipBox* tip = UIPage::Instance()->Open<UITipBox>(
      std::string("完成任务:今日在线60分钟，获得2个能量瓶、1个清屏炸弹和50点卷"));
  ASSERT_TRUE(tip);
  Frames(1);
  Shot("UITipBox");
  ExpectOnScreenAndFitting(tip);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Lines().front().text;
  if (!drawing) GTEST_SKIP() << "no headless GL: nothing drawn to look at";
}

INSTANTIATE_TEST_SUITE_P(Phones, OverPagesLook, ::testing::ValuesIn(sftest::kPhoneSizes),
                         sftest::PhoneSizeName);

}  // namespace
}  // namespace overtest
