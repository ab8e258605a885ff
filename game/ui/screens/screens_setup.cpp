// Registration of the components that the pages' layouts carry. Each page family adds its own lines.
#include "game/ui/screens/screens_setup.h"

#include "engine/scene/registry.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/screens/ui_unlock_scroll_view.h"

namespace game {

void RegisterScreenComponents() {
  [[maybe_unused]] auto& registry = engine::ComponentRegistry::Global();
  // UIPlay: the unlock strip and its entries.
  if (!registry.Has(UIUnlockScrollView::kTypeName)) registry.Register<UIUnlockScrollView>();
  if (!registry.Has(UnlockShowItem::kTypeName)) registry.Register<UnlockShowItem>();
  // Leaderboard: its list and the list's entries.
  if (!registry.Has(UIRankScrollView::kTypeName)) registry.Register<UIRankScrollView>();
  if (!registry.Has(RankItem::kTypeName)) registry.Register<RankItem>();
}

}  // namespace game
