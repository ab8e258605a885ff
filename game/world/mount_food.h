#pragma once
// MountFood: one food item on the floor. It sits on the root of the item's model, beside the trigger that
// the snake's head touches (tag "Food"), and registers the item with the food field's instanced renderer
// under its cell index, with the atlas cell of its node type. The food field places, hides and reuses it.
//
//   item->Init(position, row->nodeType(), cellIndex);   // placed and shown
//   item->Show(false);                                  // hidden, out of the renderer
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "game/world/food_atlas.h"

class MountFood : public engine::Component {
  SF_COMPONENT(MountFood)
 public:
  int nodeType = 0;                     // inserted into the snake when eaten
  int cellIndex = 0;                    // the cell it occupies; its index in the renderer
  float tilingSize = kFoodAtlasTiling;  // one atlas cell in texture coordinates
  bool isInit = false;                  // set by the first Init
  engine::Vector4 uvData;               // (scale u, scale v, offset u, offset v) of its atlas cell

  // Stores the type and cell, moves the item to pos (world), picks its atlas cell and shows it.
  void Init(const engine::Vector3& pos, int nodeType, int cellIndex);
  // Activates or deactivates the item and adds it to (or removes it from) the field's renderer.
  void Show(bool show);

  void Serialize(engine::FieldVisitor& v) override;
};
