// RivalBrain: the rival's looks at the field, its steering, lapses, bites and dodges.
#include "game/world/rival_brain.h"

#include <algorithm>
#include <cmath>

#include "engine/app/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "game/core/class_registry.h"
#include "game/data/user_data.h"
#include "game/player/player.h"
#include "game/player/player_attack.h"
#include "game/player/player_evasion.h"
#include "game/player/player_snake.h"
#include "game/world/body_contact.h"
#include "game/world/player_move.h"
#include "game/world/rival_snake.h"
#include "game/world/versus_match.h"

using engine::Vector2;

namespace {

Vector2 Flat(const engine::Vector3& v) {
  return {v.x, v.z};
}

}  // namespace

PlayerSnake* RivalBrain::snake() const {
  const auto* bridge = gameObject()->GetComponent<PlayerComponent>();
  return bridge ? dynamic_cast<PlayerSnake*>(bridge->player) : nullptr;
}

engine::Rng& RivalBrain::Random() {
  if (VersusMatch* match = VersusMatch::Instance()) return match->random();
  return ownRandom_;
}

void RivalBrain::Start() {
  PlayerSnake* self = snake();
  if (self) ownRandom_.Seed(0x5eed0000u + self->uID);
  if (const auto* rival = dynamic_cast<const RivalSnake*>(self); rival && rival->rival) {
    const Common::Config_Rival& row = *rival->rival;
    reaction = std::max(row.reaction(), 1.0f / 30);
    focus = row.focus();
    lapseEvery = row.lapseEvery();
    lapseLength = row.lapseLength();
    greed = std::clamp(row.greed(), 0.0f, 1.0f);
    bodyMargin = row.bodyMargin();
    aggression = std::clamp(row.aggression(), 0.0f, 1.0f);
  }
  // A greedy rival looks farther for food and values eating over room; a careful one keeps more room
  // from other bodies. The scan is kept small: a rival sees about what is near it.
  scan_.foodRadius = 4 + 6 * greed;
  scan_.foodFromField = true;
  scan_.hazardRadius = 4;
  scan_.fanRays = 16;
  scan_.othersRadius = 2 + 3 * aggression;
  scan_.othersStride = 2;
  planner_.othersMargin = bodyMargin;
  planner_.eatBonus = 90 + 120 * greed;
  planner_.targetPull = 2 + 8 * greed;
  planner_.horizon = 1.3f;
  planner_.checkEvery = 3;
  planner_.offsets = {0, 15, -15, 35, -35, 60, -60, 95, -95, 140, -140, 180};
}

bool RivalBrain::Grounded() const {
  return PlayerMove::IsGrounded(*transform(), kGroundedWithin);
}

bool RivalBrain::Ahead(Vector2 head, Vector2 forward, Vector2 point, float reach, float cone) {
  Vector2 d = point - head;
  float distance = d.magnitude();
  if (distance > reach || distance < 1e-4f) return false;
  return std::fabs(planner::SignedYaw(forward, d)) <= cone;
}

void RivalBrain::Update() {
  PlayerSnake* self = snake();
  if (!self || self->isPlayerDie) {
    aliveSince_ = -1;
    lapseUntil_ = -1;
    return;
  }
  float now = engine::Time::time();
  if (aliveSince_ < 0) aliveSince_ = now;
  if (!havePlan_ || now >= nextLook_) Look(*self, now);
  if (now >= lapseUntil_) ThinkOfFight(*self);

  // The stick: the plan, where the thumb was left during a lapse, or straight on while a bite closes.
  Vector2 direction = now < lapseUntil_ ? lapseDirection_ : plan_.direction;
  if (now < holdUntil_) direction = Flat(transform()->forward());
  if (auto* move = gameObject()->GetComponent<PlayerMove>()) {
    move->InputHorizontal = direction.x;
    move->InputVertical = direction.y;
  }
}

void RivalBrain::Look(PlayerSnake& self, float now) {
  nextLook_ = now + reaction;
  view_ = planner::ScanField(self, *transform(), scan_);
  if (auto* move = gameObject()->GetComponent<PlayerMove>()) view_.speed = move->speed;
  view_.frameTime = std::max(1e-3f, engine::Time::deltaTime());
  view_.turnLimit = steering::TurnLimit(UserData::Instance().GetOpera(), view_.frameTime);
  // An aggressive rival hunts now and then: other snakes near it become what it steers for.
  engine::Rng& random = Random();
  hunting_ = random.Value() < aggression && planner::AddPrey(view_, 2 + 4 * aggression) > 0;
  const planner::PlannerSettings settings = hunting_ ? planner::Hunting(planner_) : planner_;
  Vector2 previous = plan_.direction;
  plan_ = planner::ChoosePath(view_, settings, havePlan_ ? &previous : nullptr);
  havePlan_ = true;
  if (plan_.jump) {
    // No jump key for a rival: its movement takes the request straight away.
    if (auto* move = gameObject()->GetComponent<PlayerMove>(); move && move->controller) {
      if (PlayerMove::IsGrounded(*transform(), 1.5f)) move->currJumpCount = 0;
      if (move->currJumpCount < move->maxJumpCount) {
        move->currJumpSpeed = move->jumpSpeed;
        ++move->currJumpCount;
      }
    }
  }

  // Lapses, once the focus of this life is spent.
  if (now - aliveSince_ >= focus && now >= lapseUntil_ && lapseEvery > 0 &&
      random.Value() < reaction / lapseEvery) {
    lapseUntil_ = now + lapseLength * random.Range(0.6f, 1.4f);
    lapseDirection_ = planner::Turn(view_.forward, random.Range(-60.0f, 60.0f));
  }
}

planner::FieldView RivalBrain::NearbySnakes(const PlayerSnake& self, const engine::Transform& head) {
  planner::FieldView near;
  near.head = Flat(head.position());
  Vector2 facing = Flat(head.forward());
  near.forward = facing.sqrMagnitude() > 1e-8f ? facing.normalized() : Vector2{0, 1};
  planner::ScanSettings reach;
  reach.othersRadius = std::max(kBiteTrigger, kDodgeRange);
  planner::AddOtherSnakes(self, reach, near);
  return near;
}

bool RivalBrain::BiteTarget(const planner::FieldView& near) {
  for (const auto* points : {&near.heads, &near.others})
    for (const Vector2& p : *points)
      if (Ahead(near.head, near.forward, p, kBiteTrigger, kBiteCone)) return true;
  return false;
}

bool RivalBrain::Threatened(const planner::FieldView& near) {
  for (size_t i = 0; i < near.heads.size() && i < near.headings.size(); ++i)
    if (Ahead(near.heads[i], near.headings[i], near.head, kDodgeRange, kDodgeCone)) return true;
  return false;
}

void RivalBrain::ThinkOfFight(PlayerSnake& self) {
  auto* attack = gameObject()->GetComponent<PlayerAttack>();
  auto* evasion = gameObject()->GetComponent<PlayerEvasion>();
  const bool canBite = attack && self.Skill->CDTime(0, attack->skillHitStep) <= 0;
  const bool canDodge = evasion && self.Skill->CDTime(1, 0) <= 0;
  if (!canBite && !canDodge) return;
  // Where the others are now, not at the last look: a bite is a matter of a few frames.
  const planner::FieldView near = NearbySnakes(self, *transform());
  if (near.heads.empty()) return;
  engine::Rng& random = Random();
  if (canBite && BiteTarget(near) && Grounded() && attack->WouldHit() && random.Value() < aggression) {
    attack->Fire();
    holdUntil_ = engine::Time::time() + kBiteHold;
    ++bites_;
  }
  // A threat is weighed once, when it begins: a careful rival dodges it more often than a fierce one.
  const bool threatened = Threatened(near);
  if (canDodge && threatened && !wasThreatened_ && random.Value() < kDodgeChance * (1.5f - aggression)) {
    evasion->Fire();
    ++dodges_;
  }
  wasThreatened_ = threatened;
}

void game::RegisterRivalComponents() {
  bodycontact::ConnectBites();
  engine::ComponentRegistry::Global().Register<RivalBrain>();
  engine::ComponentRegistry::Global().Register<RivalBodies>();
  engine::ComponentRegistry::Global().Register<RivalHeads>();
  engine::ComponentRegistry::Global().Register<VersusMatch>();
  auto& behaviours = Common::ClassRegistry<engine::Component>::Instance();
  if (!behaviours.Contains(RivalBrain::kTypeName)) behaviours.Register<RivalBrain>(RivalBrain::kTypeName);
}
