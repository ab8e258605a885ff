#pragma once
// UIPlayerOpera: the play controls page, opened with the HUD. Its "DirPanel" covers the screen and carries
// the floating joystick (JoystickTouch, added here); its attack button "FrieBtn" raises InputFire with
// skill 0 for the own snake. For a left-handed player the stick rests on the right and the button stands
// on the left (HandedLayout).
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "game/ui/ui_base.h"

class JoystickTouch;

namespace View {

class UIPlayerOpera : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIPlayerOpera.prefab";

  engine::WeakPtr<engine::Button> attackBtn;
  engine::WeakPtr<JoystickTouch> joystick;

  // The layout, on the Normal layer.
  std::string OnPath() override;
  void InitView() override;
};

}  // namespace View
