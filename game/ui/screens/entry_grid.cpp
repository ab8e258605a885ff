// EntryGrid and the pages' child lookup.
#include "game/ui/screens/entry_grid.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/ui/rect_transform.h"

namespace game {

// Lays out the active children as a centred grid in one pass and sizes the content to match. Cells
// are numbered by the children placed, not by child index, so hidden ones leave no gaps. The
// layout is computed only when Arrange is called, so it must run again after entries or fields
// change.
int EntryGrid::Arrange() {
  auto* content = gameObject()->GetComponent<engine::RectTransform>();
  if (!content) return 0;
  // At least one column, since perRow is a divisor below.
  int perRow = std::max(1, columns);
  float rowWidth = perRow * cellSize.x + (perRow - 1) * spacing.x;
  int used = 0;
  engine::Transform& t = gameObject()->transform();
  for (int i = 0; i < t.childCount(); ++i) {
    engine::GameObject* child = t.GetChild(i)->gameObject();
    if (!child->activeSelf()) continue;
    auto* rect = child->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    int row = used / perRow, column = used % perRow;
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta(cellSize);
    // With the default fields a row is 940 wide, so the columns sit at x -320, 0 and 320, and the
    // rows start at y -20, -340 and so on.
    rect->SetAnchoredPosition({-rowWidth / 2 + cellSize.x / 2 + column * (cellSize.x + spacing.x),
                               -(paddingTop + row * (cellSize.y + spacing.y))});
    ++used;
  }
  // Rounds up: 7 entries in 3 columns take 3 rows.
  int rows = (used + perRow - 1) / perRow;
  float height = paddingTop + paddingBottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  content->SetSizeDelta({content->sizeDelta().x, used ? height : 0});
  return used;
}

void ArrangeEntriesBeside(engine::GameObject* entryTemplate) {
  if (!entryTemplate) return;
  if (auto* grid = entryTemplate->transform().parent()->gameObject()->GetComponent<EntryGrid>())
    grid->Arrange();
}

void EntryGrid::Serialize(engine::FieldVisitor& v) {
  v.Field("columns", columns);
  v.Field("cellSize", cellSize);
  v.Field("spacing", spacing);
  v.Field("paddingTop", paddingTop);
  v.Field("paddingBottom", paddingBottom);
}

}  // namespace game
