// The UIGoods page and its list entries.
#include "game/ui/screens/ui_goods.h"

#include "engine/platform/log.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/core/language_manager.h"
#include "game/data/user_data.h"
#include "game/player/player_equip.h"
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

// Fills a page with one entry per saved goods record and shows the details of the entry tapped.
// Each refresh hides the old entries, then takes a free or new one per record and hands it the
// record. A tap travels back through SelectItem with the sprite and texts the entry already holds.
// InitView has to run before the first refresh, since entries are made from the template it looks
// up.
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
  levelText = FindChildComponent<engine::Text>(root, "Level/levelText", kGoodsItemPage);
  worn = FindChild(root, "Worn", kGoodsItemPage);
  if (auto* button = root->GetComponent<engine::Button>())
    Common::ButtonExt::OnClickListener(button, [this] { OnClickItem(); });
  else
    game::LogMissingComponent("Item", kGoodsItemPage);
}

// The entry shows a goods or an equipment row: its picture, name, description and the count held. A record
// whose row is gone (logged by the lookup) still shows its count, without a picture.
template <class Row>
void GoodsItem::ShowArticle(UIGoods* page, const Row* row, int32_t count) {
  InitView();
  Show(true);
  uIGoods = page;
  if (icon) {
    icon->SetSprite(row ? Common::LoadUISprite(StorePurchase::SpritePath(row->resName())) : nullptr);
    icon->SetEnabled(row != nullptr);
  }
  SetText(countText, std::to_string(count));
  SetText(nameText, row ? Common::Tr(row->name()) : std::string());
  desText = row ? Common::Tr(row->des()) : std::string();
  effectText.clear();
  SetActive(levelTag(), false);
  SetActive(worn, false);
}

void GoodsItem::SetData(UIGoods* page, const UDataGoods& data) {
  ShowArticle(page,
              Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Goods>(data.goodsID),
              data.goodsCount);
}

void GoodsItem::SetEquip(UIGoods* page, const UDataEquip& data) {
  ShowArticle(page,
              Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Equip>(data.equipId),
              data.equipCount);
  int level = PlayerEquip::LevelOf(data.equipId);
  SetText(levelText, engine::Cat("Lv.", level));
  SetActive(levelTag(), level > 0);
  bool wears = data.equipCount > 0 && PlayerEquip::BestSavedFor(data.equipId) == data.equipId;
  SetActive(worn, wears);
  std::string effects;
  for (const std::string& e : PlayerEquip::EffectTexts(data.equipId))
    effects += (effects.empty() ? "" : "  ") + Common::Tr(e);
  if (!effects.empty())
    effectText =
        Common::Tr("属性：") + effects + "\n" + Common::Tr(wears ? "每局开始时穿上" : "同部位已有更好的装备");
}

engine::GameObject* GoodsItem::levelTag() const {
  engine::Transform* parent = levelText ? levelText->transform()->parent() : nullptr;
  return parent ? parent->gameObject() : nullptr;
}

void GoodsItem::OnClickItem() {
  if (!uIGoods) return;
  std::string name = nameText ? nameText->text() : std::string();
  if (engine::GameObject* tag = levelTag(); tag && tag->activeSelf()) name += " " + levelText->text();
  uIGoods->SelectItem(icon ? icon->sprite() : nullptr, name, desText, effectText);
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
  effectText = FindChildComponent<engine::Text>(root, "Panel/DetailPanel/effectText", kGoodsPage);
  goodsTab = FindChildComponent<engine::Button>(root, "Panel/Tabs/GoodsTab", kGoodsPage);
  equipTab = FindChildComponent<engine::Button>(root, "Panel/Tabs/EquipTab", kGoodsPage);
  emptyText = FindChild(root, "Panel/Scroll View/Empty", kGoodsPage);
  if (itemTemplate) itemTemplate->SetActive(false);
  if (closeBtn) Common::ButtonExt::OnClickListener(closeBtn.get(), [this] { Close(); });
  tabs_.Bind(goodsTab.get(), equipTab.get());
  if (goodsTab) Common::ButtonExt::OnClickListener(goodsTab.get(), [this] { SelectTab(Tab::Goods); });
  if (equipTab) Common::ButtonExt::OnClickListener(equipTab.get(), [this] { SelectTab(Tab::Equip); });
}

void UIGoods::SelectTab(Tab tab) {
  if (tab != tab_) {
    // The detail belongs to the other list: back to its hint.
    SetActive(detailTip, true);
  }
  tab_ = tab;
  tabs_.Select(tab == Tab::Goods);
  RefreshList();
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
  UserData& data = UserData::Instance();
  int shown = 0;
  if (tab_ == Tab::Goods) {
    for (const UDataGoods& record : data.GetAllGoods())
      if (GoodsItem* item = GetGoodsItem()) item->SetData(this, record), ++shown;
  } else {
    for (const UDataEquip& record : data.GetAllEquip())
      if (record.equipCount > 0 && PlayerEquip::LevelOf(record.equipId) > 0)
        if (GoodsItem* item = GetGoodsItem()) item->SetEquip(this, record), ++shown;
  }
  if (emptyText) {
    emptyText->SetActive(shown == 0);
    if (auto* text = emptyText->GetComponent<engine::Text>()) text->SetText(Common::Tr(kNoEquipment));
  }
  game::ArrangeEntriesBeside(itemTemplate.get());
}

GoodsItem* UIGoods::GetGoodsItem() {
  return game::FreeEntry<GoodsItem>(items, itemTemplate.get());
}

void UIGoods::SelectItem(std::shared_ptr<engine::Sprite> iconSprite, const std::string& name,
                         const std::string& des, const std::string& effects) {
  if (detailPanel) detailPanel->SetActive(true);
  if (detailTip) detailTip->SetActive(false);
  if (icon) {
    icon->SetEnabled(iconSprite != nullptr);
    icon->SetSprite(std::move(iconSprite));
  }
  SetText(nameText, name);
  SetText(desText, des);
  SetText(effectText, effects);
  SetActive(effectText ? effectText->gameObject() : nullptr, !effects.empty());
}
