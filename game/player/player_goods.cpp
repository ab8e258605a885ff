// PlayerGoods: props through the saved inventory.
#include "game/player/player_goods.h"

#include "engine/platform/log.h"
#include "game/core/config_manager.h"
#include "game/data/user_data.h"
#include "game/player/player.h"

bool PlayerGoods::Use(int goodsID, int count) {
  // A count below 1 would put props back into the inventory through the use path.
  if (count <= 0) {
    engine::Log::Error(engine::Cat("goods ", goodsID, ": can't use ", count));
    return false;
  }
  if (!UserData::Instance().UseGoods(goodsID, count)) return false;
  if (const auto* row = Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Goods>(goodsID))
    player->Effect->Apply(row->effect(), count);
  return true;
}

void PlayerGoods::Add(int goodsID, int count) {
  UserData::Instance().AddGoods(goodsID, count);
}

void PlayerGoods::Remove(int goodsID, int count) {
  UserData::Instance().RemoveGoods(goodsID, count);
}
