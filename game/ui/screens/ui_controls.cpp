// The controls page and its one showing at a first game.
#include "game/ui/screens/ui_controls.h"

#include "engine/platform/settings.h"
#include "game/core/clock_hold.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/ui_page.h"

bool UIControls::ShowAtFirstGame() {
#ifdef __ANDROID__
  return false;  // a phone has its touch controls on screen, and no keys or pad to explain
#endif
  engine::Settings& settings = engine::Settings::Current();
  if (settings.GetInt(kShownKey, 0) != 0) return false;
  if (!Common::UIPage::Instance()->Open<UIControls>()) return false;
  settings.SetInt(kShownKey, 1);
  return true;
}

std::string UIControls::OnPath() {
  uiLayer = Common::LayerType::Popup;
  return kLayoutPath;
}

void UIControls::InitView() {
  engine::GameObject* root = view.get();
  closeBtn = game::FindChildComponent<engine::Button>(root, "BackBtn", "UIControls");
  okBtn = game::FindChildComponent<engine::Button>(root, "Panel/OkBtn", "UIControls");
  for (engine::Button* button : {closeBtn.get(), okBtn.get()})
    if (button) Common::ButtonExt::OnClickListener(button, [this] { Close(); });
}

void UIControls::Show() {
  UIBase::Show();
  Common::ClockHold::Take(this);
  pausing_ = true;
}

void UIControls::Close() {
  UIBase::Close();
  Resume();
}

void UIControls::Dispose() {
  Resume();
  UIBase::Dispose();
}

void UIControls::Resume() {
  if (!pausing_) return;
  pausing_ = false;
  Common::ClockHold::Release(this);  // the clock runs again once nobody else (the settings page) holds it
}
