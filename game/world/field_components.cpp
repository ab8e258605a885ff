// Registration of the food field, eating and body display components.
#include "game/world/field_components.h"

#include "engine/scene/registry.h"
#include "game/core/class_registry.h"
#include "game/world/effect_lifetime.h"
#include "game/world/food_manager.h"
#include "game/world/ground_shadow.h"
#include "game/world/mount_food.h"
#include "game/world/player_eat.h"
#include "game/world/player_snake_body.h"
#include "game/world/snake_body_node.h"

namespace game {

void RegisterWorldFieldComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<EffectLifetime>();
  registry.Register<GroundShadow>();
  registry.Register<FoodManager>();
  registry.Register<MountFood>();
  registry.Register<PlayerEat>();
  registry.Register<PlayerSnakeBody>();
  registry.Register<SnakeBodyNode>();
  auto& parts = Common::ClassRegistry<engine::Component>::Instance();
  if (!parts.Contains(PlayerEat::kTypeName)) parts.Register<PlayerEat>(PlayerEat::kTypeName);
  if (!parts.Contains(PlayerSnakeBody::kTypeName))
    parts.Register<PlayerSnakeBody>(PlayerSnakeBody::kTypeName);
}

}  // namespace game
