#pragma once
// UISetting: the settings page with two sliders, steering sensitivity (`opera`) and sound volume (`sound`).
// Opened from the main menu and from the HUD; game time stands still while it is shown.
//
//   UIPage::Instance()->Open<UISetting>();
//
// Every slider change goes straight into the saved settings (UserData::SetOpera / SetSound, whole percent);
// the volume is also the engine's master volume at once. Movement reads the sensitivity on its next turn.
#include <string>

#include "engine/scene/object.h"
#include "engine/ui/selectable.h"
#include "game/ui/ui_base.h"

class UISetting : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UISetting.prefab";

  engine::WeakPtr<engine::Button> closeBtn;
  engine::WeakPtr<engine::Slider> opera;
  engine::WeakPtr<engine::Slider> sound;

  // The layout, on the Top layer.
  std::string OnPath() override;
  // Looks up the children, wires them and puts the sliders at the saved values.
  void InitView() override;
  // Hides the game-club button and stops game time.
  void Show() override;
  // Lets game time run again and shows the game-club button.
  void Close() override;
  // A scene change while the page is shown must not leave the game paused.
  void Dispose() override;

  void OnChangeOpera(float value);
  void OnChangeSound(float value);

  // True while this page holds game time at 0.
  bool pausing() const { return pausing_; }

 private:
  void Resume();
  bool pausing_ = false;
};
