#pragma once
// RowStack: stacks a panel's rows from its top down, each at its own height, and makes the panel exactly
// tall enough for them (it keeps its centre). Children before `firstRow` (a title ribbon, say) keep their
// own place; inactive rows take no room. `follower`, an element beside the panel (its close button), keeps
// its place relative to the panel's top edge. A page calls Arrange once its rows are set up, so adding a row
// to a layout is adding one child.
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/component_ref.h"
#include "engine/ui/rect_transform.h"

namespace game {

class RowStack final : public engine::Component {
  SF_COMPONENT(RowStack)
 public:
  int firstRow = 0;
  float paddingTop = 0;
  float spacing = 0;
  float paddingBottom = 0;
  engine::ComponentRef<engine::RectTransform> follower;

  // Places every active row (anchored at the panel's top centre) and sets the panel's height; returns
  // the number of rows placed.
  int Arrange();

  void Serialize(engine::FieldVisitor& v) override;
};

}  // namespace game
