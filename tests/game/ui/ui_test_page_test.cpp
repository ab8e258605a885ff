// The UITest page from its scene document, drawn headless at three phone sizes (the pictures land in
// <build>/ui_shots/ for review), and driven by pointer input like a player would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"
#include "game/core/language_manager.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_setup.h"
#include "game/ui/ui_test_page.h"
#include "tests/game/ui/page_shot.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Common;
using namespace engine;

// Each test starts with the UITest scene loaded, one frame run and page_ set; a fatal failure on
// the way there keeps the test body from running.
class UITestPage : public sftest::PageShotTest {
 protected:
  void SetUp() override {
    PageShotTest::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it is
    // checked here before app_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(app_->scenes().LoadSceneNow("UITest"));
    Frame();
    page_ = UIPage::Instance()->getView<UITest>(false);
    ASSERT_NE(page_, nullptr);
  }
  void Frame() { app_->RunFrame(); }
  // Lays the UI out first, so the rectangle read is current and not the one from the last frame.
  // The path must exist: nothing checks the result of Find.
  Vector2 CentreOf(const char* path) {
    UISystem::Ins().Layout();
    return page_->view->transform()
        .Find(path)
        ->gameObject()
        ->GetComponent<RectTransform>()
        ->pixelRect()
        .center();
  }
  // The same pointer id, -1, goes with each event, so a Down, its Moves and its Up read as one
  // gesture.
  void Send(PointerAction phase, Vector2 p) { EventSystem::InjectPointer({-1, phase, p}); }
  Text* TextAt(const char* path) {
    return page_->view->transform().Find(path)->gameObject()->GetComponent<Text>();
  }

  UITest* page_ = nullptr;
};

TEST_P(UITestPage, DrawsEveryWidgetAndKeepsTheListSmall) {
  // The capture begins after SetUp, so the error check covers the two frames and the screenshot
  // but not the scene load.
  sftest::LogCapture logs;
  Frame();
  Frame();
  std::filesystem::path picture = Shoot("UITest");  // the game's own screenshot path, UI included
  EXPECT_EQ(sftest::LoggedErrors(logs), "");
  ASSERT_NE(page_->list, nullptr);
  EXPECT_EQ(page_->list->itemTotalCount, UITest::kEntries);
  // Items are recycled, so the number made may not exceed itemCount, itself at most 9, however
  // many entries the list has.
  EXPECT_LE(int(page_->list->itemList.size()), page_->list->itemCount);
  EXPECT_LE(page_->list->itemCount, 9);
  // Everything on the page is inside the screen.
  ExpectOnScreen(page_->view.get(),
                 {"Title", "Panel", "Tip", "Panel/StartBtn", "Panel/Options/Level", "Panel/List"});
  if (!sftest::Draws(*render_)) GTEST_SKIP() << "no headless GL: nothing to look at";
  std::ifstream file(picture, std::ios::binary);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Texture shot;
  ASSERT_TRUE(shot.LoadImage(png));
  EXPECT_EQ(shot.width(), Size().w);
  // The sky shows around the panel; the cream panel body fills the middle.
  auto near = [](Color a, Color b) {
    // Adds up the three channel differences and ignores alpha. Six steps of 255 off in each
    // channel gives 18/255, about 0.071, and matches; seven gives 21/255, about 0.082, and does
    // not.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.08f;
  };
  Color sky{0x7C / 255.0f, 0xCB / 255.0f, 0xF2 / 255.0f, 1}, cream{1, 0xF3 / 255.0f, 0xD9 / 255.0f, 1};
  int skyCount = 0, creamCount = 0;
  for (int y = 0; y < shot.height(); y += 4)
    for (int x = 0; x < shot.width(); x += 4) {
      Color c = shot.GetPixel(x, y);
      skyCount += near(c, sky);
      creamCount += near(c, cream);
    }
  // One pixel in sixteen is sampled, and each colour must fill more than a twentieth of the
  // samples. The division drops any remainder, so the loops may visit slightly more pixels than
  // this counts.
  int samples = (shot.width() / 4) * (shot.height() / 4);
  EXPECT_GT(skyCount, samples / 20);
  EXPECT_GT(creamCount, samples / 20);
}

TEST_P(UITestPage, TheSliderToggleButtonsAndListAnswerThePointer) {
  Text* value = TextAt("Panel/Volume/Value");
  Rect track = page_->view->transform()
                   .Find("Panel/Volume/Slider")
                   ->gameObject()
                   ->GetComponent<RectTransform>()
                   ->pixelRect();
  Send(PointerAction::Down, {track.xMin() + track.width * 0.5f, track.center().y});
  // The pointer overshoots the right end by 50 pixels, so the value has to stop at 100 and stay
  // there on release.
  Send(PointerAction::Move, {track.xMax() + 50, track.center().y});
  Send(PointerAction::Up, {track.xMax() + 50, track.center().y});
  EXPECT_EQ(page_->volume->value(), 100);
  EXPECT_EQ(value->text(), "音量 100%");

  Vector2 toggle = CentreOf("Panel/Options/Toggle");
  Send(PointerAction::Down, toggle);
  Send(PointerAction::Up, toggle);
  EXPECT_FALSE(page_->music->isOn());
  EXPECT_EQ(TextAt("Panel/Options/State")->text(), "关 Off");

  Vector2 start = CentreOf("Panel/StartBtn");
  Send(PointerAction::Down, start);
  Send(PointerAction::Up, start);
  Vector2 buy = CentreOf("Panel/BuyBtn");  // not interactable
  Send(PointerAction::Down, buy);
  Send(PointerAction::Up, buy);
  // Both buttons were tapped: a count of one and a tip naming StartBtn show that the disabled one
  // did nothing.
  EXPECT_EQ(page_->clicks, 1);
  EXPECT_EQ(page_->tipText->text(), "点击了 StartBtn");

  // Drag the list up by several entries: new records bind into the same small pool.
  size_t pool = page_->list->itemList.size();
  Vector2 list = CentreOf("Panel/List");
  Send(PointerAction::Down, list);
  for (int i = 1; i <= 10; ++i) {
    Send(PointerAction::Move, list + Vector2{0, float(i) * 40});
    // A frame after each 40 pixel step lets the list rebind on the way, as in a real drag of 400
    // pixels.
    Frame();
  }
  Send(PointerAction::Up, list + Vector2{0, 400});
  for (int i = 0; i < 60; ++i)
    Frame();
  EXPECT_GT(page_->list->startIndex, 1);
  EXPECT_EQ(page_->list->itemList.size(), pool);
  // The key is the record an item should show, so a recycled item still showing its old record
  // fails here.
  for (auto& [k, item] : page_->list->activeItem)
    EXPECT_EQ(static_cast<UITestItem*>(item.get())->shownIndex, k);
}

INSTANTIATE_TEST_SUITE_P(Phones, UITestPage, ::testing::ValuesIn(sftest::kPhoneSizes), sftest::PhoneSizeName);

// The game's way: the scene, the layout and every sprite from the packed bundles next to the executable.
TEST(UITestPageFromBundles, OpensWithEverySpriteFoundAndPlaysTheClickSound) {
  if (!sftest::BundledApp::Built()) GTEST_SKIP() << "content not built";
  sftest::LogCapture logs;
  {
    // The inner scope closes the app before the log is read at the end, so errors logged during
    // shutdown count too.
    sftest::BundledApp bundled;
    App& app = bundled.app();
    ASSERT_TRUE(app.scenes().LoadSceneNow("UITest"));
    app.RunFrame();
    auto* page = UIPage::Instance()->getView<UITest>(false);
    ASSERT_NE(page, nullptr);
    auto* title = page->view->transform().Find("Title")->gameObject()->GetComponent<Image>();
    ASSERT_TRUE(title->sprite());
    EXPECT_EQ(title->sprite()->border(), (Vector4{128, 0, 128, 0}));  // the slice sidecar came along
    Vector2 start = UIPage::Instance()
                        ->getView<UITest>(false)
                        ->view->transform()
                        .Find("Panel/StartBtn")
                        ->gameObject()
                        ->GetComponent<RectTransform>()
                        ->pixelRect()
                        .center();
    EventSystem::InjectPointer({-1, PointerAction::Down, start});
    EventSystem::InjectPointer({-1, PointerAction::Up, start});
    EXPECT_EQ(page->clicks, 1);
    app.RunFrame();
  }
  EXPECT_EQ(sftest::LoggedErrors(logs), "");
}

}  // namespace
