// The UIOver page.
#include "game/ui/screens/ui_over.h"

std::string UIOver::OnPath() {
  uiLayer = Common::LayerType::Top;
  return kLayoutPath;
}
