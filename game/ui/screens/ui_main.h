#pragma once
// UIMain: the main menu, the page of the main scene; the menu's start button begins a game.
#include <string>

#include "game/ui/ui_base.h"

class UIMain : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIMain.prefab";
  // The layout, on the Normal layer.
  std::string OnPath() override;
};
