// The own snake for the bot's eyes and counters.
#include "game/bot/own_snake.h"

#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"

namespace bot {

PlayerSnake* OwnSnake() {
  if (!GameManager::Exists() || !PlayerManager::Exists()) return nullptr;
  auto& players = PlayerManager::Ins().playerDic;
  auto it = players.find(GameManager::Ins().playerIDSelf);
  return it == players.end() ? nullptr : dynamic_cast<PlayerSnake*>(it->second.get());
}

}  // namespace bot
