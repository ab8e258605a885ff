// The UIGoods page and its list entries.
#include "game/ui/screens/ui_goods.h"
#include "game/core/language_manager.h"

#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/user_data.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/entry_grid.h"
#include "game/ui/screens/entry_pool.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/screens/store_purchase.h"
#include "game/ui/ui_resources_glue.h"

namespace {

using game::FindChild;
using game::FindChildComponent;
using game::SetActive;
using game::SetText;

constexpr const char* kGoodsPage = "UIGoods";
constexpr const char* kGoodsItemPage = "GoodsItem";

}  // namespace

// ---- GoodsItem -------------------------------------------------------------------------------------------

void GoodsItem::InitView() {
  if (isinit) return;
  isinit = true;
  engine::GameObject* root = gameObject();
  icon = FindChildComponent<engine::Image>(root, "Icon", kGoodsItemPage);
  countText = FindChildComponent<engine::Text>(root, "countText", kGoodsItemPage);
  nameText = FindChildComponent<engine::Text>(root, "nameText", kGoodsItemPage);
  if (auto* button = root->GetComponent<engine::Button>())
    Common::ButtonExt::OnClickListener(button, [this] { OnClickItem(); });
  else
    game::LogMissingComponent("Item", kGoodsItemPage);
}

void GoodsItem::SetData(UIGoods* page, const UDataGoods& data) {
  InitView();
  Show(true);
  uIGoods = page;
  // A record whose goods row is gone (logged by the lookup) still shows its count, without a picture.
  const auto* row =
      Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Goods>(data.goodsID);
  if (icon) {
    icon->SetSprite(row ? Common::LoadUISprite(StorePurchase::SpritePath(row->resName())) : nullptr);
    icon->SetEnabled(row != nullptr);
  }
  SetText(countText, std::to_string(data.goodsCount));
  SetText(nameText, row ? Common::Tr(row->name()) : std::string());
  desText = row ? Common::Tr(row->des()) : std::string();
}

void GoodsItem::OnClickItem() {
  if (!uIGoods) return;
  uIGoods->SelectItem(icon ? icon->sprite() : nullptr, nameText ? nameText->text() : std::string(), desText);
}

// ---- UIGoods ---------------------------------------------------------------------------------------------

std::string UIGoods::OnPath() {
  uiLayer = Common::LayerType::Top;
  return kLayoutPath;
}

void UIGoods::InitView() {
  engine::GameObject* root = view.get();
  detailPanel = FindChild(root, "Panel/DetailPanel", kGoodsPage);
  icon = FindChildComponent<engine::Image>(root, "Panel/DetailPanel/Icon", kGoodsPage);
  nameText = FindChildComponent<engine::Text>(root, "Panel/DetailPanel/nameText", kGoodsPage);
  desText = FindChildComponent<engine::Text>(root, "Panel/DetailPanel/desText", kGoodsPage);
  detailTip = FindChild(root, "Panel/DetailPanel/tip", kGoodsPage);
  itemTemplate = FindChild(root, "Panel/Scroll View/Viewport/Content/Item", kGoodsPage);
  closeBtn = FindChildComponent<engine::Button>(root, "BackBtn", kGoodsPage);
  if (itemTemplate) itemTemplate->SetActive(false);
  if (closeBtn) Common::ButtonExt::OnClickListener(closeBtn.get(), [this] { Close(); });
}

void UIGoods::Show() {
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, false);
  UIBase::Show();
  RefreshList();
}

void UIGoods::OnRefreshLanguage() {
  UIBase::OnRefreshLanguage();
  // The entries take the language when the page shows next; a detail in the old one is put away.
  if (detailPanel && detailTip && detailTip->activeSelf()) return;
  SetActive(detailTip, true);
  SetText(nameText, "");
  SetText(desText, "");
  if (icon) icon->SetEnabled(false);
}

void UIGoods::Close() {
  UIBase::Close();
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, true);
}

void UIGoods::RefreshList() {
  game::HideEntries(items);
  for (const UDataGoods& record : UserData::Instance().GetAllGoods())
    if (GoodsItem* item = GetGoodsItem()) item->SetData(this, record);
  game::ArrangeEntriesBeside(itemTemplate.get());
}

GoodsItem* UIGoods::GetGoodsItem() {
  return game::FreeEntry<GoodsItem>(items, itemTemplate.get());
}

void UIGoods::SelectItem(std::shared_ptr<engine::Sprite> iconSprite, const std::string& name,
                         const std::string& des) {
  if (detailPanel) detailPanel->SetActive(true);
  if (detailTip) detailTip->SetActive(false);
  if (icon) {
    icon->SetEnabled(iconSprite != nullptr);
    icon->SetSprite(std::move(iconSprite));
  }
  SetText(nameText, name);
  SetText(desText, des);
}
