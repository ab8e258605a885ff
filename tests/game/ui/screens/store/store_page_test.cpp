// The store page on its shipped layout: one entry per store row, selection, the count slider and the -/+
// buttons, the price and the shortage message, and purchases in gold, in money and of the gold pack, each
// taking exactly the price and handing over exactly the order, then written by the save check.
#include <gtest/gtest.h>

#include "engine/app/time.h"
#include "engine/platform/settings.h"
#include "game/ui/screens/entry_grid.h"
#include "game/ui/screens/store_purchase.h"
#include "game/ui/screens/ui_store.h"
#include "game/ui/screens/ui_tip_box.h"
#include "tests/game/ui/screens/store/store_fixture.h"

namespace storetest {
namespace {

using Common::Config_Player_Store;
using Common::UIPage;

class UIStoreTest : public StorePagesTest {
 protected:
  UIStore* Open() {
    UIStore* page = UIPage::Instance()->Open<UIStore>();
    EXPECT_NE(page, nullptr);
    return page;
  }
  // The entry that shows store row `id`.
  static StoreItem* Entry(UIStore* page, int32_t id) {
    for (auto& item : page->items)
      if (item && item->config && item->config->ID() == id) return item.get();
    ADD_FAILURE() << "no entry for store row " << id;
    return nullptr;
  }
  static bool TipBoxShown() {
    auto* tip = UIPage::Instance()->getView<UITipBox>(false);
    return tip && tip->view && tip->view->activeSelf();
  }
};

TEST_F(UIStoreTest, ListsEveryShippedRowWithItsPictureNamePriceAndCurrency) {
  shippedTables = true;
  sftest::LogCapture log;
  EventLog events;
  UIStore* page = Open();
  ASSERT_TRUE(page && page->view);
  Frame();
  EXPECT_EQ(page->uiLayer, Common::LayerType::Top);

  const auto* rows = Common::ConfigManager::Instance().GetConfigAll<Config_Player_Store>();
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(page->items.size(), rows->size());
  for (size_t i = 0; i < rows->size(); ++i) {
    StoreItem* item = page->items[i].get();
    const Config_Player_Store* row = (*rows)[i];
    SCOPED_TRACE(row->ID());
    EXPECT_EQ(item->config, row) << "entries follow the table's order";
    EXPECT_TRUE(item->isActive());
    EXPECT_EQ(item->nameText->text(), StorePurchase::ArticleOf(*row).name);
    EXPECT_FALSE(item->nameText->text().empty());
    if (SpritesBuilt()) {
      EXPECT_TRUE(item->icon->sprite()) << "every article has its picture";
    }
    EXPECT_EQ(item->type1->activeSelf(), row->moneyType() == 0);
    EXPECT_EQ(item->type2->activeSelf(), row->moneyType() == 1);
  }
  StoreItem* life = Entry(page, 10000);
  EXPECT_EQ(life->moneyText->text(), "100");
  EXPECT_EQ(life->desText, "游戏中使用：恢复2点生命");
  EXPECT_EQ(Entry(page, 10004)->nameText->text(), "金币袋");

  // The template stays hidden; the entries sit in a grid that the content is tall enough to scroll through.
  EXPECT_FALSE(page->itemTemplate->activeSelf());
  auto* content = page->itemTemplate->transform().parent()->gameObject();
  auto* grid = content->GetComponent<game::EntryGrid>();
  ASSERT_NE(grid, nullptr);
  int rowsOfEntries = (int(rows->size()) + grid->columns - 1) / grid->columns;
  EXPECT_GE(content->GetComponent<engine::RectTransform>()->sizeDelta().y, rowsOfEntries * grid->cellSize.y);
  engine::UISystem::Ins().Layout();
  auto rectOf = [](StoreItem* item) {
    return item->gameObject()->GetComponent<engine::RectTransform>()->pixelRect();
  };
  EXPECT_FALSE(rectOf(page->items[0].get()).Overlaps(rectOf(page->items[1].get())));

  // Nothing is selected yet: the hint covers the detail panel. Showing hid the host's club button.
  EXPECT_TRUE(page->detailTip->activeSelf());
  EXPECT_EQ(page->selectItemData, nullptr);
  EXPECT_EQ(events.clubButton, (std::vector<bool>{true, false}));  // the first open closes, then shows
  if (SpritesBuilt()) {
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Lines().back().text;
  }

  Tap(page->closeBtn);
  Frame();
  EXPECT_FALSE(page->view->activeSelf());
  EXPECT_EQ(events.clubButton.back(), true);
  EXPECT_EQ(sounds, (std::vector<std::string>{Common::ButtonExt::kClickSound}));
}

TEST_F(UIStoreTest, SelectingSetsTheSliderToTheAffordableRangeAtOneUnit) {
  struct Case {
    int32_t row;
    uint64_t gold, money;
    float max;
    float value;
    const char* money_text;
    bool canBuy;
  };
  const Case cases[] = {
      {10000, 250, 0, 2, 1, "100", true},                // 250 gold at 100: up to 2
      {10000, 50, 0, 0, 0, UIStore::kNotEnough, false},  // not even one: the label still reads 1
      {10001, 1000, 59, 1, 1, "30", true},               // paid in money, whatever the gold
      {10006, 10, 0, 4, 1, "2", true},                   // 2.5 a unit: the total shows truncated
  };
  UIStore* page = Open();
  ASSERT_TRUE(page);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Hold(c.gold, c.money);
    Entry(page, c.row)->OnClickItem();
    EXPECT_FALSE(page->detailTip->activeSelf());
    EXPECT_EQ(page->selectItemData->ID(), c.row);
    EXPECT_EQ(page->slider->minValue(), 0);
    EXPECT_EQ(page->slider->maxValue(), c.max);
    EXPECT_EQ(page->slider->value(), c.value);
    EXPECT_EQ(page->countText->text(), "数量 <color=#FF6539><size=30>1");
    EXPECT_EQ(page->moneyText->text(), c.money_text);
    EXPECT_EQ(page->shopBtn->interactable(), c.canBuy);
  }
  // The detail shows the entry's picture, name, description and currency icon.
  StoreItem* revive = Entry(page, 10001);
  revive->OnClickItem();
  EXPECT_EQ(page->nameText->text(), "凤凰羽毛");
  EXPECT_EQ(page->desText->text(), "死亡后复活");
  EXPECT_EQ(page->icon->sprite(), revive->icon->sprite());
  EXPECT_EQ(page->moneyType->sprite(), revive->type2->GetComponent<engine::Image>()->sprite());
  EXPECT_EQ(StorePurchase::NumberText(2.5), "2.5");
  EXPECT_EQ(Entry(page, 10006)->moneyText->text(), "2.5");
}

TEST_F(UIStoreTest, TappingAnEntryThenBuyingTakesThePriceGivesTheItemsAndIsSaved) {
  Hold(450, 0);
  HoldGoods(10000, 0);
  EventLog events;
  UIStore* page = Open();
  ASSERT_TRUE(page);
  Tap(Entry(page, 10000)->gameObject());
  ASSERT_EQ(page->selectItemData,
            Common::ConfigManager::Instance().GetConfigByID<Config_Player_Store>(10000));

  Tap(page->btn1);
  EXPECT_EQ(page->slider->value(), 2);
  EXPECT_EQ(page->moneyText->text(), "200");
  Tap(page->btn1);
  Tap(page->btn1);
  EXPECT_EQ(page->slider->value(), 4) << "+ stops at the affordable count";
  Tap(page->btn0);
  Tap(page->btn0);
  EXPECT_EQ(page->slider->value(), 2);

  Tap(page->shopBtn);
  UserData& data = UserData::Instance();
  EXPECT_EQ(data.GetGold(), 250u);
  EXPECT_EQ(data.GetGoodsCount(10000), 2);
  // The slider follows the new balance and starts again at one unit.
  EXPECT_EQ(page->slider->maxValue(), 2);
  EXPECT_EQ(page->slider->value(), 1);
  EXPECT_EQ(page->moneyText->text(), "100");
  EXPECT_TRUE(TipBoxShown());
  Frame();
  EXPECT_EQ(events.userData, 1);

  // The save check writes the purchase.
  EXPECT_TRUE(data.isChange());
  for (int i = 0; i < 3; ++i) {
    Frame();
    data.OnSaveCheck();
  }
  std::string stored = engine::Settings::Current().GetString("UserData");
  EXPECT_NE(stored.find(R"("gold":250)"), std::string::npos) << stored;
  EXPECT_NE(stored.find(R"("10000":{"goodsID":10000,"goodsCount":2})"), std::string::npos) << stored;
}

TEST_F(UIStoreTest, MoneyRowsPayInMoneyAndTheGoldPackAddsGoldNotEquipment) {
  Hold(0, 100);
  UIStore* page = Open();
  ASSERT_TRUE(page);
  Entry(page, 10004)->OnClickItem();
  EXPECT_EQ(page->slider->maxValue(), 5);
  page->slider->SetValue(3);
  page->OnClickShopBtn();
  UserData& data = UserData::Instance();
  EXPECT_EQ(data.GetMoney(), 40u);
  EXPECT_EQ(data.GetGold(), 300u);
  EXPECT_EQ(data.GetEquipCount(10100), 0);

  // Other equipment rows go to the equipment inventory: the gold just bought pays for a sword.
  Hold(800, 40);
  Entry(page, 10005)->OnClickItem();
  page->OnClickShopBtn();
  EXPECT_EQ(data.GetGold(), 0u);
  EXPECT_EQ(data.GetEquipCount(10000), 1);
}

TEST_F(UIStoreTest, ACountOfZeroOrAShortBalanceBuysNothing) {
  Hold(250, 0);
  EventLog events;
  UIStore* page = Open();
  ASSERT_TRUE(page);
  page->OnClickShopBtn();  // nothing selected
  Entry(page, 10000)->OnClickItem();
  Tap(page->btn0);
  EXPECT_EQ(page->slider->value(), 0);
  EXPECT_TRUE(page->shopBtn->interactable()) << "a count of 0 leaves the button enabled";
  Tap(page->shopBtn);
  EXPECT_EQ(UserData::Instance().GetGold(), 250u);
  EXPECT_FALSE(TipBoxShown());

  // Not enough for one unit: the button is disabled and tapping it does nothing.
  Hold(99, 0);
  Entry(page, 10000)->OnClickItem();
  EXPECT_FALSE(page->shopBtn->interactable());
  Tap(page->shopBtn);
  page->OnClickShopBtn();
  EXPECT_EQ(UserData::Instance().GetGold(), 99u);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(10000), 0);
  Frame();
  EXPECT_EQ(events.userData, 0);
  EXPECT_FALSE(TipBoxShown());
}

TEST_F(UIStoreTest, TheSelectionAndTheListSurviveClosingAndReopening) {
  Hold(1000, 0);
  UIStore* page = Open();
  ASSERT_TRUE(page);
  size_t entries = page->items.size();
  Entry(page, 10000)->OnClickItem();
  page->slider->SetValue(7);
  page->Close();
  EXPECT_EQ(UIPage::Instance()->Open<UIStore>(1), page) << "data is ignored; the same page shows";
  EXPECT_EQ(page->items.size(), entries);
  EXPECT_FALSE(page->detailTip->activeSelf());
  EXPECT_EQ(page->selectItemData->ID(), 10000);
  EXPECT_EQ(page->slider->value(), 7);
}

TEST_F(UIStoreTest, ASelectionShownAgainFollowsTheBalanceOfNow) {
  Hold(1000, 0);
  UIStore* page = Open();
  ASSERT_TRUE(page);
  Entry(page, 10000)->OnClickItem();  // 100 gold a unit
  page->slider->SetValue(10);
  EXPECT_EQ(page->moneyText->text(), "1000");
  page->Close();
  UserData::Instance().UseGold(50);  // spent elsewhere
  Open();
  EXPECT_EQ(page->slider->maxValue(), 9);
  EXPECT_EQ(page->slider->value(), 9) << "the count the player left, down to what 950 gold pays for";
  EXPECT_EQ(page->moneyText->text(), "900");
  EXPECT_TRUE(page->shopBtn->interactable());

  // Poorer still: nothing is affordable, and the page says so.
  page->Close();
  Hold(99, 0);
  Open();
  EXPECT_EQ(page->slider->value(), 0);
  EXPECT_EQ(page->moneyText->text(), UIStore::kNotEnough);
  EXPECT_FALSE(page->shopBtn->interactable());

  // A balance that moves while the page shows (a reward, a purchase elsewhere) moves it at once.
  Hold(450, 0);
  Common::GameEvent::TriggerEvent(Common::GameEventID::UserData);
  Frame();
  EXPECT_EQ(page->slider->maxValue(), 4);
  EXPECT_TRUE(page->shopBtn->interactable());
}

// ---- The selling rules on their own ----------------------------------------------------------------------

class StorePurchaseTest : public StorePagesTest {
 protected:
  void SetUp() override {
    StorePagesTest::SetUp();
    tables["BundleRes/Config/Config_Player_Store.csv"] +=
        "10020,2,10000,0,10,odd,an unknown goods type\n"
        "10021,0,99999,0,10,ghost,goods the tables lack\n"
        "10022,0,10000,3,10,barter,an unknown currency\n"
        "10023,0,10000,0,0,free,no price\n";
  }
  static const Config_Player_Store& Row(int32_t id) {
    return *Common::ConfigManager::Instance().GetConfigByID<Config_Player_Store>(id);
  }
};

TEST_F(StorePurchaseTest, ARefusedPurchaseTakesNothingAndGivesNothing) {
  sftest::LogCapture log;
  struct Case {
    int32_t row;
    int32_t count;
    const char* why;  // the logged reason, or "" for a plain refusal
  };
  const Case cases[] = {
      {10000, 0, ""},                       // nothing to buy
      {10000, 11, ""},                      // 1100 gold, 1000 held
      {10001, 34, ""},                      // 1020 money, 1000 held
      {10020, 1, "unknown goods type"},     // would take gold for nothing
      {10021, 1, "sells nothing"},          // an article the tables lack
      {10022, 1, "unknown currency"},       //
      {10023, 1, "price is not positive"},  // no price: not for sale, however much is held
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Hold(1000, 1000);
    HoldGoods(10000, 0);
    log.Clear();
    EXPECT_FALSE(StorePurchase::Buy(Row(c.row), c.count));
    EXPECT_EQ(UserData::Instance().GetGold(), 1000u);
    EXPECT_EQ(UserData::Instance().GetMoney(), 1000u);
    EXPECT_EQ(UserData::Instance().GetGoodsCount(10000), 0);
    if (*c.why) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.why));
    }
  }
  EXPECT_EQ(StorePurchase::AffordableCount(Row(10023)), 0);

  // An inventory at the top of its range can't take more: the gold stays.
  HoldGoods(10000, std::numeric_limits<int32_t>::max());
  EXPECT_FALSE(StorePurchase::Buy(Row(10000), 1));
  EXPECT_EQ(UserData::Instance().GetGold(), 1000u);
}

TEST_F(StorePurchaseTest, TheAffordableCountIsTheWholeUnitsTheBalancePaysFor) {
  Hold(1000, 59);
  EXPECT_EQ(StorePurchase::AffordableCount(Row(10000)), 10);
  EXPECT_EQ(StorePurchase::AffordableCount(Row(10001)), 1);
  EXPECT_EQ(StorePurchase::AffordableCount(Row(10006)), 400);
  Hold(uint64_t(1) << 40, 0);
  EXPECT_EQ(StorePurchase::AffordableCount(Row(10006)), StorePurchase::kMaxCount);
  EXPECT_TRUE(StorePurchase::Buy(Row(10006), 3));  // 7.5 truncated: 7
  EXPECT_EQ(UserData::Instance().GetGold(), (uint64_t(1) << 40) - 7);
}

}  // namespace
}  // namespace storetest
