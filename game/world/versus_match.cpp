// VersusMatch: rivals coming and going, deaths and kills, the own snake's equipment and the standings.
#include "game/world/versus_match.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/data/data_links.h"
#include "game/data/user_data.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/custom_terrain.h"
#include "game/world/food_manager.h"
#include "game/world/player_move.h"
#include "game/world/rival_snake.h"

namespace versus {

void SortStandings(std::vector<Standing>& standings) {
  std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
    if (a.score != b.score) return a.score > b.score;
    return !a.self && b.self;
  });
}

int OwnRank(const std::vector<Standing>& standings) {
  for (size_t i = 0; i < standings.size(); ++i)
    if (standings[i].self) return static_cast<int>(i) + 1;
  return 0;
}

int BonusGold(int kills, int bestRank, int snakes) {
  int above = bestRank >= 1 && snakes > 1 ? std::max(0, snakes - bestRank) : 0;
  return std::max(0, kills) * kKillGold + above * kRankGold;
}

}  // namespace versus

namespace {

constexpr float kSpawnHeight = 1;     // rivals are set down from this high over the ground
constexpr float kHazardClear = 1.2f;  // and this far from hazards, the edge and solid things
constexpr uint64_t kSeedSalt = 0x7e5a5e5a11ull;

// The matches an app has held, for their seeds.
struct MatchCounter : engine::Singleton<MatchCounter> {
  uint64_t count = 0;
};

// A snake as the log names it: a rival by its name, else the own snake.
std::string Named(const Player& player) {
  if (const auto* rival = dynamic_cast<const RivalSnake*>(&player))
    return engine::Cat(rival->displayName, " (", rival->uID, ")");
  return engine::Cat("the own snake (", player.uID, ")");
}

PlayerSnake* OwnSnake() {
  if (!PlayerManager::Exists()) return nullptr;
  const auto& players = PlayerManager::Ins().playerDic;
  auto it = players.find(DataLinks::SelfPlayerId());
  if (it == players.end() || it->second->disposed()) return nullptr;
  return dynamic_cast<PlayerSnake*>(it->second.get());
}

}  // namespace

void VersusMatch::Serialize(engine::FieldVisitor& v) {
  v.Field("rivalCount", rivalCount);
  v.Field("respawnDelay", respawnDelay);
  v.Field("clearTime", clearTime);
  v.Field("spawnRadius", spawnRadius);
  v.Field("bodyClearance", bodyClearance);
}

void VersusMatch::Awake() {
  instance_ = this;
  // Each match of a run draws its own sequence from the run's seed, so games differ and replays match.
  engine::App* app = engine::App::TryCurrent();
  uint64_t seed = app ? app->options().seed : 1;
  const uint64_t match = MatchCounter::Ins().count++;
  random_.Seed(seed ^ kSeedSalt ^ (match * 0x9e3779b97f4a7c15ull));
  if (!gameObject()->GetComponent<RivalBodies>()) gameObject()->AddComponent<RivalBodies>();
  if (!gameObject()->GetComponent<RivalHeads>()) gameObject()->AddComponent<RivalHeads>();
  Common::GameEvent::AddListener(Common::GameEventID::PlayerDie, this, &VersusMatch::OnPlayerDie);
  // A revived own snake may die again: its next death is a new one.
  Common::GameEvent::AddListener(Common::GameEventID::PlayerRevive, this, &VersusMatch::OnPlayerRevive);
}

void VersusMatch::OnPlayerRevive(const Common::IEventData&) {
  if (PlayerSnake* own = OwnSnake()) std::erase(handled_, own->uID);
}

void VersusMatch::OnDestroy() {
  if (instance_ == this) instance_.reset();
  // The rivals end with their match: a game played again must not find the last game's rivals in the
  // registry (in the standings, among the snakes a bite or a spawn point looks at).
  if (!PlayerManager::Exists()) return;
  for (RivalSnake* rival : Rivals())
    PlayerManager::Ins().DestoryPlayer(rival->uID);
}

void VersusMatch::Start() {
  rivalCount = std::clamp(rivalCount, 1, kMaxRivals);
  const auto* rows = Common::ConfigManager::Instance().GetConfigAll<Common::Config_Rival>();
  int available = rows ? static_cast<int>(rows->size()) : 0;
  if (available < rivalCount)
    engine::Log::Error(
        engine::Cat("VersusMatch: ", rivalCount, " rivals asked for, the rival table has ", available));
  rivalCount = std::min(rivalCount, std::max(available, 0));
  for (int i = 0; i < rivalCount; ++i) {
    int row = (*rows)[static_cast<size_t>(i)]->ID();
    if (!Spawn(row)) pending_.push_back({row, 0});  // tried again every frame until a place is free
  }
  started_ = true;
  engine::Log::Info(engine::Cat("versus: ", rivalCount, " rivals on the island"));
}

void VersusMatch::Update() {
  if (!started_) return;
  float now = engine::Time::time();
  for (size_t i = 0; i < pending_.size();) {
    if (now >= pending_[i].at && Spawn(pending_[i].row)) {
      pending_.erase(pending_.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
  int rank = ownRank();
  if (rank > 0 && (bestRank_ == 0 || rank < bestRank_)) bestRank_ = rank;
}

std::vector<RivalSnake*> VersusMatch::Rivals() const {
  std::vector<RivalSnake*> out;
  if (!PlayerManager::Exists()) return out;
  for (const auto& [id, player] : PlayerManager::Ins().playerDic)
    if (auto* rival = dynamic_cast<RivalSnake*>(player.get()); rival && !rival->disposed())
      out.push_back(rival);
  return out;
}

std::vector<versus::Standing> VersusMatch::Ranking() const {
  std::vector<versus::Standing> standings;
  if (PlayerSnake* own = OwnSnake()) {
    versus::Standing s;
    s.id = own->uID;
    s.name = Common::Tr("你");
    s.score = own->GetPropertyValue(PropertyType::Score);
    s.kills = own->kills;
    s.self = true;
    standings.push_back(s);
  }
  std::vector<RivalSnake*> rivals = Rivals();
  std::sort(rivals.begin(), rivals.end(),
            [](const RivalSnake* a, const RivalSnake* b) { return a->slot < b->slot; });
  for (RivalSnake* rival : rivals) {
    versus::Standing s;
    s.id = rival->uID;
    s.name = rival->displayName;
    s.score = rival->GetPropertyValue(PropertyType::Score);
    s.kills = rival->kills;
    s.colour = rival->headColor;
    standings.push_back(s);
  }
  versus::SortStandings(standings);
  return standings;
}

int VersusMatch::ownRank() const {
  return versus::OwnRank(Ranking());
}

int VersusMatch::kills() const {
  PlayerSnake* own = OwnSnake();
  return own ? own->kills : 0;
}

bool VersusMatch::SpawnPointIsSafe(const engine::Vector3& point) const {
  const engine::Vector2 flat{point.x, point.z};
  if (PlayerSnake* own = OwnSnake()) {
    float speed = 2;
    if (engine::GameObject* head = own->sceneObject.get())
      if (const auto* move = head->GetComponent<PlayerMove>()) speed = move->speed;
    engine::Vector3 at = own->HeadPosition();
    if (engine::Vector2::Distance(flat, {at.x, at.z}) < speed * clearTime) return false;
  }
  if (FoodManager* field = FoodManager::Instance(); field && field->IsCameraRange(point)) return false;
  // Clear of every snake's body (and head).
  for (const auto& [id, player] : PlayerManager::Ins().playerDic) {
    const auto* snake = dynamic_cast<const PlayerSnake*>(player.get());
    if (!snake || snake->disposed() || !snake->sceneObject) continue;
    if (engine::Vector3::Distance(snake->HeadPosition(), point) < bodyClearance) return false;
    for (const SnakeNodeData& node : snake->GetNodeFromBody()) {
      engine::Vector2 p{node.position.x, node.position.z};
      if (engine::Vector2::Distance(p, flat) < bodyClearance) return false;
    }
  }
  // Away from hazards, the edge and solid things that are not ground.
  const engine::LayerMask terrain = engine::LayerMask::GetMask({"Terrain"});
  for (engine::Collider* c :
       engine::Physics::OverlapSphere(point, kHazardClear, engine::LayerMask{~terrain.value})) {
    const engine::GameObject& object = *c->gameObject();
    if (object.CompareTag("Hurt") || object.CompareTag("OutMap") || object.CompareTag("SnakeNode"))
      return false;
    if (!c->isTrigger) return false;
  }
  return true;
}

bool VersusMatch::FindSpawnPoint(engine::Vector3& point, int tries) {
  FoodManager* field = FoodManager::Instance();
  CustomTerrain* ground = field ? field->terrain.get() : nullptr;
  const engine::Transform* water = field && field->water ? &field->water->transform() : nullptr;
  engine::Vector3 centre = ground ? ground->transform()->position() : engine::Vector3::zero();
  for (int i = 0; i < tries; ++i) {
    // Uniform over the disc of spawnRadius.
    float angle = random_.Range(0.0f, 360.0f) * engine::Mathf::Deg2Rad;
    float r = spawnRadius * std::sqrt(random_.Value());
    engine::Vector3 p{centre.x + r * std::sin(angle), centre.y, centre.z + r * std::cos(angle)};
    float height = ground ? ground->SampleHeight(p) + centre.y : 0;
    if (water && height <= water->position().y) continue;
    p.y = height + kSpawnHeight;
    if (!SpawnPointIsSafe(p)) continue;
    point = p;
    return true;
  }
  return false;
}

bool VersusMatch::Spawn(int row) {
  engine::Vector3 point;
  if (!FindSpawnPoint(point)) return false;
  auto* rival = PlayerManager::Ins().CreatePlayer<RivalSnake>(row, point);
  if (!rival) {
    engine::Log::Error(engine::Cat("VersusMatch: rival row ", row, " can't be made; it stays away"));
    return true;
  }
  if (RivalHeads* heads = RivalHeads::Instance()) heads->Add(*rival);
  // Headed roughly toward the island's middle, so a new rival doesn't start at the edge; its tail
  // pieces follow behind the new heading.
  if (engine::GameObject* head = rival->sceneObject.get()) {
    float yaw = std::atan2(-point.x, -point.z) * engine::Mathf::Rad2Deg + random_.Range(-50.0f, 50.0f);
    head->transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
    engine::Vector3 back = -head->transform().forward() * rival->nodeStepLength;
    for (size_t i = 0; i < rival->bodyNodeData.size(); ++i)
      rival->bodyNodeData[i].position = point + back * static_cast<float>(i);
  }
  engine::Log::Info(engine::Cat("versus: ", rival->displayName, " (", rival->uID,
                                ") comes onto the island at (", point.x, ", ", point.z, ")"));
  return true;
}

void VersusMatch::DropBody(PlayerSnake& victim) {
  FoodManager* field = FoodManager::Instance();
  std::vector<SnakeNodeData>& chain = victim.bodyNodeData;
  if (field)
    for (size_t i = 1; i + 1 < chain.size(); ++i)
      if (chain[i].nodeType >= 0) field->DropFood(chain[i].nodeType, chain[i].position);
  // The food nodes are on the floor now; head marker and tail pieces stay.
  std::erase_if(chain, [](const SnakeNodeData& node) { return node.nodeType >= 0; });
}

void VersusMatch::OnPlayerDie(const Common::IEventData& evt) {
  const auto* die = evt.Get<Common::EventData_Die>();
  if (!die || !started_ || !PlayerManager::Exists()) return;
  if (std::find(handled_.begin(), handled_.end(), die->diePlayerID) != handled_.end()) return;
  auto& players = PlayerManager::Ins().playerDic;
  auto it = players.find(die->diePlayerID);
  if (it == players.end() || it->second->disposed()) return;
  auto* victim = dynamic_cast<PlayerSnake*>(it->second.get());
  if (!victim) return;
  handled_.push_back(victim->uID);

  DropBody(*victim);
  std::string by = "nothing";
  if (victim->lastHurtKind != Player::HurtKind::None && victim->lastHurtBy != victim->uID) {
    auto found = players.find(victim->lastHurtBy);
    if (found != players.end() && !found->second->disposed()) {
      Player& killer = *found->second;
      ++killer.kills;
      killer.Property->AddPropertyValue(PropertyType::Score, kKillScore);
      // A bite has paid the victim's kill effects already; a body paid nothing yet.
      if (victim->lastHurtKind == Player::HurtKind::Body && victim->config)
        killer.Effect->Apply(victim->config->killEffect(), 1);
      by = Named(killer);
    }
  }
  if (auto* rival = dynamic_cast<RivalSnake*>(victim)) {
    ++rivalDeaths_;
    engine::Log::Info(engine::Cat("versus: ", rival->displayName, " (", rival->uID, ") is out, by ", by));
    int row = rival->config ? rival->config->ID() : 0;
    PlayerManager::Ins().DestoryPlayer(rival->uID);
    if (row) pending_.push_back({row, engine::Time::time() + respawnDelay});
  } else {
    engine::Log::Info(engine::Cat("versus: the own snake is out, by ", by));
  }
}
