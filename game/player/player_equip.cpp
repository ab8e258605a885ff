// PlayerEquip: held counts, wearing and taking off.
#include "game/player/player_equip.h"

#include "game/core/config_manager.h"
#include "game/player/player.h"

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
