// The yes-or-no dialog.
#include "game/ui/screens/ui_confirm.h"

#include "game/core/language_manager.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/layout_lookup.h"

std::string UIConfirm::OnPath() {
  uiLayer = Common::LayerType::Popup;
  return kLayoutPath;
}

void UIConfirm::InitView() {
  engine::GameObject* root = view.get();
  message = game::FindChildComponent<engine::Text>(root, "Panel/Message", "UIConfirm");
  confirmText = game::FindChildComponent<engine::Text>(root, "Panel/ConfirmBtn/Text", "UIConfirm");
  confirmBtn = game::FindChildComponent<engine::Button>(root, "Panel/ConfirmBtn", "UIConfirm");
  cancelBtn = game::FindChildComponent<engine::Button>(root, "Panel/CancelBtn", "UIConfirm");
  if (engine::Button* b = confirmBtn.get())
    Common::ButtonExt::OnClickListener(b, [this] { OnClickConfirm(); });
  if (engine::Button* b = cancelBtn.get()) Common::ButtonExt::OnClickListener(b, [this] { Close(); });
}

void UIConfirm::SetDate(const std::any& data) {
  const auto* question = std::any_cast<ConfirmQuestion>(&data);
  question_ = question ? *question : ConfirmQuestion{};
  ShowQuestion();
}

void UIConfirm::OnRefreshLanguage() {
  UIBase::OnRefreshLanguage();
  ShowQuestion();
}

void UIConfirm::ShowQuestion() {
  game::SetText(message, Common::Tr(question_.message));
  if (!question_.confirmLabel.empty()) game::SetText(confirmText, Common::Tr(question_.confirmLabel));
}

void UIConfirm::OnClickConfirm() {
  auto confirm = question_.onConfirm;  // the answer may end the page's scene
  Close();
  if (confirm) confirm();
}
