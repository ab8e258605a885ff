// The UIPlayerOpera page.
#include "game/ui/screens/ui_player_opera.h"

namespace View {

std::string UIPlayerOpera::OnPath() {
  uiLayer = Common::LayerType::Normal;
  return kLayoutPath;
}

}  // namespace View
