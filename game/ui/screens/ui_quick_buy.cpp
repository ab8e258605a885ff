// The UIQuickBuy page.
#include "game/ui/screens/ui_quick_buy.h"

std::string UIQuickBuy::OnPath() {
  uiLayer = Common::LayerType::Popup;
  return kLayoutPath;
}
