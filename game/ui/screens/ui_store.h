#pragma once
// UIStore: the store. It lists every store row (picture, name, unit price and currency), and sells the
// selected one: a count chosen with a slider or the -/+ buttons, the total in the row's currency, and a
// buy button that is enabled only while the total is affordable. Goods go to the goods inventory,
// equipment to the equipment inventory, and the gold pack turns money into gold (StorePurchase).
//
//   UIPage::Instance()->Open<UIStore>();  // any data is ignored: the store has no SetDate
//
// The list is built once per page; the selection stays across closing and reopening within a scene, and
// follows the balance whenever the page shows or the balance changes.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/config_rows.h"
#include "game/ui/ui_base.h"

class UIStore;

// One entry of the store's list, on a copy of the layout's item template; the entry itself is a button.
class StoreItem final : public engine::Component {
  SF_COMPONENT(StoreItem)
 public:
  // The owning page; the entry lives in the page's view, which dies with the page's UI root.
  UIStore* store = nullptr;
  const Common::Config_Player_Store* config = nullptr;
  engine::WeakPtr<engine::Image> icon;
  engine::WeakPtr<engine::Text> nameText;
  engine::WeakPtr<engine::Text> moneyText;
  engine::WeakPtr<engine::GameObject> type1;  // gold icon
  engine::WeakPtr<engine::GameObject> type2;  // money icon
  bool isinit = false;
  std::string desText;

  bool isActive() const { return gameObject()->activeSelf(); }
  // Looks up the children and wires the entry's button, once.
  void InitView();
  // Shows the row: picture, name, unit price, currency icon and description.
  void SetData(UIStore* uiStore, const Common::Config_Player_Store* data);
  void Show(bool isshow) { gameObject()->SetActive(isshow); }
  // Selects this entry's row on the page.
  void OnClickItem();
};

class UIStore : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIStore.prefab";
  static constexpr const char* kBought = "购买成功！";
  static constexpr const char* kNotEnough = "金额不足！";

  // The layout, on the Top layer.
  std::string OnPath() override;
  void InitView() override;
  // Hides the host's club button while the store shows, and brings the selection in line with the balance.
  void Show() override;
  // The entries, the selection and its price in the new language.
  void OnRefreshLanguage() override;
  void Close() override;

  // Shows the row in the detail panel and sets the slider to 0 … the affordable count, at 1.
  void SelectItem(const Common::Config_Player_Store* itemConfig, std::shared_ptr<engine::Sprite> icon,
                  const std::string& name, const std::string& des, std::shared_ptr<engine::Sprite> type);
  // The selected row against the balance of now: the slider's range, the count (kept, within the new
  // range), the total and the buy button. The page runs it whenever it shows and on every UserData event.
  void RefreshSelection();
  // The count label, the total (or the shortage message) and whether the buy button works.
  void OnChangeSlider(float value);
  void OnClickBtn0();
  void OnClickBtn1();
  // Buys the slider's count of the selected row; on success refreshes, raises UserData and shows a tip.
  void OnClickShopBtn();
  // A free entry of the list, or a new one made from the template.
  StoreItem* GetStoreItem();

  engine::WeakPtr<engine::GameObject> detailPanel;
  engine::WeakPtr<engine::GameObject> detailTip;
  engine::WeakPtr<engine::Image> icon;
  engine::WeakPtr<engine::Text> nameText;
  engine::WeakPtr<engine::Text> desText;
  engine::WeakPtr<engine::Button> shopBtn;
  engine::WeakPtr<engine::Image> moneyType;
  engine::WeakPtr<engine::Text> moneyText;
  engine::WeakPtr<engine::Slider> slider;
  engine::WeakPtr<engine::Text> countText;
  engine::WeakPtr<engine::Button> btn0;
  engine::WeakPtr<engine::Button> btn1;
  engine::WeakPtr<engine::GameObject> itemTemplate;
  engine::WeakPtr<engine::Button> closeBtn;

  std::vector<engine::WeakPtr<StoreItem>> items;
  const Common::Config_Player_Store* selectItemData = nullptr;
};
