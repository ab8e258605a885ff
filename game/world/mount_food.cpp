// MountFood: placing an item and registering it with the field's renderer.
#include "game/world/mount_food.h"

#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"
#include "game/world/food_manager.h"
#include "game/world/instance_render.h"

namespace {

const engine::Vector3 kFoodScale{0.3f, 0.3f, 0.3f};  // the picture's size on the floor

}  // namespace

void MountFood::Init(const engine::Vector3& pos, int type, int cell) {
  isInit = true;
  nodeType = type;
  cellIndex = cell;
  transform()->SetPosition(pos);
  uvData = FoodAtlasCell(nodeType, tilingSize);
  Show(true);
}

void MountFood::Show(bool show) {
  gameObject()->SetActive(show);
  FoodManager* field = FoodManager::Instance();
  InstanceRenderFood* renderer = field ? field->renderFood.get() : nullptr;
  if (renderer) renderer->AddItem(show, cellIndex, transform()->position(), uvData, kFoodScale);
}

void MountFood::Serialize(engine::FieldVisitor& v) {
  v.Field("tilingSize", tilingSize);
}
