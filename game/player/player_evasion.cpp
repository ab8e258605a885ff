// PlayerEvasion: the steering memory, the fire handler and the dash.
#include "game/player/player_evasion.h"

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/player/player.h"
#include "game/player/player_links.h"

Player* PlayerEvasion::player() const {
  auto* bridge = gameObject()->GetComponent<PlayerComponent>();
  return bridge ? bridge->player : nullptr;
}

void PlayerEvasion::Start() {
  playerSkin = gameObject()->GetComponent<PlayerSkin>();
  Player* owner = player();
  if (owner && owner->config) skills = owner->config->skill();
  if (owner && owner->uID == DataLinks::SelfPlayerId()) {
    Common::GameEvent::AddListener(Common::GameEventID::InputFire, this, &PlayerEvasion::OnInputFire);
    Common::GameEvent::AddListener(Common::GameEventID::InputMove, this, &PlayerEvasion::OnInputMove);
  }
}

void PlayerEvasion::OnInputMove(const Common::IEventData& evt) {
  const auto* move = evt.Get<Common::EventData_InputMove>();
  Player* owner = player();
  if (move && owner && move->playerID == owner->uID) evasionDir = {move->Horizontal, 0, move->Vertical};
}

void PlayerEvasion::OnInputFire(const Common::IEventData& evt) {
  const auto* fire = evt.Get<Common::EventData_Fire>();
  Player* owner = player();
  if (!fire || !owner || fire->skillIndex != 1 || fire->attackPlayerID != owner->uID) return;
  Fire();
}

void PlayerEvasion::Fire() {
  Player* owner = player();
  if (!owner) return;
  if (!config) {
    if (skills.size() < 2) {
      engine::Log::Error(engine::Cat("evasion of \"", gameObject()->name(), "\": the player has no skill 1"));
      return;
    }
    config = Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Skill>(skills[1]);
    if (!config) return;  // the lookup has logged the id
  }

  // A skill still cooling down turns and rolls all the same; only a ready one darts ahead, out of reach of
  // bites for the dash, with the skill's own effects (armour) for the skill's time.
  if (owner->UseSkill(1, skillHitStep)) {
    owner->dashUntil = engine::Time::time() + kDashTime;
    owner->dodgeUntil = owner->dashUntil;
    owner->HitSkill(1, owner->uID);
    ShowEffectAt(owner->sceneObject.get(), kDashEffect, engine::Vector3::zero(), true);
  }
  skillIndex = 1;

  if (evasionDir.sqrMagnitude() >= 1e-10f)
    Common::GameEvent::TriggerEvent(Common::GameEventID::InputLookAt,
                                    Common::EventData_InputLookAt{owner->uID, evasionDir, 300});

  if (skillHitStep == 0) skillHitTime = engine::Time::time();

  if (PlayerSkin* skin = playerSkin.get()) {
    std::vector<std::string> animations = config->animations();
    if (skillHitStep < static_cast<int>(animations.size()))
      skin->PlayAnim(SkinAinmType::Attack, animations[skillHitStep]);
    else
      engine::Log::Error(engine::Cat("skill ", config->ID(), " has no animation to dodge with"));
  }
}
