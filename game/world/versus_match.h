#pragma once
// VersusMatch: a versus game on the island. The play scene adds it when the game's mode is versus; it
// lives and ends with the scene.
//
// - Rivals: `rivalCount` rival snakes (1 ... 8; rows 10001 ... of the player table, one each), spawned
//   when the match starts and again `respawnDelay` seconds after each one's death, at a point found by
//   FindSpawnPoint: on dry land away from hazards and the edge, off screen, clear of every snake's body
//   and at least `clearTime` seconds of travel from the own snake's head.
// - The rivals leave the registry with the match (the scene's end), so the next game starts without them.
// - Deaths (PlayerDie of any snake in the game): the body's food nodes fall to the floor as loose food of
//   their types where they lay; the killer (the snake whose bite or body hurt it last) gains a kill and
//   kKillScore of score, and the victim's kill effects when its body did it (a bite's are paid by the
//   skill). A rival leaves the registry; the own snake keeps its head and tail for the game-over page.
// - Equipment: the own snake wears the bag's best pieces, as every game does; among rivals their attack
//   and armour count (a bite deals the biter's Hurt less the bitten one's Armor).
// - Standings: every snake on the island by score (Ranking); the own snake's rank counts every rival with
//   as much score or more as ahead of it, so it has to pass them. The best rank it held, its kills and
//   the rivals' deaths are kept for the HUD, the game-over page and the report.
//
// Every draw (spawn points, headings, the rivals' tempers at play) comes from the match's own random
// source, seeded with the run's seed. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/random.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "game/core/game_event.h"

class PlayerSnake;
class RivalSnake;

namespace versus {

// One snake's line in the standings.
struct Standing {
  uint32_t id = 0;
  std::string name;
  float score = 0;
  int kills = 0;
  bool self = false;
  engine::Vector4 colour{1, 1, 1, 1};
};

// Orders the standings: higher score first; on equal scores rivals stand before the own snake (it has to
// pass them) and rivals keep their given order. The rank of entry i is i + 1.
void SortStandings(std::vector<Standing>& standings);
// The own snake's rank in sorted standings (1-based), or 0 when it is not among them.
int OwnRank(const std::vector<Standing>& standings);

// The gold a versus game pays on top of the solo reward: kKillGold per kill and kRankGold per snake the
// best rank stood above (nothing for the last place, or for a game without rivals).
inline constexpr int kKillGold = 20;
inline constexpr int kRankGold = 10;
int BonusGold(int kills, int bestRank, int snakes);

}  // namespace versus

class VersusMatch : public engine::Component {
  SF_COMPONENT(VersusMatch)
 public:
  static constexpr int kMaxRivals = 8;
  static constexpr int kDefaultRivals = 4;
  static constexpr int kFirstRivalRow = 10001;
  static constexpr float kKillScore = 5;

  // The match of the scene, or nullptr (a solo game, the menu).
  static VersusMatch* Instance() { return instance_.get(); }

  // Scene settings.
  int rivalCount = kDefaultRivals;  // 1 ... 8
  float respawnDelay = 3;           // seconds from a rival's death to its return
  float clearTime = 4;              // seconds of the own snake's travel kept between its head and a new rival
  float spawnRadius = 10.5f;        // rivals appear within this distance of the island's centre
  float bodyClearance = 1.5f;       // and this far from every snake's body

  // The standings now, sorted (see versus::SortStandings).
  std::vector<versus::Standing> Ranking() const;
  // The own snake's rank now (1-based), the best it held since the rivals came, and how many snakes
  // the island holds when every rival is on it.
  int ownRank() const;
  int bestRank() const { return bestRank_; }
  int snakeCount() const { return rivalCount + 1; }
  // The own snake's kills and the rivals' deaths in this game.
  int kills() const;
  int rivalDeaths() const { return rivalDeaths_; }
  // The rivals on the island now.
  std::vector<RivalSnake*> Rivals() const;

  // A spawn point as described above, or false when no candidate of `tries` passed.
  bool FindSpawnPoint(engine::Vector3& point, int tries = 48);
  // Whether a point passes the spawn rules (used by FindSpawnPoint; public for tests).
  bool SpawnPointIsSafe(const engine::Vector3& point) const;

  engine::Rng& random() { return random_; }

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Pending {
    int row = 0;
    float at = 0;
  };
  void OnPlayerDie(const Common::IEventData& evt);
  void OnPlayerRevive(const Common::IEventData& evt);
  bool Spawn(int row);
  void DropBody(PlayerSnake& victim);

  engine::Rng random_;
  std::vector<Pending> pending_;   // rivals waiting to come back
  std::vector<uint32_t> handled_;  // deaths already dealt with
  int rivalDeaths_ = 0;
  int bestRank_ = 0;
  bool started_ = false;
  static inline engine::WeakPtr<VersusMatch> instance_;
};
