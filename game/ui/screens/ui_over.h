#pragma once
// UIOver: the game-over page, shown when the own snake dies: revive, play again or home.
#include <string>

#include "game/ui/ui_base.h"

class UIOver : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIOver.prefab";
  // The layout, on the Top layer.
  std::string OnPath() override;
};
