// The bag page on its shipped layout: the goods records with their counts (0 included), rebuilt on every
// show from a pool that never grows past the records, and the detail of the entry tapped.
#include <gtest/gtest.h>

#include "game/ui/screens/ui_goods.h"
#include "tests/game/ui/screens/store/store_fixture.h"

namespace storetest {
namespace {

using Common::UIPage;

class UIGoodsTest : public StorePagesTest {
 protected:
  static std::vector<std::pair<std::string, std::string>> Shown(UIGoods* page) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& item : page->items)
      if (item && item->isActive()) out.emplace_back(item->nameText->text(), item->countText->text());
    return out;
  }
};

TEST_F(UIGoodsTest, ListsTheHeldGoodsWithZeroCountsAndShowsTheTappedOne) {
  sftest::LogCapture log;
  EventLog events;
  UserData& data = UserData::Instance();  // a new player: ten energy items
  data.AddGoods(10001, 1);
  ASSERT_TRUE(data.UseGoods(10001, 1));  // the last revive item is used: its record stays at 0
  UIGoods* page = UIPage::Instance()->Open<UIGoods>();
  ASSERT_TRUE(page && page->view);
  EXPECT_EQ(page->uiLayer, Common::LayerType::Top);
  EXPECT_EQ(Shown(page),
            (std::vector<std::pair<std::string, std::string>>{{"能量瓶", "10"}, {"凤凰羽毛", "0"}}));
  EXPECT_TRUE(page->detailTip->activeSelf());
  EXPECT_FALSE(page->itemTemplate->activeSelf());

  GoodsItem* revive = page->items[1].get();
  if (SpritesBuilt()) {
    EXPECT_TRUE(revive->icon->sprite());
  }
  Tap(revive->gameObject());
  EXPECT_FALSE(page->detailTip->activeSelf());
  EXPECT_EQ(page->nameText->text(), "凤凰羽毛");
  EXPECT_EQ(page->desText->text(), "死亡后复活");
  EXPECT_EQ(page->icon->sprite(), revive->icon->sprite());
  EXPECT_EQ(sounds.size(), 1u);

  Tap(page->closeBtn);
  Frame();
  EXPECT_FALSE(page->view->activeSelf());
  EXPECT_EQ(events.clubButton, (std::vector<bool>{true, false, true}));
  if (SpritesBuilt()) {
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Lines().back().text;
  }
}

TEST_F(UIGoodsTest, ReopeningShowsNewCountsFromTheSamePool) {
  HoldGoods(10002, 1);
  UIGoods* page = UIPage::Instance()->Open<UIGoods>();
  ASSERT_TRUE(page);
  page->items.front()->OnClickItem();
  page->Close();
  size_t pool = page->items.size();

  UserData::Instance().AddGoods(10002, 5);  // bought more energy while the bag was closed
  UIPage::Instance()->Open<UIGoods>();
  EXPECT_EQ(page->items.size(), pool) << "no extra entry";
  EXPECT_EQ(Shown(page), (std::vector<std::pair<std::string, std::string>>{{"能量瓶", "6"}}));
  EXPECT_FALSE(page->detailTip->activeSelf()) << "the detail keeps the last tapped item";

  // A record whose goods row is gone still shows its count, without a picture.
  sftest::LogCapture log;
  UserData::Instance().AddGoods(55555, 2);
  page->Show();
  ASSERT_EQ(page->items.size(), 2u);
  GoodsItem* unknown = page->items[1].get();
  EXPECT_EQ(unknown->countText->text(), "2");
  EXPECT_EQ(unknown->nameText->text(), "");
  EXPECT_FALSE(unknown->icon->enabled());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "55555"));
}

TEST_F(UIGoodsTest, TheEquipmentTabShowsEveryPieceHeldWithItsLevelAndWhatItAdds) {
  shippedTables = true;
  UserData& data = UserData::Instance();
  UIGoods* page = UIPage::Instance()->Open<UIGoods>();
  ASSERT_TRUE(page && page->equipTab && page->goodsTab);
  Tap(page->equipTab);
  EXPECT_EQ(page->tab(), UIGoods::Tab::Equip);
  EXPECT_TRUE(Shown(page).empty());
  EXPECT_TRUE(page->emptyText->activeSelf()) << "an empty tab says where equipment comes from";

  // Two swords (the steel one twice) and boots, bought in the store.
  data.AddEquip(10000, 2);
  data.AddEquip(10001, 1);
  data.AddEquip(10004, 1);
  page->Close();
  UIPage::Instance()->Open<UIGoods>();
  EXPECT_EQ(page->tab(), UIGoods::Tab::Equip) << "the tab stays as the player left it";
  EXPECT_EQ(Shown(page), (std::vector<std::pair<std::string, std::string>>{
                             {"精钢剑", "2"}, {"紫晶金剑", "1"}, {"疾风靴", "1"}}));
  EXPECT_FALSE(page->emptyText->activeSelf());
  auto entry = [&](int i) { return page->items[size_t(i)].get(); };
  EXPECT_EQ(entry(0)->levelText->text(), "Lv.1");
  EXPECT_EQ(entry(1)->levelText->text(), "Lv.2");
  // A game wears the best sword and the boots; the steel sword waits in the bag.
  EXPECT_FALSE(entry(0)->worn->activeSelf());
  EXPECT_TRUE(entry(1)->worn->activeSelf());
  EXPECT_TRUE(entry(2)->worn->activeSelf());

  Tap(entry(1)->gameObject());
  EXPECT_EQ(page->nameText->text(), "紫晶金剑 Lv.2");
  EXPECT_TRUE(page->effectText->gameObject()->activeSelf());
  EXPECT_NE(page->effectText->text().find("攻击伤害+2"), std::string::npos) << page->effectText->text();
  EXPECT_NE(page->effectText->text().find("每局开始时穿上"), std::string::npos);
  Tap(entry(0)->gameObject());
  EXPECT_NE(page->effectText->text().find("同部位已有更好的装备"), std::string::npos);

  // Back to the goods: no properties line, no level, no worn mark.
  Tap(page->goodsTab);
  EXPECT_TRUE(page->detailTip->activeSelf());
  ASSERT_FALSE(Shown(page).empty());
  Tap(entry(0)->gameObject());
  EXPECT_FALSE(page->effectText->gameObject()->activeSelf());
  EXPECT_FALSE(entry(0)->levelTag()->activeSelf());
  EXPECT_FALSE(entry(0)->worn->activeSelf());
}

}  // namespace
}  // namespace storetest
