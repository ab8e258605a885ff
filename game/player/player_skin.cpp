// PlayerSkin: animation playing, attack frames, and the weapon and range capsules as world-space queries.
#include "game/player/player_skin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/player/player.h"
#include "game/player/player_links.h"
#include "game/player/player_part.h"

namespace {

// The player whose bridge sits on the collider's own object, if any.
Player* PlayerOf(const engine::Collider& collider) {
  // Parents are not searched, so a collider on a child object without its own bridge does not
  // count as a player in GetAttackTarget.
  auto* bridge = collider.gameObject()->GetComponent<PlayerComponent>();
  return bridge ? bridge->player : nullptr;
}

}  // namespace

Player* PlayerSkin::player() const {
  auto* bridge = gameObject()->GetComponent<PlayerComponent>();
  return bridge ? bridge->player : nullptr;
}

// Fills both references ahead of their first use. PlayAnim and AttackRange repeat the lookup while
// theirs is empty, so neither depends on Start having run.
void PlayerSkin::Start() {
  if (!animator) animator = gameObject()->GetComponent<engine::Animator>();
  AttackRange();
}

// Looks the capsule up when none is set and keeps it in attackRangeCollider. The const_cast only
// fills that cache, so the const GetAttackTarget can use it. The result is null when the object
// has no capsule either.
engine::CapsuleCollider* PlayerSkin::AttackRange() const {
  if (!attackRangeCollider)
    const_cast<PlayerSkin*>(this)->attackRangeCollider =
        gameObject()->GetComponent<engine::CapsuleCollider>();
  return attackRangeCollider.get();
}

void PlayerSkin::AnimFarmEvent_Attack(int index) {
  engine::Log::Info(engine::Cat("AnimFarmEvent_Attack:", index));
  if (animFramCallback) {
    std::function<void(int)> callback = animFramCallback;  // the callback may replace itself
    callback(index);
  }
}

void PlayerSkin::SetAnimFramCallback(std::function<void(int)> callback) {
  animFramCallback = std::move(callback);
}

void PlayerSkin::PlayAnim(SkinAinmType /*ainmType*/, const std::string& stateName) {
  if (!animator) animator = gameObject()->GetComponent<engine::Animator>();
  engine::Animator* a = animator.get();
  if (!a) {
    engine::Log::Warning(
        engine::Cat("skin of \"", gameObject()->name(), "\" has no animator to play \"", stateName, "\""));
    return;
  }
  a->Play(stateName);
}

void PlayerSkin::OnAnimationEvent(const engine::AnimationEvent& event) {
  // Events with other function names are ignored here.
  if (event.functionName == "AnimFarmEvent_Attack") AnimFarmEvent_Attack(event.intParameter);
}

CapsuleRange PlayerSkin::GetRange(const engine::CapsuleCollider& collider) {
  return GetRange(1, collider.height, collider.radius, collider.center, *collider.transform());
}

CapsuleRange PlayerSkin::GetRange(int axis, float height, float radius, const engine::Vector3& center,
                                  const engine::Transform& transform) {
  engine::Vector3 s = transform.lossyScale();
  // Mirrored objects have negative scales. For scale (-2, 1, 1) and axis 1 the radius factor must
  // be 2, but the signed maximum would be 1.
  s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  engine::Vector3 along;
  float scaled;
  switch (axis) {
    case 0:
      along = {1, 0, 0};
      scaled = radius * std::max(s.y, s.z);
      break;
    case 2:
      along = {0, 0, 1};
      scaled = radius * std::max(s.x, s.y);
      break;
    // Axis 1 and unknown values both mean local y. Radius 0.5 under scale (2, 5, 3) becomes 1.5;
    // the 5 only stretches the segment.
    default:
      along = {0, 1, 0};
      scaled = radius * std::max(s.x, s.z);
      break;
  }
  CapsuleRange range;
  // TransformPoint already applies scale, rotation and position, so the half height stays in local
  // units here, while the radius had to be scaled by hand. Height 2 under a uniform scale of 3
  // puts each end 3 units from the centre.
  range.point1 = transform.TransformPoint(center - along * (height / 2));
  range.point2 = transform.TransformPoint(center + along * (height / 2));
  range.radius = scaled;
  return range;
}

std::vector<engine::Collider*> PlayerSkin::GetHitColliders() const {
  const engine::CapsuleCollider* w = weapon.get();
  if (!w) return {};
  CapsuleRange range = GetRange(*w);
  return engine::Physics::OverlapCapsule(range.point1, range.point2, range.radius);
}

std::vector<Player*> PlayerSkin::GetHitPlayers() const {
  std::vector<Player*> players;
  const engine::CapsuleCollider* w = weapon.get();
  if (!w) return players;
  auto add = [&players](Player* p) {
    if (p && std::find(players.begin(), players.end(), p) == players.end()) players.push_back(p);
  };
  for (engine::Collider* collider : GetHitColliders())
    add(PlayerOfCollider(*collider));
  const Player* self = player();
  for (Player* p : PlayerLinks::BodiesTouching(GetRange(*w), self ? self->uID : 0))
    add(p);
  return players;
}

Player* PlayerSkin::GetAttackTarget() const {
  const engine::CapsuleCollider* rangeCollider = AttackRange();
  if (!rangeCollider) return nullptr;
  CapsuleRange range = GetRange(*rangeCollider);
  const Player* self = player();
  // Distances run between object positions, not collider surfaces, so a large collider is not
  // favoured for reaching closer.
  const engine::Vector3 here = transform()->position();

  Player* candidate = nullptr;
  float nearest = std::numeric_limits<float>::infinity();
  for (engine::Collider* collider :
       engine::Physics::OverlapCapsule(range.point1, range.point2, range.radius)) {
    Player* other = PlayerOf(*collider);
    // A query around this object can return its own colliders, so the owner has to be left out.
    if (!other || other == self) continue;
    float distance = engine::Vector3::Distance(here, collider->transform()->position());
    // The first candidate is taken at whatever distance. For distances 4, 2, 2 the second is kept,
    // as a tie does not replace it.
    if (!candidate || distance < nearest) {
      candidate = other;
      nearest = distance;
    }
  }
  return candidate;
}

// Only the two capsule references are visited. The animator is looked up at run time, and the
// callback has to be set by code.
void PlayerSkin::Serialize(engine::FieldVisitor& v) {
  v.Field("weapon", weapon);
  v.Field("attackRangeCollider", attackRangeCollider);
}
