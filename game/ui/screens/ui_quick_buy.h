#pragma once
// UIQuickBuy: the dialog that sells one missing item; opened with the goods id as its data.
#include <string>

#include "game/ui/ui_base.h"

class UIQuickBuy : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIQuickBuy.prefab";
  // The layout, on the Popup layer.
  std::string OnPath() override;
};
