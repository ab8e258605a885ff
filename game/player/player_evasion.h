#pragma once
// PlayerEvasion: fires skill slot 1, the dodge. It keeps the own player's last steering input, and on the
// own player's InputFire (slot 1) it uses the skill, turns the player sharply toward that steering
// direction (InputLookAt, speed 300; nothing before any steering came in) and plays the evasion animation.
// The evasion never advances its combo step, so it always plays the skill's first animation.
//
// It sits on the player's object beside the PlayerComponent and the PlayerSkin; the player row attaches it
// by its class name. Only the own player (DataLinks::SelfPlayerId when the part starts) listens to input.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "game/core/config_rows.h"
#include "game/player/player_skin.h"

class Player;

namespace Common {
class IEventData;
}

class PlayerEvasion final : public engine::Component {
  SF_COMPONENT(PlayerEvasion)
 public:
  // A dodge that the cool-down allows also darts the player ahead this long, showing this streak behind.
  static constexpr float kDashTime = 0.3f;
  static constexpr const char* kDashEffect = "BundleRes/Effect/Effect_Dash.prefab";

  // The owner, through the PlayerComponent on this object; null once the player has ended.
  Player* player() const;

  // The skill slot last fired (always 1).
  int skillIndex = 1;
  engine::WeakPtr<PlayerSkin> playerSkin;
  float skillHitTime = 0;
  // Stays 0.
  int skillHitStep = 0;
  // The last steering input: x = Horizontal, z = Vertical.
  engine::Vector3 evasionDir = engine::Vector3::zero();
  // Skill slot 1's row, looked up on the first fire.
  const Common::Config_Player_Skill* config = nullptr;
  std::vector<int32_t> skills;

  void OnInputMove(const Common::IEventData& evt);
  void OnInputFire(const Common::IEventData& evt);
  // Fires the dodge as the own player's InputFire does; for players driven by the game (rivals).
  void Fire();


 protected:
  void Start() override;
};
