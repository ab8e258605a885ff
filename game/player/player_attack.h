#pragma once
// PlayerAttack: fires skill slot 0, the bite. On the own player's InputFire (slot 0) it uses the skill,
// turns the player toward the nearest target in range (InputLookAt, speed 30), and plays the combo step's
// animation. On every attack frame of that animation it applies one skill hit to each other player the
// weapon touches. A hit within the step's interval of the previous one advances the combo (wrapping after
// the last animation); a frame that hits nobody, or hits too late, starts it over. The weapon touches a
// player through its own colliders or through the parts of its body standing on their own (PlayerPart);
// a player dodging (Player::dodgeUntil) is missed.
//
// It sits on the player's object beside the PlayerComponent and the PlayerSkin; the player row attaches it
// by its class name. Only the own player (DataLinks::SelfPlayerId when the part starts) listens to input.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/config_rows.h"
#include "game/player/player_skin.h"

class Player;

namespace Common {
class IEventData;
}

class PlayerAttack final : public engine::Component {
  SF_COMPONENT(PlayerAttack)
 public:
  // The bite's effect, and where in the head's space it shows (before the mouth, near the ground).
  static constexpr const char* kBiteEffect = "BundleRes/Effect/Effect_Bite.prefab";
  static constexpr engine::Vector3 kBiteAt{0, -0.08f, 0.62f};

  // The owner, through the PlayerComponent on this object; null once the player has ended.
  Player* player() const;

  // The skill slot last fired (always 0).
  int skillIndex = 0;
  // The skin on the same object.
  engine::WeakPtr<PlayerSkin> playerSkin;
  // The players the current attack frame touches, each once.
  std::map<uint32_t, std::weak_ptr<Player>> hitPlayer;
  // Game time of the last combo hit, or of the combo's start.
  float skillHitTime = 0;
  // The combo window of the current step.
  float hitIntervalTime = 1;
  // The combo step: an index into the skill's animations.
  int skillHitStep = 0;
  // Skill slot 0's row, looked up on the first fire.
  const Common::Config_Player_Skill* config = nullptr;
  // The owner's skill ids.
  std::vector<int32_t> skills;

  // The handlers, public for the bus and the skin's callback.
  void OnInputFire(const Common::IEventData& evt);
  void OnAttackFrame(int animIndex);
  // Fires the bite as the own player's InputFire does; for players driven by the game (rivals). A bite
  // fired while the skill still cools down plays its animation but lands on nobody.
  void Fire();
  // Whether the weapon touches another live player now: a bite fired now would most likely land.
  bool WouldHit() const;

 protected:
  void Start() override;

 private:
  // Slot 0's row, looked up once; null (logged) when the player has no such skill.
  const Common::Config_Player_Skill* Config();
  // Whether the last fire found the skill ready, so its attack frame may hit.
  bool biteReady_ = true;
};
