#pragma once
// UITipBox: a one-line message over every other page; opened with the text as its data.
#include <string>

#include "game/ui/ui_base.h"

class UITipBox : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UITipBox.prefab";
  // The layout, on the Idle layer.
  std::string OnPath() override;
};
