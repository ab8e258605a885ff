#pragma once
// UIPlay: the play HUD, opened with the controls page when the play scene starts.
#include <string>

#include "game/ui/ui_base.h"

class UIPlay : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIPlay.prefab";
  // The layout, on the Middle layer.
  std::string OnPath() override;
};
