// The UIStore page and its list entries.
#include "game/ui/screens/ui_store.h"
#include "game/core/language_manager.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/entry_grid.h"
#include "game/ui/screens/entry_pool.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/screens/store_purchase.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_resources_glue.h"

namespace {

using Common::Config_Player_Store;
using game::FindChild;
using game::FindChildComponent;
using game::SetActive;
using game::SetText;

// Fills the store page and turns clicks into purchases. UIStore::InitView gives each config row a
// StoreItem; a click on an entry hands its row, sprites and texts to SelectItem, which keeps the
// row in selectItemData and sets up the slider. Slider changes, dragged or made by the -/+
// buttons, come back through OnChangeSlider, which works out the total and the state of the buy
// button. StorePurchase supplies prices and balances and carries out the purchase, after which
// SelectItem runs again on the same row.
constexpr const char* kStorePage = "UIStore";
constexpr const char* kStoreItemPage = "StoreItem";

template <class T>
std::shared_ptr<engine::Sprite> SpriteOf(const engine::WeakPtr<T>& image) {
  // An image that is gone or was never found gives a null sprite, so callers need no check of
  // their own.
  return image ? image->sprite() : nullptr;
}

std::shared_ptr<engine::Sprite> SpriteOfObject(engine::GameObject* object) {
  auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
  return image ? image->sprite() : nullptr;
}

}  // namespace

// ---- StoreItem -------------------------------------------------------------------------------------------

void StoreItem::InitView() {
  // SetData calls this on every fill; the flag limits the lookups and the click wiring to the
  // first one.
  if (isinit) return;
  isinit = true;
  engine::GameObject* root = gameObject();
  icon = FindChildComponent<engine::Image>(root, "Icon", kStoreItemPage);
  nameText = FindChildComponent<engine::Text>(root, "nameText", kStoreItemPage);
  moneyText = FindChildComponent<engine::Text>(root, "moneyText", kStoreItemPage);
  type1 = FindChild(root, "type1", kStoreItemPage);
  type2 = FindChild(root, "type2", kStoreItemPage);
  if (auto* button = root->GetComponent<engine::Button>())
    Common::ButtonExt::OnClickListener(button, [this] { OnClickItem(); });
  else
    game::LogMissingComponent("Item", kStoreItemPage);
}

void StoreItem::SetData(UIStore* uiStore, const Config_Player_Store* data) {
  InitView();
  Show(true);
  store = uiStore;
  config = data;
  if (!data || (data->goodsType() != 0 && data->goodsType() != 1)) return;  // left as laid out
  StorePurchase::Article article = StorePurchase::ArticleOf(*data);
  if (icon && article.found)
    icon->SetSprite(Common::LoadUISprite(StorePurchase::SpritePath(article.resName)));
  SetText(moneyText, StorePurchase::NumberText(data->money()));
  SetText(nameText, Common::Tr(article.name));
  SetActive(type1, data->moneyType() == 0);
  SetActive(type2, data->moneyType() == 1);
  desText = Common::Tr(article.des);
}

void StoreItem::OnClickItem() {
  if (!store || !config) return;
  // The currency picture is read off the entry's own icon object, so the detail panel shows the
  // same sprite. Any currency other than 1 falls back to type1.
  auto type = SpriteOfObject(config->moneyType() == 1 ? type2.get() : type1.get());
  store->SelectItem(config, SpriteOf(icon), nameText ? nameText->text() : std::string(), desText, type);
}

// ---- UIStore ---------------------------------------------------------------------------------------------

std::string UIStore::OnPath() {
  uiLayer = Common::LayerType::Top;
  return kLayoutPath;
}

void UIStore::InitView() {
  engine::GameObject* root = view.get();
  detailPanel = FindChild(root, "Panel/DetailPanel", kStorePage);
  detailTip = FindChild(root, "Panel/DetailPanel/tip", kStorePage);
  icon = FindChildComponent<engine::Image>(root, "Panel/DetailPanel/Icon", kStorePage);
  nameText = FindChildComponent<engine::Text>(root, "Panel/DetailPanel/nameText", kStorePage);
  desText = FindChildComponent<engine::Text>(root, "Panel/DetailPanel/nameText/desText", kStorePage);
  shopBtn = FindChildComponent<engine::Button>(root, "Panel/DetailPanel/shopBtn", kStorePage);
  moneyType = FindChildComponent<engine::Image>(root, "Panel/DetailPanel/moneyText/moneyType", kStorePage);
  moneyText = FindChildComponent<engine::Text>(root, "Panel/DetailPanel/moneyText", kStorePage);
  slider = FindChildComponent<engine::Slider>(root, "Panel/DetailPanel/Slider", kStorePage);
  countText = FindChildComponent<engine::Text>(root, "Panel/DetailPanel/countText", kStorePage);
  btn0 = FindChildComponent<engine::Button>(root, "Panel/DetailPanel/Btn-", kStorePage);
  btn1 = FindChildComponent<engine::Button>(root, "Panel/DetailPanel/Btn+", kStorePage);
  itemTemplate = FindChild(root, "Panel/Scroll View/Viewport/Content/Item", kStorePage);
  closeBtn = FindChildComponent<engine::Button>(root, "BackBtn", kStorePage);

  SetActive(itemTemplate, false);
  if (btn0) Common::ButtonExt::OnClickListener(btn0.get(), [this] { OnClickBtn0(); });
  if (btn1) Common::ButtonExt::OnClickListener(btn1.get(), [this] { OnClickBtn1(); });
  if (shopBtn) Common::ButtonExt::OnClickListener(shopBtn.get(), [this] { OnClickShopBtn(); });
  if (closeBtn) Common::ButtonExt::OnClickListener(closeBtn.get(), [this] { Close(); });
  if (slider) slider->onValueChanged.AddListener([this](float value) { OnChangeSlider(value); });
  EventListen(Common::GameEventID::UserData, [this](const Common::IEventData&) {
    if (view && view->activeSelf()) RefreshSelection();
  });

  game::HideEntries(items);
  if (const auto* rows = Common::ConfigManager::Instance().GetConfigAll<Config_Player_Store>())
    for (const Config_Player_Store* row : *rows)
      if (StoreItem* item = GetStoreItem()) item->SetData(this, row);
  game::ArrangeEntriesBeside(itemTemplate.get());
}

void UIStore::Show() {
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, false);
  UIBase::Show();
  // The balance may have moved while the page was closed.
  RefreshSelection();
}

void UIStore::OnRefreshLanguage() {
  UIBase::OnRefreshLanguage();
  for (auto& item : items)
    if (item && item->isActive() && item->config) item->SetData(this, item->config);
  if (!selectItemData) return;
  StorePurchase::Article article = StorePurchase::ArticleOf(*selectItemData);
  SetText(nameText, Common::Tr(article.name));
  SetText(desText, Common::Tr(article.des));
  RefreshSelection();
}

void UIStore::Close() {
  UIBase::Close();
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, true);
}

StoreItem* UIStore::GetStoreItem() {
  return game::FreeEntry<StoreItem>(items, itemTemplate.get());
}

void UIStore::SelectItem(const Config_Player_Store* itemConfig, std::shared_ptr<engine::Sprite> iconSprite,
                         const std::string& name, const std::string& des,
                         std::shared_ptr<engine::Sprite> type) {
  if (!itemConfig) return;
  SetActive(detailPanel, true);
  SetActive(detailTip, false);
  // Set before the slider is touched: a slider change can call OnChangeSlider, which must price
  // the new row and not the previous one.
  selectItemData = itemConfig;
  if (icon) icon->SetSprite(std::move(iconSprite));
  SetText(nameText, name);
  SetText(desText, des);
  if (moneyType) moneyType->SetSprite(std::move(type));
  if (!slider) return;
  slider->SetMinValue(0);
  // With 5 affordable the slider runs from 0 to 5 and ends at 1; with 0 affordable it cannot leave
  // 0.
  slider->SetMaxValue(float(StorePurchase::AffordableCount(*itemConfig)));
  slider->SetValue(0);
  slider->SetValue(1);  // clamped to the affordable count
  // The direct call refreshes the labels even if the slider reports no change. It prices one unit
  // also when the slider is held at 0, so the price check is made against a real count.
  OnChangeSlider(1);
}

void UIStore::RefreshSelection() {
  if (!selectItemData || !slider) return;
  // The count stays as the player left it, down to what the balance now pays for.
  slider->SetMaxValue(float(StorePurchase::AffordableCount(*selectItemData)));
  // Not even one unit: priced at one, as a fresh selection shows it (the shortage, the button disabled).
  OnChangeSlider(slider->maxValue() > 0 ? slider->value() : 1);
}

void UIStore::OnChangeSlider(float value) {
  SetText(countText,
          Common::TrFormat("数量 <color=#FF6539><size=30>{0}", {StorePurchase::NumberText(value)}));
  if (!selectItemData) return;
  double total = StorePurchase::TotalPrice(*selectItemData, value);
  uint64_t balance = StorePurchase::Balance(*selectItemData);
  bool affordable = total <= double(balance);
  if (!affordable || (slider && slider->maxValue() <= 0))
    SetText(moneyText, Common::Tr(kNotEnough));
  else
    SetText(moneyText, std::to_string(StorePurchase::AmountToPay(*selectItemData, value)));
  if (shopBtn) shopBtn->SetInteractable(affordable);
}

void UIStore::OnClickBtn0() {
  // Stops at the minimum, so a press at 0 stays at 0. The price follows through the slider's
  // listener.
  if (slider) slider->SetValue(std::max(slider->minValue(), slider->value() - 1));
}

void UIStore::OnClickBtn1() {
  if (slider) slider->SetValue(std::min(slider->maxValue(), slider->value() + 1));
}

void UIStore::OnClickShopBtn() {
  if (!slider || !selectItemData || !(slider->value() > 0)) return;
  if (!StorePurchase::Buy(*selectItemData, int32_t(slider->value()))) return;
  SelectItem(selectItemData, SpriteOf(icon), nameText ? nameText->text() : std::string(),
             desText ? desText->text() : std::string(), SpriteOf(moneyType));
  Common::GameEvent::TriggerEvent(Common::GameEventID::UserData);
  Common::UIPage::Instance()->Open<UITipBox>(Common::Tr(kBought));
}
