#pragma once
// UISetting: the settings page: steering sensitivity (`opera`) and sound volume (`sound`) on sliders, the
// left-handed controls (`hand`) on a switch, the language (中文 or English, kept in the setting
// "LanguageConfig") on two tabs, and a button to the controls page. Opened from the main menu and from the
// HUD; game time stands still while it is shown. Its panel is a stack of rows ("Panel/<Name>Row"), one child
// a setting: a new setting is one more row in the layout.
//
//   UIPage::Instance()->Open<UISetting>();
//
// Every change goes straight into the saved settings (UserData::SetOpera / SetSound, whole percent, and
// SetLeftHanded); the volume is also the engine's master volume at once. Movement reads the sensitivity on
// its next turn, the play controls the sides on their next frame.
// The last row is the leaderboard's address (game::BoardClient): empty keeps the game offline; an edit is
// taken when it ends, and anything but an http(s) address is refused with a tip.
#include <string>

#include "engine/scene/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/language_manager.h"
#include "game/ui/ui_base.h"

class UISetting : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UISetting.prefab";
  static constexpr const char* kSelectedTab = "BundleRes/Sprites/tab_selected.png";
  static constexpr const char* kUnselectedTab = "BundleRes/Sprites/tab_unselected.png";
  static constexpr engine::Color kInk{0.231f, 0.137f, 0.267f, 1};  // #3B2344, the panels' text

  engine::WeakPtr<engine::Button> closeBtn;
  engine::WeakPtr<engine::Slider> opera;
  engine::WeakPtr<engine::Slider> sound;
  engine::WeakPtr<engine::Toggle> hand;
  engine::WeakPtr<engine::InputField> board;
  engine::WeakPtr<engine::Button> chineseBtn;
  engine::WeakPtr<engine::Button> englishBtn;
  engine::WeakPtr<engine::Button> controlsBtn;

  // The layout, on the Top layer.
  std::string OnPath() override;
  // Looks up the children, wires them, puts them at the saved values and stacks the rows.
  void InitView() override;
  // Hides the game-club button and stops game time.
  void Show() override;
  // Lets game time run again and shows the game-club button.
  void Close() override;
  // A scene change while the page is shown must not leave the game paused.
  void Dispose() override;

  void OnChangeOpera(float value);
  void OnChangeSound(float value);
  void OnChangeHand(bool leftHanded);
  // Stores the leaderboard address, or refuses it with a tip and shows the stored one again.
  void OnEndEditBoard(const std::string& address);
  void OnChangeLanguage(Common::LanguageType type);
  // The layout's labels and the board row's texts in the new language; the language tabs show which
  // language is on.
  void OnRefreshLanguage() override;

  // True while this page holds game time at 0.
  bool pausing() const { return pausing_; }

 private:
  void Resume();
  bool pausing_ = false;
};
