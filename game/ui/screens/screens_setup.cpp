// Registration of the components that the pages' layouts carry. Each page family adds its own lines.
#include "game/ui/screens/screens_setup.h"

#include "engine/scene/registry.h"
#include "game/ui/screens/entry_grid.h"
#include "game/ui/screens/ui_goods.h"
#include "game/ui/screens/ui_store.h"

namespace game {

void RegisterScreenComponents() {
  [[maybe_unused]] auto& registry = engine::ComponentRegistry::Global();
  // The store and the bag: their list entries and the grid that places them.
  registry.Register<EntryGrid>();
  registry.Register<StoreItem>();
  registry.Register<GoodsItem>();
}

}  // namespace game
