// PlayerAttack: the fire handler (skill use, turning toward the target, the combo step's animation) and
// the attack-frame handler (hits and the combo clock).
#include "game/player/player_attack.h"

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/player/player.h"
#include "game/player/player_part.h"
#include "game/player/player_links.h"

namespace {

std::string ResName(const Player& player) {
  return player.config ? player.config->resName() : std::string();
}

}  // namespace

Player* PlayerAttack::player() const {
  auto* bridge = gameObject()->GetComponent<PlayerComponent>();
  return bridge ? bridge->player : nullptr;
}

void PlayerAttack::Start() {
  playerSkin = gameObject()->GetComponent<PlayerSkin>();
  Player* owner = player();
  if (owner && owner->config) skills = owner->config->skill();
  if (PlayerSkin* skin = playerSkin.get()) {
    engine::WeakPtr<PlayerAttack> self = this;  // the skin may outlive this part
    skin->SetAnimFramCallback([self](int animIndex) {
      if (PlayerAttack* attack = self.get()) attack->OnAttackFrame(animIndex);
    });
  }
  if (owner && owner->uID == DataLinks::SelfPlayerId())
    Common::GameEvent::AddListener(Common::GameEventID::InputFire, this, &PlayerAttack::OnInputFire);
}

const Common::Config_Player_Skill* PlayerAttack::Config() {
  if (config) return config;
  if (skills.empty()) {
    engine::Log::Error(engine::Cat("attack of \"", gameObject()->name(), "\": the player has no skill 0"));
    return nullptr;
  }
  config = Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Skill>(skills[0]);
  return config;
}

void PlayerAttack::OnInputFire(const Common::IEventData& evt) {
  const auto* fire = evt.Get<Common::EventData_Fire>();
  Player* owner = player();
  if (!fire || !owner || fire->skillIndex != 0 || fire->attackPlayerID != owner->uID) return;
  Fire();
}

void PlayerAttack::Fire() {
  Player* owner = player();
  if (!owner) return;
  const Common::Config_Player_Skill* row = Config();
  if (!row) return;

  // A skill still cooling down plays its bite all the same, but the bite lands on nobody.
  biteReady_ = owner->UseSkill(0, skillHitStep);
  skillIndex = 0;

  PlayerSkin* skin = playerSkin.get();
  if (Player* target = skin ? skin->GetAttackTarget() : nullptr) {
    engine::Log::Info("攻击目标:" + ResName(*target));
    engine::Vector3 from =
        owner->sceneObject ? owner->sceneObject->transform().position() : engine::Vector3();
    engine::Vector3 to =
        target->sceneObject ? target->sceneObject->transform().position() : engine::Vector3();
    engine::Vector3 toward = to - from;
    float distance = toward.magnitude();
    engine::Vector3 direction = distance > 0.00001f ? toward / distance : engine::Vector3::zero();
    Common::GameEvent::TriggerEvent(Common::GameEventID::InputLookAt,
                                    Common::EventData_InputLookAt{owner->uID, direction, 30});
  }

  if (skillHitStep == 0) skillHitTime = engine::Time::time();  // the combo clock starts

  // The bite shows as claw marks snapping shut in front of the mouth.
  ShowEffectAt(owner->sceneObject.get(), kBiteEffect, kBiteAt, true);

  if (skin) {
    std::vector<std::string> animations = row->animations();
    if (skillHitStep >= 0 && skillHitStep < static_cast<int>(animations.size()))
      skin->PlayAnim(SkinAinmType::Attack, animations[skillHitStep]);
    else
      engine::Log::Error(engine::Cat("skill ", row->ID(), " has no animation for combo step ", skillHitStep));
  }
}

bool PlayerAttack::WouldHit() const {
  const Player* owner = player();
  const PlayerSkin* skin = playerSkin.get();
  if (!owner || !skin) return false;
  for (Player* other : skin->GetHitPlayers())
    if (other != owner && !other->disposed() && other->GetPropertyValue(PropertyType::Hp) > 0) return true;
  return false;
}

void PlayerAttack::OnAttackFrame(int animIndex) {
  Player* owner = player();
  if (!owner) return;
  engine::Log::Info(engine::Cat(ResName(*owner), ":Attack ", animIndex));

  hitPlayer.clear();
  const float now = engine::Time::time();
  if (PlayerSkin* skin = playerSkin.get(); skin && biteReady_)
    for (Player* other : skin->GetHitPlayers())
      // A player already at 0 HP has died of an earlier hit; one dodging is missed.
      if (other != owner && !other->disposed() && now >= other->dodgeUntil &&
          other->GetPropertyValue(PropertyType::Hp) > 0)
        hitPlayer.emplace(other->uID, other->weak_from_this());  // two parts of one player: one hit
  for (auto& [id, weak] : hitPlayer) {
    std::shared_ptr<Player> hit = weak.lock();  // held through the hit, which may end the player
    if (!hit) continue;
    hit->GotSkill(skillIndex, owner->uID);
    engine::Log::Info("Hit:" + ResName(*hit));
    engine::Log::Info(engine::Cat("HP:", hit->GetPropertyValue(PropertyType::Hp)));
  }

  const Common::Config_Player_Skill* row = Config();
  if (hitPlayer.empty() || !row) {
    skillHitStep = 0;
    return;
  }
  std::vector<float> intervals = row->intervalTime();
  if (animIndex >= 0 && animIndex < static_cast<int>(intervals.size()))
    hitIntervalTime = intervals[animIndex];
  else
    engine::Log::Warning(engine::Cat("skill ", row->ID(), " has no combo interval for attack frame ",
                                     animIndex, "; the last one (", hitIntervalTime, " s) stays"));

  if (now - skillHitTime > hitIntervalTime) {
    skillHitStep = 0;
  } else {
    ++skillHitStep;
    if (skillHitStep >= static_cast<int>(row->animations().size())) skillHitStep = 0;
  }
  skillHitTime = now;
}
