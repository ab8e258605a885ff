#pragma once
// PlayerManager: makes player entities, numbers them from 1, finds them by id and ends them. Every part
// that needs a player keeps its id and looks it up here. Main thread only.
//
//   PlayerSnake* snake = PlayerManager::Ins().CreatePlayer<PlayerSnake>(10000, {0, 1, 0});
//   if (auto* found = PlayerManager::Ins().GetPlayer<PlayerSnake>(id)) ...   // nullptr (logged) if unknown
//   PlayerManager::Dispose();   // ends every player; the next registry numbers from 1 again
//
// An ended player is released only at the app's next asynchronous step, so a player that ends itself in
// the middle of its own call (a base player's Die) finishes that call safely.
#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>

#include "engine/app/app.h"
#include "engine/math/vector.h"
#include "game/player/player.h"

class PlayerManager : public engine::Singleton<PlayerManager> {
 public:
  ~PlayerManager();

  // Increments IdPointer and returns it, so ids start at 1.
  uint32_t GetID() { return ++IdPointer; }

  // Takes the next id, makes a T and runs its Init before registering it. nullptr when Init refused the
  // row (logged); the id stays used.
  template <class T>
  T* CreatePlayer(int configID, const engine::Vector3& position);

  // The registered player `uID` as a T. nullptr, with the error "玩家不存在 uID=<id>", when no player has
  // that id, and nullptr (logged) when the player is not a T.
  template <class T>
  T* GetPlayer(uint32_t uID) const;

  // Removes player `uID` from the registry and disposes it; nothing (and no message) for an unknown id.
  void DestoryPlayer(uint32_t uID);

  // Disposes every player and forgets the registry; the next Ins() starts a fresh one at id 1.
  static void Dispose();

  // The live players by id.
  std::map<uint32_t, std::shared_ptr<Player>> playerDic;
  // The last id given out; 0 in a new registry.
  uint32_t IdPointer = 0;

 private:
  friend class engine::Singleton<PlayerManager>;
  PlayerManager() = default;

  // Releases an ended player once no call of it can be running.
  static void Retire(std::shared_ptr<Player> player);
  static void LogMissing(uint32_t uID);
  static void LogWrongKind(uint32_t uID, const char* wanted);
};

template <class T>
T* PlayerManager::CreatePlayer(int configID, const engine::Vector3& position) {
  static_assert(std::is_base_of_v<Player, T>, "players derive from Player");
  uint32_t id = GetID();
  auto player = std::make_shared<T>();
  if (!player->Init(id, configID, position)) {
    player->Dispose();
    Retire(std::move(player));
    return nullptr;
  }
  T* raw = player.get();
  playerDic[id] = std::move(player);
  return raw;
}

template <class T>
T* PlayerManager::GetPlayer(uint32_t uID) const {
  auto it = playerDic.find(uID);
  if (it == playerDic.end()) {
    LogMissing(uID);
    return nullptr;
  }
  T* player = dynamic_cast<T*>(it->second.get());
  if (!player) LogWrongKind(uID, typeid(T).name());
  return player;
}
