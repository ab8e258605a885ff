// The UIQuickBuy page: one store row for sale, its count slider, the purchase and the paused clock.
#include "game/ui/screens/ui_quick_buy.h"
#include "game/core/language_manager.h"

#include <cmath>

#include "engine/platform/log.h"
#include "game/core/clock_hold.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/user_data.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/float_text.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/screens/store_purchase.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_resources_glue.h"

using Common::Config_Player_Store;
using Common::GameEvent;
using Common::GameEventID;

namespace {

// Tells the host to show or hide its game-club button.
void ShowClubButton(bool shown) {
  // The payload is built as a bool by explicit type, so it holds exactly that type for whoever
  // unpacks it.
  GameEvent::TriggerEvent(GameEventID::设置游戏圈按钮显示,
                          Common::EventPayload(std::in_place_type<bool>, shown));
}

constexpr const char* kQuickBuyPage = "UIQuickBuy";

}  // namespace

std::string UIQuickBuy::OnPath() {
  uiLayer = Common::LayerType::Popup;
  return kLayoutPath;
}

void UIQuickBuy::InitView() {
  engine::GameObject* root = view.get();
  icon = game::FindChildComponent<engine::Image>(root, "DetailPanel/Icon", kQuickBuyPage);
  nameText = game::FindChildComponent<engine::Text>(root, "DetailPanel/nameText", kQuickBuyPage);
  // The description is a child of the name text, so the search starts there; without a name text
  // it starts from null.
  desText = game::FindChildComponent<engine::Text>(nameText ? nameText->gameObject() : nullptr, "desText",
                                                   kQuickBuyPage);
  shopBtn = game::FindChildComponent<engine::Button>(root, "DetailPanel/shopBtn", kQuickBuyPage);
  adBtn = game::FindChildComponent<engine::Button>(root, "DetailPanel/ADBtn", kQuickBuyPage);
  type1 = game::FindChildComponent<engine::Image>(root, "DetailPanel/moneyText/moneyType1", kQuickBuyPage);
  type2 = game::FindChildComponent<engine::Image>(root, "DetailPanel/moneyText/moneyType2", kQuickBuyPage);
  moneyText = game::FindChildComponent<engine::Text>(root, "DetailPanel/moneyText", kQuickBuyPage);
  slider = game::FindChildComponent<engine::Slider>(root, "DetailPanel/Slider", kQuickBuyPage);
  countText = game::FindChildComponent<engine::Text>(root, "DetailPanel/countText", kQuickBuyPage);
  btn0 = game::FindChildComponent<engine::Button>(root, "DetailPanel/Btn-", kQuickBuyPage);
  btn1 = game::FindChildComponent<engine::Button>(root, "DetailPanel/Btn+", kQuickBuyPage);
  closeBtn = game::FindChildComponent<engine::Button>(root, "BackBtn", kQuickBuyPage);

  if (adBtn) adBtn->gameObject()->SetActive(false);
  if (btn0) Common::ButtonExt::OnClickListener(btn0, [this] { OnClickBtn0(); });
  if (btn1) Common::ButtonExt::OnClickListener(btn1, [this] { OnClickBtn1(); });
  if (shopBtn) Common::ButtonExt::OnClickListener(shopBtn, [this] { OnClickShopBtn(); });
  if (adBtn) Common::ButtonExt::OnClickListener(adBtn, [this] { OnClickADBtn(); });
  if (closeBtn) Common::ButtonExt::OnClickListener(closeBtn, [this] { Close(); });
  // Setting the slider's value in code also runs this handler. The step buttons depend on that:
  // they only move the slider, and the count, price and buy button follow from here.
  if (slider) slider->onValueChanged.AddListener([this](float value) { OnChangeSlider(value); });
  EventListen(GameEventID::UserData, [this](const Common::IEventData& evt) { OnEventUserData(evt); });
}

void UIQuickBuy::Show() {
  ShowClubButton(false);
  UIBase::Show();
  Common::ClockHold::Take(this);
  isShown_ = true;
}

void UIQuickBuy::Close() {
  UIBase::Close();
  Common::ClockHold::Release(this);
  isShown_ = false;
  ShowClubButton(true);
}

void UIQuickBuy::Dispose() {
  if (isShown_) {
    isShown_ = false;
    Common::ClockHold::Release(this);
    ShowClubButton(true);
  }
  UIBase::Dispose();
}

void UIQuickBuy::SetDate(const std::any& data) {
  // The pointer form of any_cast gives null for a mismatch instead of throwing. The match is
  // exact: a boxed int64_t or unsigned value is refused like empty data.
  const int* id = std::any_cast<int>(&data);
  if (!id) {
    engine::Log::Error("UIQuickBuy: opened without a goods id; the selection stays");
    return;
  }
  if (const auto* row = Common::ConfigManager::Instance().GetConfigByID<Config_Player_Store>(*id))
    SelectItem(row);
}

uint64_t UIQuickBuy::Balance() const {
  return selectItemData ? StorePurchase::Balance(*selectItemData) : 0;
}

void UIQuickBuy::SelectItem(const Config_Player_Store* data) {
  if (!data) return;
  selectItemData = data;
  StorePurchase::Article item = StorePurchase::ArticleOf(*data);
  if (item.found) {
    if (icon) icon->SetSprite(Common::LoadUISprite(StorePurchase::SpritePath(item.resName)));
    if (nameText) nameText->SetText(Common::Tr(item.name));
    if (desText) desText->SetText(Common::Tr(item.des));
  }
  if (type1) type1->gameObject()->SetActive(data->moneyType() == 0);
  if (type2) type2->gameObject()->SetActive(data->moneyType() == 1);
  if (!slider) return;

  float price = data->money();
  float most = 0;
  if (price > 0)
    most = std::trunc(float(Balance()) / price);
  else
    engine::Log::Error(engine::Cat("UIQuickBuy: store row ", data->ID(), " has no price; it can't be sold"));
  slider->SetMinValue(0);
  slider->SetMaxValue(most);
  slider->SetValue(0);
  slider->SetValue(1);
  OnChangeSlider(1);
}

void UIQuickBuy::OnChangeSlider(float value) {
  if (countText)
    countText->SetText(Common::TrFormat("数量 <color=#FF6539><size=30>{0}", {screens::FloatText(value)}));
  if (!selectItemData) return;
  float total = selectItemData->money() * value;
  float balance = float(Balance());
  if (moneyText) {
    moneyText->SetText(std::to_string(static_cast<uint64_t>(std::max(0.0f, total))));
    if (total > balance || (slider && slider->maxValue() <= 0)) moneyText->SetText(Common::Tr(kShort));
  }
  if (shopBtn) shopBtn->SetInteractable(total <= balance);
}

void UIQuickBuy::OnClickBtn0() {
  if (slider) slider->SetValue(std::max(slider->minValue(), slider->value() - 1));
}

void UIQuickBuy::OnClickBtn1() {
  if (slider) slider->SetValue(std::min(slider->maxValue(), slider->value() + 1));
}

void UIQuickBuy::OnClickShopBtn() {
  if (!slider || !selectItemData || !(slider->value() > 0)) return;
  const Config_Player_Store& row = *selectItemData;
  float total = row.money() * slider->value();
  auto n = static_cast<int32_t>(slider->value());
  auto cost = static_cast<uint64_t>(std::max(0.0f, total));
  UserData& data = UserData::Instance();
  bool paid = false;
  if (row.moneyType() == 0)
    paid = data.UseGold(cost);
  else if (row.moneyType() == 1)
    paid = data.UseMoney(cost);
  if (paid) {
    if (row.goodsType() == 0)
      data.AddGoods(row.goodsId(), n);
    else if (row.goodsType() == 1)
      data.AddEquip(row.goodsId(), n);
  }
  SelectItem(selectItemData);
  GameEvent::TriggerEvent(GameEventID::UserData);
  // Only a purchase that went through is reported and closes the dialog.
  if (!paid) {
    engine::Log::Warning(
        engine::Cat("UIQuickBuy: ", cost, " for store row ", row.ID(), " could not be paid"));
    return;
  }
  Close();
  Common::UIPage::Instance()->Open<UITipBox>(Common::Tr(kBought));
}

void UIQuickBuy::OnEventUserData(const Common::IEventData& evt) {
  (void)evt;
  if (selectItemData) SelectItem(selectItemData);
}
