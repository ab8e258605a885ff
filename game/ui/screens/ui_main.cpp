// The UIMain page.
#include "game/ui/screens/ui_main.h"

std::string UIMain::OnPath() {
  uiLayer = Common::LayerType::Normal;
  return kLayoutPath;
}
