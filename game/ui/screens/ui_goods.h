#pragma once
// UIGoods: the bag, in two tabs. "道具" lists the goods the player holds with their counts (records at 0
// too); "装备" lists every piece of equipment held, with its level, its count and a mark on the pieces a
// game puts on, and its detail names the properties it adds to the snake. Both lists are rebuilt from the
// saved data every time the page shows; the entry tapped shows its picture, name and description.
//
//   UIPage::Instance()->Open<UIGoods>();
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/data/save_data.h"
#include "game/ui/screens/tab_pair.h"
#include "game/ui/ui_base.h"

class UIGoods;

// One entry of the bag, on a copy of the layout's item template; the entry itself is a button.
class GoodsItem final : public engine::Component {
  SF_COMPONENT(GoodsItem)
 public:
  // The owning page; the entry lives in the page's view, which dies with the page's UI root.
  UIGoods* uIGoods = nullptr;
  engine::WeakPtr<engine::Image> icon;
  engine::WeakPtr<engine::Text> countText;
  engine::WeakPtr<engine::Text> nameText;
  engine::WeakPtr<engine::Text> levelText;  // equipment: "Lv.1", on its tag
  // The tag that carries the level.
  engine::GameObject* levelTag() const;
  engine::WeakPtr<engine::GameObject> worn;  // equipment: the mark of a piece a game puts on
  std::string desText;
  std::string effectText;  // equipment: the properties it adds
  bool isinit = false;

  bool isActive() const { return gameObject()->activeSelf(); }
  // Looks up the children and wires the entry's button, once.
  void InitView();
  // Shows the record: the goods' picture, name and description, and the count held.
  void SetData(UIGoods* page, const UDataGoods& data);
  // Shows a piece of equipment: its picture, name, level, the count held and whether a game wears it.
  void SetEquip(UIGoods* page, const UDataEquip& data);
  void Show(bool isShow) { gameObject()->SetActive(isShow); }
  void OnClickItem();

 private:
  template <class Row>
  void ShowArticle(UIGoods* page, const Row* row, int32_t count);
};

class UIGoods : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIGoods.prefab";

  // The layout, on the Top layer.
  std::string OnPath() override;
  void InitView() override;
  // Hides the host's club button, shows the page and rebuilds the list from the saved goods.
  void Show() override;
  // Puts away a detail shown in the old language.
  void OnRefreshLanguage() override;
  void Close() override;

  enum class Tab { Goods, Equip };
  static constexpr const char* kNoEquipment = "还没有装备，去商店看看吧";

  void SelectItem(std::shared_ptr<engine::Sprite> icon, const std::string& name, const std::string& des,
                  const std::string& effects = "");
  // Shows the tab's list; the detail goes back to its hint.
  void SelectTab(Tab tab);
  Tab tab() const { return tab_; }
  // A free entry of the list, or a new one made from the template.
  GoodsItem* GetGoodsItem();

  engine::WeakPtr<engine::GameObject> detailPanel;
  engine::WeakPtr<engine::Image> icon;
  engine::WeakPtr<engine::Text> nameText;
  engine::WeakPtr<engine::Text> desText;
  engine::WeakPtr<engine::GameObject> detailTip;
  engine::WeakPtr<engine::GameObject> itemTemplate;
  engine::WeakPtr<engine::Button> closeBtn;
  engine::WeakPtr<engine::Text> effectText;
  engine::WeakPtr<engine::Button> goodsTab;
  engine::WeakPtr<engine::Button> equipTab;
  engine::WeakPtr<engine::GameObject> emptyText;

  std::vector<engine::WeakPtr<GoodsItem>> items;

 private:
  void RefreshList();
  Tab tab_ = Tab::Goods;
  game::TabPair tabs_;
};
