#pragma once
// PlayerSkin: the part on a player's model that plays its animations, reports the attack frames of an
// animation, and answers the two geometric questions of a fight: which colliders the weapon touches, and
// which other player is the nearest in attack range.
//
// It sits on the model's root object beside the PlayerComponent, the Animator and the attack-range capsule.
// The weapon capsule is set on the model (usually on the jaw, so it moves with the bite). Only the geometry
// of both capsules is read, so they may be disabled colliders that never take part in contacts.
//
// An animation reaches the attack frames through an animator event named "AnimFarmEvent_Attack" whose int
// is the frame's index:
//   {"type": "AnimatorState", "stateName": "Attack1", "length": 0.4,
//    "eventTimes": [0.2], "eventFunctions": ["AnimFarmEvent_Attack"], "eventInts": [0]}
//
//   skin->SetAnimFramCallback([](int index) { ... });
//   skin->PlayAnim(SkinAinmType::Attack, "Attack1");
//   if (Player* target = skin->GetAttackTarget()) ...
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

class Player;

// The kind of animation PlayAnim is asked for; it has no other use.
enum class SkinAinmType { Attack = 0 };

// A capsule in world space: the segment point1-point2 and the radius around it.
struct CapsuleRange {
  engine::Vector3 point1;
  engine::Vector3 point2;
  float radius = 0;
};

class PlayerSkin final : public engine::Component, public engine::AnimationEventReceiver {
  SF_COMPONENT(PlayerSkin)
 public:
  // The weapon's hit volume, set on the model.
  engine::WeakPtr<engine::CapsuleCollider> weapon;
  // The range in which targets are sought: the capsule on the skin's own object unless the model names one.
  engine::WeakPtr<engine::CapsuleCollider> attackRangeCollider;
  // Called on every attack frame with the frame's index.
  std::function<void(int)> animFramCallback;
  // The model's animator, on the same object.
  engine::WeakPtr<engine::Animator> animator;

  // The owner, through the PlayerComponent on this object; null before it is attached and once the player
  // has ended.
  Player* player() const;

  // An attack frame of the animation: logs "AnimFarmEvent_Attack:<index>" and calls animFramCallback.
  void AnimFarmEvent_Attack(int index);
  void SetAnimFramCallback(std::function<void(int)> callback);
  // Plays the animator state `stateName`; the kind is ignored. Without an animator nothing plays (logged).
  void PlayAnim(SkinAinmType ainmType, const std::string& stateName);

  // A capsule collider as a world-space capsule: its centre -+ half its height along its axis, through its
  // transform, and its radius scaled by the larger world scale of the two other axes. The engine's capsules
  // stand along local y (axis 1); `axis` 0 and 2 are local x and z.
  static CapsuleRange GetRange(const engine::CapsuleCollider& collider);
  static CapsuleRange GetRange(int axis, float height, float radius, const engine::Vector3& center,
                               const engine::Transform& transform);
  // Every collider overlapping the weapon's range (empty without a weapon).
  std::vector<engine::Collider*> GetHitColliders() const;
  // The players the weapon touches: through their colliders (PlayerOfCollider) and through the bodies
  // the physics world doesn't hold (PlayerLinks::BodiesTouching). Each once; the owner among them.
  std::vector<Player*> GetHitPlayers() const;
  // The nearest other player whose object has a collider in the attack range: the first one found, replaced
  // only by one strictly nearer to this object. Null when there is none.
  Player* GetAttackTarget() const;

  void OnAnimationEvent(const engine::AnimationEvent& event) override;
  // "weapon" and "attackRangeCollider": references to capsules of the model.
  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  // The range capsule: the one named, else the one on this object.
  engine::CapsuleCollider* AttackRange() const;
};
