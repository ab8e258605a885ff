// The back key of the menu and the play scene.
#include "game/flow/back_key.h"

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "game/ui/screens/ui_confirm.h"
#include "game/ui/ui_page.h"

void BackKey::Update() {
  if (engine::Input::GetButtonDown("Cancel")) Press();
}

void BackKey::Press() {
  if (Common::UIPage::Instance()->Back()) return;
  if (whenNothingToClose) whenNothingToClose();
}

void AskToQuit() {
  Common::UIPage::Instance()->Open<UIConfirm>(
      ConfirmQuestion{"确定退出游戏吗？", "退出", [] { engine::App::Current().Quit(); }});
}
