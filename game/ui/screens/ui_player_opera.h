#pragma once
// UIPlayerOpera: the play controls page (joystick area and attack button), opened with the HUD.
#include <string>

#include "game/ui/ui_base.h"

namespace View {

class UIPlayerOpera : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIPlayerOpera.prefab";
  // The layout, on the Normal layer.
  std::string OnPath() override;
};

}  // namespace View
