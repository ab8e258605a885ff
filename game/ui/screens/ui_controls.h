#pragma once
// UIControls: the controls of the game on a desktop and a pad (keys, mouse, pad), one line each, over
// whatever is shown (the Popup layer). Shown once at a player's first game, and whenever the settings
// page's "Controls" button asks; Escape, its close button or "Got it" close it. While it is shown over a
// running game, game time stands still.
//
//   UIControls::ShowAtFirstGame();       // the play scene's start: only the very first time
//   UIPage::Instance()->Open<UIControls>();
#include <string>

#include "engine/scene/object.h"
#include "engine/ui/selectable.h"
#include "game/ui/ui_base.h"

class UIControls : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIControls.prefab";
  // The persistent setting that says the page was shown at a first game.
  static constexpr const char* kShownKey = "ControlsShown";

  // Opens the page unless it has been shown at a game before, and remembers that it now has.
  static bool ShowAtFirstGame();

  engine::WeakPtr<engine::Button> closeBtn;
  engine::WeakPtr<engine::Button> okBtn;

  // The layout, on the Popup layer.
  std::string OnPath() override;
  void InitView() override;
  // Holds the game clock (a game behind the page waits for the player to read).
  void Show() override;
  void Close() override;
  void Dispose() override;

 private:
  void Resume();
  bool pausing_ = false;
};
