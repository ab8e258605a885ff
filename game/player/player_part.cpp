// The owner of a collider: the player on its object, or the player its body part belongs to.
#include "game/player/player_part.h"

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "game/player/player.h"
#include "game/player/player_manager.h"

Player* PlayerOfCollider(const engine::Collider& collider) {
  const engine::GameObject& object = *collider.gameObject();
  if (auto* bridge = object.GetComponent<PlayerComponent>()) return bridge->player;
  const auto* part = object.GetComponent<PlayerPart>();
  if (!part || part->ownerID == 0 || !PlayerManager::Exists()) return nullptr;
  const auto& players = PlayerManager::Ins().playerDic;
  auto it = players.find(part->ownerID);
  return it == players.end() || it->second->disposed() ? nullptr : it->second.get();
}
