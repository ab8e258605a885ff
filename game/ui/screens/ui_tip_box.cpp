// The UITipBox page.
#include "game/ui/screens/ui_tip_box.h"

std::string UITipBox::OnPath() {
  uiLayer = Common::LayerType::Idle;
  return kLayoutPath;
}
