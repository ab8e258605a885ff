#pragma once
// EntryGrid: lays the active children of a list's content out in rows of equal cells, left to right and
// top to bottom, and makes the content tall enough to scroll through them all. The store and the bag put
// it on "Scroll View/Viewport/Content" and call Arrange after they (re)build their entries; inactive
// children (the hidden template, unused pooled entries) take no cell.
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"

namespace game {

class EntryGrid final : public engine::Component {
  SF_COMPONENT(EntryGrid)
 public:
  int columns = 3;
  engine::Vector2 cellSize{300, 300};
  engine::Vector2 spacing{20, 20};
  float paddingTop = 20;
  float paddingBottom = 20;

  // Places every active child in its cell (anchored at the content's top centre) and sets the content's
  // height; returns the number of cells used.
  int Arrange();

  void Serialize(engine::FieldVisitor& v) override;
};

// Arranges the grid on the content that holds a list's entry template, when that content has one.
void ArrangeEntriesBeside(engine::GameObject* entryTemplate);

}  // namespace game
