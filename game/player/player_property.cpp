// PlayerProperty: reading the row's properties, the checked changes and growth.
#include "game/player/player_property.h"

#include <cmath>
#include <limits>

#include "engine/platform/log.h"
#include "game/core/config_manager.h"
#include "game/player/player.h"

// Validation and copying share one pass. A failure partway drops the half-filled object through
// its unique_ptr, and the caller gets nullptr.
std::unique_ptr<PlayerProperty> PlayerProperty::Create(Player& player, std::string* error) {
  std::unique_ptr<PlayerProperty> property(new PlayerProperty(player));
  // An owner without a row gets a valid object with three empty maps, not an error.
  if (!player.config) return property;
  std::vector<int32_t> types = player.config->propertyType();
  std::vector<int32_t> defaults = player.config->propertyDefault();
  // Only a shortage is refused. Surplus defaults are never read, since the loop runs over the
  // types, but 3 types with 2 defaults would read defaults[2] past the end.
  if (defaults.size() < types.size()) {
    *error = engine::Cat(types.size(), " properties but ", defaults.size(), " starting values");
    return nullptr;
  }
  auto& configs = Common::ConfigManager::Instance();
  for (size_t i = 0; i < types.size(); ++i) {
    int key = types[i];
    // Without this test a second entry would silently overwrite the first one's starting value.
    if (property->propertyDic.count(key)) {
      *error = engine::Cat("property ", key, " is listed twice");
      return nullptr;
    }
    const auto* row = configs.GetConfigByID<Common::Config_Player_Property>(key);
    if (!row) {
      *error = engine::Cat("property ", key, " has no property row");
      return nullptr;
    }
    float start = static_cast<float>(defaults[i]);
    // All three maps get the key together. GrowUp relies on this when it indexes two of them with
    // keys from the third.
    property->propertyDic[key] = start;
    property->propertyConfigDic[key] = start;
    property->growUpDic[key] = row->growUp();
  }
  return property;
}

float PlayerProperty::GetPropertyValue(PropertyType propertyType) const {
  auto it = propertyDic.find(Key(propertyType));
  return it == propertyDic.end() ? -1.0f : it->second;
}

float PlayerProperty::GetPropertyConfig(PropertyType propertyType) const {
  auto it = propertyConfigDic.find(Key(propertyType));
  return it == propertyConfigDic.end() ? -1.0f : it->second;
}

float PlayerProperty::AddPropertyValue(PropertyType propertyType, float add) {
  // Uses find because operator[] would insert a missing property at 0, and HasProperty would be
  // true from then on.
  auto it = propertyDic.find(Key(propertyType));
  if (it == propertyDic.end()) return 0;
  it->second += add;
  return it->second;
}

void PlayerProperty::SetPropertyValue(PropertyType propertyType, float value) {
  auto it = propertyDic.find(Key(propertyType));
  if (it != propertyDic.end()) it->second = value;
}

// The add stores first, so the check judges the total and not the change: Hp 30 plus 90 under
// MaxHp 100 is stored as 120, then cut to 100.
void PlayerProperty::ChangeProperty(PropertyType propertyType, float addValue) {
  float value = AddPropertyValue(propertyType, addValue);
  if (propertyType == PropertyType::Exp)
    CheckExp(value);
  else if (propertyType == PropertyType::Hp)
    CheckHp(value);
}

void PlayerProperty::CheckHp(float hp) {
  // A player without MaxHp has no upper bound; clamping to the missing value (-1) would wipe its Hp.
  if (HasProperty(PropertyType::MaxHp)) {
    float maxHp = GetPropertyValue(PropertyType::MaxHp);
    if (hp > maxHp) SetPropertyValue(PropertyType::Hp, maxHp);
  }
  if (hp <= 0) {
    // Stored before Die, so whatever the death sets off reads 0 and not a negative value.
    SetPropertyValue(PropertyType::Hp, 0);
    player->Die();
  }
}

void PlayerProperty::CheckExp(float exp) {
  // log3(exp + 1) + 1: level 1 below 2 experience, 2 from 2, 3 from 8, k from 3^(k-1) - 1. Narrowing the
  // logarithm to float first makes exact powers of 3 land on whole levels.
  float reached = static_cast<float>(std::log(static_cast<double>(exp) + 1.0) / std::log(3.0)) + 1.0f;
  // Below -1 experience there is no level at all, and far above it the level stays in int range.
  if (!(reached >= 1.0f)) return;
  // 2147483520 is the largest float below 2^31. From there up the cast to int could overflow, so
  // the int maximum is used.
  int level = reached < 2147483520.0f ? static_cast<int>(reached) : std::numeric_limits<int>::max();
  float current = GetPropertyValue(PropertyType::Level);
  // Several levels may pass at once: 8 experience at level 1 reaches 3, so 2 is added and
  // GrowUp(3) runs once.
  if (current < static_cast<float>(level)) {
    AddPropertyValue(PropertyType::Level, static_cast<float>(level) - current);
    GrowUp(static_cast<float>(level));
    engine::Log::Info(engine::Cat(player->LogName(), " Level=", level));
  }
}

void PlayerProperty::GrowUp(float level) {
  // Works from the starting value, so repeating a level does not compound: start 100, growth 0.1,
  // level 3 gives 1.1^3 x 100 = 133.1.
  for (auto& [key, growth] : growUpDic) {
    // A zero base would give a factor of 1 and reset the property to its starting value, so it is
    // skipped to keep what was gained.
    if (growth == 0) continue;
    propertyDic[key] = std::pow(1.0f + growth, level) * propertyConfigDic[key];
  }
}
