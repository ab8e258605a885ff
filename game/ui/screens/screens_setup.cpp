// Registration of the components that the pages' layouts carry. Each page family adds its own lines.
#include "game/ui/screens/screens_setup.h"

#include "engine/scene/registry.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/screens/ui_task_detail.h"

namespace game {

void RegisterScreenComponents() {
  [[maybe_unused]] auto& registry = engine::ComponentRegistry::Global();
  // Leaderboard: its list and the list's entries.
  if (!registry.Has(UIRankScrollView::kTypeName)) registry.Register<UIRankScrollView>();
  if (!registry.Has(RankItem::kTypeName)) registry.Register<RankItem>();
  // Main menu and task detail: the task panel and the detail entries.
  if (!registry.Has(TaskPanel::kTypeName)) registry.Register<TaskPanel>();
  if (!registry.Has(TaskDetailItem::kTypeName)) registry.Register<TaskDetailItem>();
}

}  // namespace game
