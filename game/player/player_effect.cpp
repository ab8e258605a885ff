// PlayerEffect: resolving effect rows and applying them as checked property changes.
#include "game/player/player_effect.h"

#include <cmath>
#include <limits>

#include "game/core/config_manager.h"
#include "game/player/player.h"

namespace {

// Truncates toward zero; what no int32 can hold (infinite, not a number, out of range) becomes int32's
// lowest value.
int32_t TruncateAmount(float amount) {
  if (!(amount > -2147483648.0f && amount < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(amount);
}

}  // namespace

std::vector<EffectValue> PlayerEffect::GetEffect(const std::vector<int32_t>& effects) const {
  std::vector<EffectValue> values;
  values.reserve(effects.size());
  auto& configs = Common::ConfigManager::Instance();
  for (int32_t id : effects) {
    const auto* row = configs.GetConfigByID<Common::Config_Player_Effect>(id);
    if (!row) continue;
    values.push_back({static_cast<PropertyType>(row->propertyType()), row->buff(), row->buffType()});
  }
  return values;
}

void PlayerEffect::Apply(const std::vector<int32_t>& effects, int count) {
  // An effect may kill a base player, which ends it: keep it alive until the whole list is applied.
  std::shared_ptr<Player> keep = player->weak_from_this().lock();
  for (const EffectValue& effect : GetEffect(effects)) {
    float amount = effect.buffType != 0
                       ? player->GetPropertyConfig(effect.property) * effect.value * static_cast<float>(count)
                       : static_cast<float>(count) * effect.value;
    player->Property->ChangeProperty(effect.property, static_cast<float>(TruncateAmount(amount)));
  }
}
