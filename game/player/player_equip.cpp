// PlayerEquip: held counts, wearing and taking off.
#include "game/player/player_equip.h"

#include "game/core/config_manager.h"
#include "game/data/user_data.h"
#include "game/player/player.h"

namespace {

using Common::Config_Player_Equip;

bool Wearable(int32_t type) {
  return type >= int32_t(EquipType::Weapon) && type <= int32_t(EquipType::Helmet);
}

}  // namespace

int PlayerEquip::HeldCount(int equipID) const {
  auto it = equipDic.find(equipID);
  return it == equipDic.end() ? 0 : it->second;
}

void PlayerEquip::Add(int equipID, int count) {
  equipDic[equipID] += count;
}

void PlayerEquip::Remove(int equipID, int count) {
  int held = HeldCount(equipID);
  if (held <= 0) return;
  if (count < held) {
    equipDic[equipID] = held - count;
    return;
  }
  equipDic.erase(equipID);
  const auto* row = Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Equip>(equipID);
  if (!row) return;
  auto slot = currEquip.find(static_cast<EquipType>(row->type()));
  if (slot != currEquip.end() && slot->second == equipID) {
    player->Effect->Apply(row->effect(), -1);
    slot->second = 0;
  }
}

void PlayerEquip::Use(int equipID) {
  if (HeldCount(equipID) <= 0) return;
  auto& configs = Common::ConfigManager::Instance();
  const auto* row = configs.GetConfigByID<Common::Config_Player_Equip>(equipID);
  if (!row) return;
  auto slot = static_cast<EquipType>(row->type());
  auto worn = currEquip.find(slot);
  if (worn != currEquip.end()) {
    // An emptied slot holds 0, which names no row: the lookup logs it and nothing comes off.
    if (const auto* wornRow = configs.GetConfigByID<Common::Config_Player_Equip>(worn->second))
      player->Effect->Apply(wornRow->effect(), -1);
  }
  player->Effect->Apply(row->effect(), 1);
  currEquip[slot] = equipID;
}

int PlayerEquip::LevelOf(int equipID) {
  const auto* rows = Common::ConfigManager::Instance().GetConfigAll<Config_Player_Equip>();
  const auto* row = Common::ConfigManager::Instance().GetConfigByID<Config_Player_Equip>(equipID);
  if (!rows || !row || !Wearable(row->type())) return 0;
  int level = 0;
  for (const Config_Player_Equip* other : *rows)
    if (other->type() == row->type()) {
      ++level;
      if (other == row) return level;
    }
  return 0;
}

int PlayerEquip::BestSavedFor(int equipID) {
  auto& configs = Common::ConfigManager::Instance();
  const auto* row = configs.GetConfigByID<Config_Player_Equip>(equipID);
  if (!row || !Wearable(row->type())) return 0;
  int best = 0, bestLevel = 0;
  for (const UDataEquip& held : UserData::Instance().GetAllEquip()) {
    if (held.equipCount <= 0) continue;
    const auto* piece = configs.GetConfigByID<Config_Player_Equip>(held.equipId);
    if (!piece || piece->type() != row->type()) continue;
    if (int level = LevelOf(held.equipId); level > bestLevel) best = held.equipId, bestLevel = level;
  }
  return best;
}

void PlayerEquip::WearSaved() {
  auto& configs = Common::ConfigManager::Instance();
  std::map<int32_t, int> bestPerSlot;
  for (const UDataEquip& held : UserData::Instance().GetAllEquip()) {
    if (held.equipCount <= 0) continue;
    const auto* piece = configs.GetConfigByID<Config_Player_Equip>(held.equipId);
    if (!piece || !Wearable(piece->type())) continue;  // the gold pack and the like are no piece to wear
    Add(held.equipId, held.equipCount);
    bestPerSlot[piece->type()] = BestSavedFor(held.equipId);
  }
  for (auto [slot, id] : bestPerSlot)
    if (id) Use(id);
}

std::vector<std::string> PlayerEquip::EffectTexts(int equipID) {
  std::vector<std::string> texts;
  auto& configs = Common::ConfigManager::Instance();
  if (const auto* row = configs.GetConfigByID<Config_Player_Equip>(equipID))
    for (int32_t effect : row->effect())
      if (const auto* e = configs.GetConfigByID<Common::Config_Player_Effect>(effect))
        texts.push_back(e->des());
  return texts;
}
