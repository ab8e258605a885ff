// The UIPlay page.
#include "game/ui/screens/ui_play.h"

std::string UIPlay::OnPath() {
  uiLayer = Common::LayerType::Middle;
  return kLayoutPath;
}
