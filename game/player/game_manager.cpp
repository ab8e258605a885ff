// The game flow: starting, reviving and ending a game, and the per-frame save check.
#include "game/player/game_manager.h"

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "game/data/data_links.h"
#include "game/data/user_data.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"

namespace {

engine::WeakPtr<GameManager>& Holder() {
  static engine::WeakPtr<GameManager> ins;
  return ins;
}

void LoadScene(const char* name) {
  if (engine::SceneManager* scenes = engine::SceneManager::Current()) {
    scenes->LoadScene(name);
    return;
  }
  engine::Log::Error(engine::Cat("GameManager: no app to load the scene ", name, " in"));
}

}  // namespace

GameManager& GameManager::Ins() {
  if (GameManager* existing = Holder().get()) return *existing;
  engine::GameObject* holder = engine::GameObject::Create("[GameManager]");
  engine::DontDestroyOnLoad(holder);
  holder->AddComponent<GameManager>();  // Awake claims the instance and runs Init
  return *Holder().get();
}

bool GameManager::Exists() {
  return Holder().get() != nullptr;
}

void GameManager::Awake() {
  if (GameManager* existing = Holder().get(); existing && existing != this) {
    engine::Log::Warning("GameManager: there is one already; the new one removes itself");
    engine::Destroy(this);
    return;
  }
  Holder() = this;
  Init();
}

void GameManager::Init() {
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  DataLinks::SetSelfPlayerId([] { return GameManager::Exists() ? GameManager::Ins().playerIDSelf : 0u; });
}

void GameManager::Update() {
  if (Holder().get() != this) return;  // a duplicate waiting for its removal
  UserData::Instance().OnSaveCheck();
}

void GameManager::GameMain() {
  LoadScene(kMainScene);
  gameStart = false;
  engine::Log::Info("GameStart");
}

bool GameManager::GamePlay() {
  // A start is one start: a second tap that arrives before the scene has changed (a double click, a slow
  // frame) finds the load already asked for and changes nothing.
  if (engine::SceneManager* scenes = engine::SceneManager::Current();
      scenes && !scenes->pendingLoad().empty()) {
    engine::Log::Info(
        engine::Cat("GamePlay: the scene \"", scenes->pendingLoad(), "\" is already on its way"));
    return false;
  }
  UserData& data = UserData::Instance();
  if (data.GetGoodsCount(kEnergyGoodsId) <= 0) {
    engine::Log::Info("能量不足，弹框提示购买");
    PlayerLinks::OpenQuickBuy(kEnergyGoodsId);
    return false;
  }
  data.UseGoods(kEnergyGoodsId, 1);
  LoadScene(kPlayScene);
  gameStart = true;
  engine::Log::Info("GamePlay");
  return true;
}

bool GameManager::GameRevive() {
  UserData& data = UserData::Instance();
  if (data.GetGoodsCount(kReviveGoodsId) <= 0) {
    engine::Log::Info("复活道具不足，弹框提示购买");
    PlayerLinks::OpenQuickBuy(kReviveGoodsId);
    return false;
  }
  // The item is only taken when there is a snake to bring back.
  auto* snake = PlayerManager::Ins().GetPlayer<PlayerSnake>(playerIDSelf);
  if (!snake) {
    engine::Log::Error(engine::Cat("GameManager: no snake ", playerIDSelf, " to revive; nothing was taken"));
    return false;
  }
  data.UseGoods(kReviveGoodsId, 1);
  snake->Revive();
  gameStart = true;
  return true;
}

void GameManager::GameStop() {
  gameStart = false;
}

void GameManager::GameOver() {
  LoadScene(kMainScene);
  PlayerManager::Dispose();
  engine::Log::Info("GameOver");
  gameStart = false;
}
