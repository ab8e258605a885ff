// RowStack: a panel's rows, top down.
#include "game/ui/screens/row_stack.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace game {

int RowStack::Arrange() {
  auto* panel = gameObject()->GetComponent<engine::RectTransform>();
  if (!panel) return 0;
  engine::Transform& t = gameObject()->transform();
  float y = paddingTop;
  int rows = 0;
  for (int i = firstRow; i < t.childCount(); ++i) {
    engine::GameObject* child = t.GetChild(i)->gameObject();
    auto* rect = child->GetComponent<engine::RectTransform>();
    if (!child->activeSelf() || !rect) continue;
    if (rows > 0) y += spacing;
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetAnchoredPosition({rect->anchoredPosition().x, -y});
    y += rect->sizeDelta().y;
    ++rows;
  }
  float grown = y + paddingBottom - panel->sizeDelta().y;
  panel->SetSizeDelta({panel->sizeDelta().x, y + paddingBottom});
  if (engine::RectTransform* f = follower.get())
    f->SetAnchoredPosition(f->anchoredPosition() + engine::Vector2{0, grown * (1 - panel->pivot().y)});
  return rows;
}

void RowStack::Serialize(engine::FieldVisitor& v) {
  v.Field("firstRow", firstRow);
  v.Field("paddingTop", paddingTop);
  v.Field("spacing", spacing);
  v.Field("paddingBottom", paddingBottom);
  follower.Visit(v, "follower");
}

}  // namespace game
