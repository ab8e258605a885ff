// Registration of the components that the pages' layouts carry. Each page family adds its own lines.
#include "game/ui/screens/screens_setup.h"

#include "engine/scene/registry.h"

namespace game {

void RegisterScreenComponents() {
  [[maybe_unused]] auto& registry = engine::ComponentRegistry::Global();
}

}  // namespace game
