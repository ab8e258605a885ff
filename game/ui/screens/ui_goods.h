#pragma once
// UIGoods: the bag. It lists the goods the player holds with their counts (records at 0 too), rebuilt from
// the saved data every time it is shown, and shows the picture, name and description of the entry tapped.
// Equipment isn't listed.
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
  std::string desText;
  bool isinit = false;

  bool isActive() const { return gameObject()->activeSelf(); }
  // Looks up the children and wires the entry's button, once.
  void InitView();
  // Shows the record: the goods' picture, name and description, and the count held.
  void SetData(UIGoods* page, const UDataGoods& data);
  void Show(bool isShow) { gameObject()->SetActive(isShow); }
  void OnClickItem();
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

  void SelectItem(std::shared_ptr<engine::Sprite> icon, const std::string& name, const std::string& des);
  // A free entry of the list, or a new one made from the template.
  GoodsItem* GetGoodsItem();

  engine::WeakPtr<engine::GameObject> detailPanel;
  engine::WeakPtr<engine::Image> icon;
  engine::WeakPtr<engine::Text> nameText;
  engine::WeakPtr<engine::Text> desText;
  engine::WeakPtr<engine::GameObject> detailTip;
  engine::WeakPtr<engine::GameObject> itemTemplate;
  engine::WeakPtr<engine::Button> closeBtn;

  std::vector<engine::WeakPtr<GoodsItem>> items;

 private:
  void RefreshList();
};
