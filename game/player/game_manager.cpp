// The game flow: starting, reviving and ending a game, and the per-frame save check.
#include "game/player/game_manager.h"

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/scene/scene.h"
#include "game/core/clock_hold.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/data/user_data.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"

namespace {

// Keeps one flow object alive across scene loads and drives the game from it: starting a game
// costs an energy item, reviving costs a revive item, and both check the stock before taking
// anything. The instance is held through a weak pointer that Awake fills, so it goes empty once
// the object is destroyed, and Ins() then makes a new one. Each frame its Update runs the save
// check, which is what gets changes to the player's data written.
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

const char* GameModeName(GameMode mode) {
  return mode == GameMode::Versus ? "versus" : "solo";
}

GameManager& GameManager::Ins() {
  if (GameManager* existing = Holder().get()) return *existing;
  engine::GameObject* holder = engine::GameObject::Create("[GameManager]");
  engine::DontDestroyOnLoad(holder);
  // The pointer returned below is the one Awake stores, so Awake must have run by the time
  // AddComponent returns.
  holder->AddComponent<GameManager>();  // Awake claims the instance and runs Init
  return *Holder().get();
}

namespace {
GameMode& StartMode() {
  static GameMode mode = GameMode::Solo;
  return mode;
}
}  // namespace

void GameManager::SetStartMode(GameMode mode) {
  StartMode() = mode;
  if (GameManager* existing = Holder().get()) existing->gameMode = mode;
}

GameMode GameManager::ChosenMode() {
  int stored = engine::Settings::Current().GetInt(kChosenModeSetting, int(GameMode::Solo));
  return stored == int(GameMode::Versus) ? GameMode::Versus : GameMode::Solo;
}

void GameManager::RememberMode(GameMode mode) {
  engine::Settings& settings = engine::Settings::Current();
  if (settings.GetInt(kChosenModeSetting, int(GameMode::Solo)) == int(mode)) return;
  settings.SetInt(kChosenModeSetting, int(mode));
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
  gameMode = StartMode();
  Init();
  Common::GameEvent::AddListener(Common::GameEventID::InputPause, this, &GameManager::OnInputPause);
}

void GameManager::OnDestroy() {
  if (paused_) Resume();
}

void GameManager::Init() {
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  // The id is read when asked for, not captured now, so it follows playerIDSelf as scenes change
  // it. Exists() keeps the question from creating a manager; the answer is then 0.
  DataLinks::SetSelfPlayerId([] { return GameManager::Exists() ? GameManager::Ins().playerIDSelf : 0u; });
}

void GameManager::Update() {
  if (Holder().get() != this) return;  // a duplicate waiting for its removal
  // A pause belongs to the game it stopped: whatever changed the scene ended it.
  if (paused_ && !CanPause()) Resume();
  UserData::Instance().OnSaveCheck();
}

bool GameManager::CanPause() const {
  engine::SceneManager* scenes = engine::SceneManager::Current();
  if (!scenes || scenes->active().name() != kPlayScene || !scenes->pendingLoad().empty()) return false;
  auto& players = PlayerManager::Ins().playerDic;
  auto it = players.find(playerIDSelf);
  const auto* snake = it == players.end() ? nullptr : dynamic_cast<const PlayerSnake*>(it->second.get());
  return snake && !snake->disposed() && !snake->isPlayerDie;
}

bool GameManager::Pause() {
  if (paused_) return true;
  if (!CanPause()) return false;
  paused_ = true;
  Common::ClockHold::Take(this);
  engine::Log::Info("GamePause");
  return true;
}

void GameManager::Resume() {
  if (!paused_) return;
  paused_ = false;
  Common::ClockHold::Release(this);
  engine::Log::Info("GameResume");
}

void GameManager::TogglePause() {
  if (paused_)
    Resume();
  else
    Pause();
}

void GameManager::OnFocusChanged(bool focused) {
  if (!focused) Pause();
}

void GameManager::OnInputPause(const Common::IEventData&) {
  if (Holder().get() == this) TogglePause();
}

void GameManager::GameMain() {
  Resume();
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
  Resume();
  LoadScene(kPlayScene);
  gameStart = true;
  engine::Log::Info(gameMode == GameMode::Versus ? "GamePlay versus" : "GamePlay");
  return true;
}

bool GameManager::GamePlay(GameMode mode) {
  gameMode = mode;
  return GamePlay();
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
  // Taken only after both the stock and the snake are confirmed, so a failed revive costs nothing.
  data.UseGoods(kReviveGoodsId, 1);
  snake->Revive();
  gameStart = true;
  return true;
}

void GameManager::GameStop() {
  gameStart = false;
}

void GameManager::GameOver() {
  Resume();
  LoadScene(kMainScene);
  PlayerManager::Dispose();
  engine::Log::Info("GameOver");
  gameStart = false;
}
