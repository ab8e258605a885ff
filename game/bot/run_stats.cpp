// The run's counters for the report.
#include "game/bot/run_stats.h"

#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "game/bot/own_snake.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/versus_match.h"

namespace bot {

namespace {

// Gathers a run's totals from two directions: bus events and scene loads push counts in, while an
// end-of-frame hook polls the own snake for its latest values. Both the event handlers and the
// poll ignore what happens outside the play scene, which this check decides by the active scene's
// name. The constructor makes the registrations and the destructor undoes the hook and the bus
// listeners.
bool InPlay(engine::App& app) {
  return app.scenes().active().name() == GameManager::kPlayScene;
}

}  // namespace

RunStats::RunStats(engine::App& app) : app_(app), alive_(std::make_shared<bool>(true)) {
  using Common::GameEventID;
  Common::GameEvent::AddListener(GameEventID::MergeNode, this, &RunStats::OnMerge);
  Common::GameEvent::AddListener(GameEventID::PlayerDie, this, &RunStats::OnDie);
  Common::GameEvent::AddListener(GameEventID::PlayerRevive, this, &RunStats::OnRevive);
  std::weak_ptr<bool> alive = alive_;
  app_.scenes().AddSceneLoadedListener([this, alive](engine::Scene& scene) {
    if (alive.expired()) return;
    EndGame();
    if (scene.name() == GameManager::kPlayScene) {
      ++games;
      if (GameManager::Exists()) mode = GameModeName(GameManager::Ins().gameMode);
    }
  });
  hook_ = app_.AddHook(engine::FramePhase::EndOfFrame, engine::HookOrder::kStatistics, [this] { Sample(); });
}

RunStats::~RunStats() {
  app_.RemoveHook(hook_);
  using Common::GameEventID;
  if (!Common::GameEvent::isDestroy()) {
    Common::GameEvent::RemoveListener(GameEventID::MergeNode, this, &RunStats::OnMerge);
    Common::GameEvent::RemoveListener(GameEventID::PlayerDie, this, &RunStats::OnDie);
    Common::GameEvent::RemoveListener(GameEventID::PlayerRevive, this, &RunStats::OnRevive);
  }
}

void RunStats::OnMerge(const Common::IEventData& evt) {
  const auto* merge = evt.Get<Common::EventData_MergeNode>();
  // Exists is tested before Ins is used below.
  if (!merge || !InPlay(app_) || !GameManager::Exists()) return;
  if (merge->playerID == GameManager::Ins().playerIDSelf) ++merges;
}

void RunStats::OnDie(const Common::IEventData& evt) {
  const auto* die = evt.Get<Common::EventData_Die>();
  if (!die || !InPlay(app_) || !GameManager::Exists()) return;
  if (die->diePlayerID == GameManager::Ins().playerIDSelf) ++deaths;
}

void RunStats::OnRevive(const Common::IEventData&) {
  if (InPlay(app_)) ++revives;
}

void RunStats::EndGame() {
  kills += gameKills_;
  rivalDeaths += gameRivalDeaths_;
  gameKills_ = gameRivalDeaths_ = 0;
}

int RunStats::totalKills() const {
  return kills + gameKills_;
}

int RunStats::totalRivalDeaths() const {
  return rivalDeaths + gameRivalDeaths_;
}

bool RunStats::OwnChainPending() const {
  if (!InPlay(app_) || app_.clock().timeScale <= 0) return false;
  const PlayerSnake* snake = OwnSnake();
  return snake && !snake->disposed() && !snake->ChainSettled();
}

void RunStats::Sample() {
  if (!InPlay(app_)) return;
  if (const VersusMatch* match = VersusMatch::Instance()) {
    gameKills_ = match->kills();
    gameRivalDeaths_ = match->rivalDeaths();
    int rank = match->bestRank();
    if (rank > 0 && (bestRank == 0 || rank < bestRank)) bestRank = rank;
  }
  PlayerSnake* snake = OwnSnake();
  if (!snake || snake->disposed()) return;
  seen = true;
  score = snake->GetPropertyValue(PropertyType::Score);
  level = snake->GetPropertyValue(PropertyType::Level);
  chain.clear();
  for (const SnakeNodeData& node : snake->GetNodeFromBody())
    chain.push_back(node.nodeType);
  chainSettled = snake->ChainSettled();
  if (engine::GameObject* object = snake->sceneObject.get()) {
    head = object->transform().position();
    haveHead = true;
  }
}

}  // namespace bot
