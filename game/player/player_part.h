#pragma once
// PlayerPart: a piece of a player's body that stands in the scene on its own (a snake's body nodes), with
// the id of the player it belongs to, so a bite or a contact with it reaches that player.
// PlayerOfCollider: the player a collider belongs to, through the PlayerComponent on its object or the
// PlayerPart there; null for anything else, or once the player has ended.
#include <cstdint>

#include "engine/scene/component.h"

namespace engine {
class Collider;
}
class Player;

class PlayerPart : public engine::Component {
  SF_COMPONENT(PlayerPart)
 public:
  uint32_t ownerID = 0;  // the player's id; 0 while the part belongs to nobody
};

Player* PlayerOfCollider(const engine::Collider& collider);
