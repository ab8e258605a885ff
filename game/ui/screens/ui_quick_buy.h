#pragma once
// UIQuickBuy: the dialog that sells one missing item (energy, revive item or a prop); opened with the goods
// id as its data, which is also the id of the store row that sells it. It counts and prices like the store
// (a slider of affordable units, −/+ steps, "金额不足！" when short), buys, says "购买成功！" and closes.
// Game time stands still while it is open: every way of closing it, the scene's end included, starts the
// clock again.
//
//   UIPage::Instance()->Open<UIQuickBuy>(std::any(10001));   // a boxed int goods id
//
// It only buys: the refused action (start, revive, use) is the player's to repeat.
#include <any>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/config_rows.h"
#include "game/ui/ui_base.h"

class UIQuickBuy : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIQuickBuy.prefab";
  static constexpr const char* kBought = "购买成功！";
  static constexpr const char* kShort = "金额不足！";

  // The layout, on the Popup layer.
  std::string OnPath() override;
  // Finds the children, wires the buttons and the slider, hides the ad button, follows the balance.
  void InitView() override;
  // Hides the host's club button, shows the page and stops game time.
  void Show() override;
  // Hides the page, starts game time again and shows the club button.
  void Close() override;
  // The goods id (an int) selects the store row of that id; anything else, or an unknown id, keeps the
  // selection as it was.
  void SetDate(const std::any& data) override;
  // A shown page goes with its UI root: the clock must not stay stopped in the next scene.
  void Dispose() override;

  // Shows the row's item and currency and sets the count to 1 (or 0 when not even one is affordable).
  void SelectItem(const Common::Config_Player_Store* data);
  void OnChangeSlider(float value);
  void OnClickBtn0();
  void OnClickBtn1();
  // Pays for the chosen count and adds it to the inventory; on success says so and closes.
  void OnClickShopBtn();
  // The ad button has no action.
  void OnClickADBtn() {}
  void OnEventUserData(const Common::IEventData& evt);

  engine::Image* icon = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* desText = nullptr;
  engine::Button* shopBtn = nullptr;
  engine::Button* adBtn = nullptr;
  engine::Image* type1 = nullptr;
  engine::Image* type2 = nullptr;
  engine::Text* moneyText = nullptr;
  engine::Slider* slider = nullptr;
  engine::Text* countText = nullptr;
  engine::Button* btn0 = nullptr;
  engine::Button* btn1 = nullptr;
  engine::Button* closeBtn = nullptr;

  // The store row on sale; null until the first selection.
  const Common::Config_Player_Store* selectItemData = nullptr;

 private:
  // Gold for gold rows, money for money rows, nothing for any other currency.
  uint64_t Balance() const;
  bool isShown_ = false;
};
