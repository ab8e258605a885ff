// Registration of the components that the pages' layouts carry. Each page family adds its own lines.
#include "game/ui/screens/screens_setup.h"

#include "engine/scene/registry.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_task_detail.h"

namespace game {

void RegisterScreenComponents() {
  [[maybe_unused]] auto& registry = engine::ComponentRegistry::Global();
  // Main menu and task detail
  registry.Register<TaskPanel>();
  registry.Register<TaskDetailItem>();
}

}  // namespace game
