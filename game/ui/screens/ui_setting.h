#pragma once
// UISetting: the settings page with two sliders, steering sensitivity (`opera`) and sound volume (`sound`),
// the language (中文 or English, kept in the setting "LanguageConfig") and a button to the controls page.
// Opened from the main menu and from the HUD; game time stands still while it is shown.
//
//   UIPage::Instance()->Open<UISetting>();
//
// Every slider change goes straight into the saved settings (UserData::SetOpera / SetSound, whole percent);
// the volume is also the engine's master volume at once. Movement reads the sensitivity on its next turn.
#include <string>

#include "engine/scene/object.h"
#include "engine/ui/selectable.h"
#include "game/core/language_manager.h"
#include "game/ui/ui_base.h"

class UISetting : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UISetting.prefab";
  static constexpr const char* kSelectedTab = "BundleRes/Sprites/tab_selected.png";
  static constexpr const char* kUnselectedTab = "BundleRes/Sprites/tab_unselected.png";

  engine::WeakPtr<engine::Button> closeBtn;
  engine::WeakPtr<engine::Slider> opera;
  engine::WeakPtr<engine::Slider> sound;
  engine::WeakPtr<engine::Button> chineseBtn;
  engine::WeakPtr<engine::Button> englishBtn;
  engine::WeakPtr<engine::Button> controlsBtn;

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

  // The language buttons show which language is on.
  void OnRefreshLanguage() override;

  void OnChangeOpera(float value);
  void OnChangeSound(float value);
  void OnChangeLanguage(Common::LanguageType type);

  // True while this page holds game time at 0.
  bool pausing() const { return pausing_; }

 private:
  void Resume();
  bool pausing_ = false;
};
