// Registration of the components that the pages' layouts carry. Each page family adds its own lines.
#include "game/ui/screens/screens_setup.h"

#include "engine/scene/registry.h"
#include "game/ui/screens/entry_grid.h"
#include "game/ui/screens/handed_layout.h"
#include "game/ui/screens/row_stack.h"
#include "game/ui/screens/ui_goods.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/screens/ui_store.h"
#include "game/ui/screens/ui_task_detail.h"
#include "game/ui/screens/ui_unlock_scroll_view.h"

namespace game {

void RegisterScreenComponents() {
  // Registering again replaces a factory with the same one, so this may run more than once.
  auto& registry = engine::ComponentRegistry::Global();
  // UIPlay: the unlock strip and its entries.
  registry.Register<UIUnlockScrollView>();
  registry.Register<UnlockShowItem>();
  // Leaderboard: its list and the list's entries.
  registry.Register<UIRankScrollView>();
  registry.Register<RankItem>();
  // The store and the bag: their list entries and the grid that places them.
  registry.Register<EntryGrid>();
  registry.Register<StoreItem>();
  registry.Register<GoodsItem>();
  // Main menu and task detail: the task panel and the detail entries.
  registry.Register<TaskPanel>();
  registry.Register<TaskDetailItem>();
  // Settings: the rows of its panel; the play controls' sides that it sets.
  registry.Register<RowStack>();
  registry.Register<HandedLayout>();
}

}  // namespace game
