#pragma once
// UIConfirm: a yes-or-no question over whatever is shown (the Popup layer): a message, a button that
// confirms and one that cancels. Escape and the cancel button close it without doing anything.
//
//   UIPage::Instance()->Open<UIConfirm>(ConfirmQuestion{"确定退出游戏吗？", "退出", [] { app.Quit(); }});
#include <any>
#include <functional>
#include <string>

#include "engine/scene/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

// What the dialog asks; the texts are the Chinese ones, shown in the player's language.
struct ConfirmQuestion {
  std::string message;
  std::string confirmLabel;  // "" keeps the layout's
  std::function<void()> onConfirm;
};

class UIConfirm : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIConfirm.prefab";

  engine::WeakPtr<engine::Text> message;
  engine::WeakPtr<engine::Text> confirmText;
  engine::WeakPtr<engine::Button> confirmBtn;
  engine::WeakPtr<engine::Button> cancelBtn;

  // The layout, on the Popup layer.
  std::string OnPath() override;
  void InitView() override;
  // The question (a ConfirmQuestion; anything else asks nothing and confirms nothing).
  void SetDate(const std::any& data) override;
  // The question's texts again, in the new language.
  void OnRefreshLanguage() override;

  void OnClickConfirm();

 private:
  void ShowQuestion();
  ConfirmQuestion question_;
};
