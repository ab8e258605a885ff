// The store and the bag drawn headless at three phone sizes (pictures in <build>/ui_shots/ for review):
// everything the player reads or taps lies on the screen, inside the window, and nothing logs an error.
#include <gtest/gtest.h>

#include "engine/assets/asset.h"
#include "game/content/assets_manager.h"
#include "game/ui/screens/ui_goods.h"
#include "game/ui/screens/ui_store.h"
#include "tests/game/ui/page_shot.h"
#include "tests/game/ui/screens/store/store_fixture.h"

namespace storetest {
namespace {

using namespace engine;

// Opens the store and the bag at each phone size, saves pictures of their states and checks where
// their parts lie. SetUp prepares an empty scene and tables from the source tree; the test then
// drives the pages through their entries, calling Shoot after each change and ExpectInWindow on
// the laid-out page. The bundle test at the end stands apart from this fixture: it builds its own
// app and reads its tables through the asset manager.
class StoreShots : public sftest::PageShotTest {
 protected:
  void SetUp() override {
    PageShotTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so this override
    // has to stop by itself before it uses app_.
    if (IsSkipped() || HasFatalFailure()) return;
    game::RegisterScreenComponents();
    sftest::LoadEmptyScene(*app_, "Shots");
    // The config manager is a shared singleton; disposing of it first keeps tables loaded by an
    // earlier test out of this one.
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [](const std::string& path) { return sftest::ReadText(sftest::AssetRoot() / path); });
  }
  std::filesystem::path Shoot(const std::string& page) {
    // One frame runs first, so the changes made since the last picture are processed before this
    // one is taken.
    app_->RunFrame();
    return PageShotTest::Shoot(page);
  }
  // On the screen, and the window's parts inside the window across.
  void ExpectInWindow(GameObject* view, const std::vector<std::string>& paths) {
    ExpectOnScreen(view, paths);
    Rect window = sftest::PixelRect(view->transform().Find("Panel")->gameObject());
    for (const std::string& path : paths) {
      Transform* t = view->transform().Find(path);
      // Paths outside "Panel/", such as BackBtn, get only the on-screen check. A path that isn't
      // found is skipped here too.
      if (!t || path.rfind("Panel/", 0) != 0) continue;
      Rect r = sftest::PixelRect(t->gameObject());
      // Only the left and right edges are compared, with half a pixel allowed for rounding.
      EXPECT_GE(r.xMin(), window.xMin() - 0.5f) << path;
      EXPECT_LE(r.xMax(), window.xMax() + 0.5f) << path;
    }
  }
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
  ExpectInWindow(store->view.get(),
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
  ExpectInWindow(bag->view.get(), {"BackBtn", "Panel/Title", "Panel/Scroll View", "Panel/DetailPanel",
                                   "Panel/DetailPanel/desText"});
  // The equipment tab: empty, then with what the store sold.
  bag->SelectTab(UIGoods::Tab::Equip);
  Shoot("UIGoods_equip_empty");
  UserData::Instance().AddEquip(10000, 2);
  UserData::Instance().AddEquip(10001, 1);
  UserData::Instance().AddEquip(10006, 1);
  bag->Close();
  Common::UIPage::Instance()->Open<UIGoods>();
  bag->items[1]->OnClickItem();
  Shoot("UIGoods_equip");
  ExpectInWindow(bag->view.get(),
                 {"Panel/Tabs/GoodsTab", "Panel/Tabs/EquipTab", "Panel/DetailPanel/effectText"});
  EXPECT_EQ(sftest::LoggedErrors(log), "");
}

// Runs the test once for each entry of kPhoneSizes, with PhoneSizeName supplying the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Phones, StoreShots, ::testing::ValuesIn(sftest::kPhoneSizes), sftest::PhoneSizeName);

// The game's way: layouts, sprites and tables from the packed bundles next to the executable.
TEST(StorePagesFromBundles, OpenWithEveryRowTheirPicturesAndNoError) {
  if (!sftest::BundledApp::Built()) GTEST_SKIP() << "content not built";
  // Declared outside the block, so the capture outlives the app and errors logged while it shuts
  // down count as well.
  sftest::LogCapture log;
  {
    sftest::BundledApp bundled;
    game::RegisterScreenComponents();
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [](const std::string& path) -> std::optional<std::string> {
          auto text = Common::AssetsManager::Load<engine::TextAsset>(path);
          // A missing asset becomes nullopt, meaning no such table, instead of an empty text.
          if (!text) return std::nullopt;
          return std::string(text->text());
        });
    sftest::LoadEmptyScene(bundled.app(), "Bundles");
    UIStore* store = Common::UIPage::Instance()->Open<UIStore>();
    ASSERT_TRUE(store && store->view);
    // This pins the row count of the packed store table, so adding or removing a row there means
    // changing the number.
    EXPECT_EQ(store->items.size(), 13u);
    for (auto& item : store->items)
      EXPECT_TRUE(item->icon->sprite()) << item->config->ID();
    UIGoods* bag = Common::UIPage::Instance()->Open<UIGoods>();
    ASSERT_TRUE(bag && bag->view);
    EXPECT_EQ(bag->items.size(), 1u);  // a new player's energy items
    bundled.app().RunFrame();
  }
  EXPECT_EQ(sftest::LoggedErrors(log), "");
}

}  // namespace
}  // namespace storetest
