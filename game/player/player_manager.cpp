// PlayerManager: the registry's ending of players and its messages.
#include "game/player/player_manager.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/platform/log.h"

PlayerManager::~PlayerManager() {
  // Torn down with the app, after the scenes: nothing of a player can be running any more.
  for (auto& [id, player] : playerDic)
    player->Dispose();
}

void PlayerManager::DestoryPlayer(uint32_t uID) {
  auto it = playerDic.find(uID);
  if (it == playerDic.end()) return;
  std::shared_ptr<Player> player = std::move(it->second);
  playerDic.erase(it);
  player->Dispose();
  Retire(std::move(player));
}

void PlayerManager::Dispose() {
  if (!Exists()) return;
  PlayerManager* registry = instance_;
  // Forgotten first, so a player's Dispose that asks for the registry gets the fresh one.
  instance_ = nullptr;
  std::map<uint32_t, std::shared_ptr<Player>> players = std::move(registry->playerDic);
  registry->playerDic.clear();
  delete registry;
  for (auto& [id, player] : players) {
    player->Dispose();
    Retire(std::move(player));
  }
}

void PlayerManager::Retire(std::shared_ptr<Player> player) {
  if (engine::App* app = engine::App::TryCurrent()) app->Post([keep = std::move(player)] {});
}

void PlayerManager::LogMissing(uint32_t uID) {
  engine::Log::Error(engine::Cat("玩家不存在 uID=", uID));
}

void PlayerManager::LogWrongKind(uint32_t uID, const char* wanted) {
  int status = 0;
  char* readable = abi::__cxa_demangle(wanted, nullptr, nullptr, &status);
  engine::Log::Error(engine::Cat("player ", uID, " is not a ", status == 0 && readable ? readable : wanted));
  std::free(readable);
}
