// PlayerSkill: cool-downs on the game clock and skill hits between two players.
#include "game/player/player_skill.h"

#include <algorithm>

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "game/core/config_manager.h"
#include "game/core/timer.h"
#include "game/player/player.h"
#include "game/player/player_manager.h"

// The per-slot vectors run parallel to the row's id list. A missing row still pushes a placeholder
// into each, so later skills keep their slot numbers. An owner without a row has no slots.
PlayerSkill::PlayerSkill(Player& owner) : player(&owner) {
  if (!owner.config) return;
  auto& configs = Common::ConfigManager::Instance();
  for (int32_t id : owner.config->skill()) {
    const auto* row = configs.GetConfigByID<Common::Config_Player_Skill>(id);
    skillList.push_back(row);
    cdList.push_back(row ? row->cd() : std::vector<float>{});
    effectList_.push_back(row ? row->effect() : std::vector<int32_t>{});
    timeList_.push_back(row ? row->time() : 0.0f);
  }
  // The last use counts as time 0, so a cool-down of 5 at CdRate 1 first passes when the game
  // clock is beyond 5.
  skillTime.assign(skillList.size(), 0.0f);
}

const Common::Config_Player_Skill* PlayerSkill::SkillAt(int index) const {
  // The range is tested before the element is read. The other methods index their own vectors only
  // after this check has passed.
  if (index < 0 || index >= static_cast<int>(skillList.size()) || !skillList[index]) {
    engine::Log::Error(engine::Cat(player->LogName(), " has no skill in slot ", index));
    return nullptr;
  }
  return skillList[index];
}

std::vector<int32_t> PlayerSkill::GetEffect(int index) const {
  return SkillAt(index) ? effectList_[index] : std::vector<int32_t>{};
}

float PlayerSkill::GetSkillTime(int index) const {
  return SkillAt(index) ? timeList_[index] : 0.0f;
}

bool PlayerSkill::Use(int index, int animIndex) {
  if (!SkillAt(index)) return false;
  const std::vector<float>& cd = cdList[index];
  if (animIndex < 0 || animIndex >= static_cast<int>(cd.size())) {
    engine::Log::Error(engine::Cat(player->LogName(), " skill ", index, " has no combo step ", animIndex));
    return false;
  }
  float now = engine::Time::time();
  // Last use 10, CdRate 0.5 and cool-down 4 give 12. The test is strict, so a use at exactly 12 is
  // still refused.
  float ready = skillTime[index] + player->GetPropertyValue(PropertyType::CdRate) * cd[animIndex];
  if (now > ready) {
    // One time per slot serves all its combo steps. A refused use leaves it alone, so repeated
    // tries do not lengthen the wait.
    skillTime[index] = now;
    return true;
  }
  engine::Log::Info("技能还在冷却中");
  return false;
}

float PlayerSkill::CDTime(int index, int animIndex) const {
  if (!SkillAt(index)) return 0;
  const std::vector<float>& cd = cdList[index];
  if (animIndex < 0 || animIndex >= static_cast<int>(cd.size())) return 0;
  // The same sum as in Use, less the present time; once the cool-down has passed it is negative
  // and becomes 0.
  float left = skillTime[index] + player->GetPropertyValue(PropertyType::CdRate) * cd[animIndex] -
               engine::Time::time();
  return std::max(left, 0.0f);
}

float PlayerSkill::Hit(int index, uint32_t /*otherPlayer*/) {
  std::vector<int32_t> effects = GetEffect(index);
  player->Effect->Apply(effects, 1);
  // Read after the boost, so the skill's own effects count toward the damage.
  float damage = player->GetPropertyValue(PropertyType::Hurt);
  float time = GetSkillTime(index);
  if (time == 0) {
    // The damage is already read, so undoing the boost here does not lower the returned value.
    player->Effect->Apply(effects, -1);
  } else if (time > 0) {
    // The timer must not keep the player alive or touch one that has ended, hence the weak pointer
    // and the disposed check. The effect list is captured by value because this call's locals are
    // gone by then.
    std::weak_ptr<Player> weak = player->weak_from_this();
    Common::Timer::Delay(
        [weak, effects] {
          std::shared_ptr<Player> hitter = weak.lock();
          if (hitter && !hitter->disposed()) hitter->Effect->Apply(effects, -1);
        },
        time);
  }
  return damage;
}

void PlayerSkill::Got(int index, uint32_t otherPlayer) {
  Player* attacker = PlayerManager::Ins().GetPlayer<Player>(otherPlayer);
  if (!attacker) return;
  // The hit may end either player (a base player's death leaves the registry); both stay valid here.
  std::shared_ptr<Player> keepAttacker = attacker->weak_from_this().lock();
  std::shared_ptr<Player> keepSelf = player->weak_from_this().lock();
  float damage = attacker->Skill->Hit(index, player->uID);
  float loss = std::max(damage - player->GetPropertyValue(PropertyType::Armor), 0.0f);
  player->NoteHurt(Player::HurtKind::Bite, otherPlayer);
  float hp = player->Property->AddPropertyValue(PropertyType::Hp, -loss);
  player->Property->CheckHp(hp);
  if (player->GetPropertyValue(PropertyType::Hp) <= 0 && player->config)
    attacker->Effect->Apply(player->config->killEffect(), 1);
}
