#pragma once
// RunStats: what a run did, for its report: games begun (play scenes started), merges and deaths of the
// own snake, revivals, the own snake's score, level, head position and chain (node types from head to
// tail, and whether no merge was pending) as last seen in play, and of versus games the kills, the rivals'
// deaths and the best rank. It reads
// the bus and the scene loads and looks at the own snake at the end of every frame; it changes nothing.
//
//   bot::RunStats stats(app);   // from the start of the run; read it at the end
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "game/core/game_event.h"

namespace engine {
class App;
}

namespace bot {

class RunStats : public Common::ListenerOwner {
 public:
  explicit RunStats(engine::App& app);
  ~RunStats() override;
  RunStats(const RunStats&) = delete;
  RunStats& operator=(const RunStats&) = delete;

  int games = 0;
  int merges = 0;
  int deaths = 0;
  int revives = 0;
  // The own snake in play, as last seen; `seen` stays false until there was one.
  bool seen = false;
  float score = 0;
  float level = 0;
  bool haveHead = false;
  engine::Vector3 head;
  std::vector<int> chain;
  bool chainSettled = true;
  // Versus games: the kind of game last begun ("solo" / "versus"), the own snake's kills and the rivals'
  // deaths summed over the run's games, and the best rank the own snake held in any of them (0: none).
  std::string mode = "solo";
  int kills = 0;
  int rivalDeaths = 0;
  int bestRank = 0;
  // The sums with the game in play.
  int totalKills() const;
  int totalRivalDeaths() const;
  // True while the own snake in play has merges waiting on a running clock: a report taken now would catch
  // its chain between an eat and the check that follows it.
  bool OwnChainPending() const;

 private:
  void OnMerge(const Common::IEventData& evt);
  void OnDie(const Common::IEventData& evt);
  void OnRevive(const Common::IEventData& evt);
  void Sample();
  // Folds the game that ended into the run's sums.
  void EndGame();

  engine::App& app_;
  int hook_ = 0;
  std::shared_ptr<bool> alive_;
  int gameKills_ = 0, gameRivalDeaths_ = 0;  // the versus game in play, as last seen
};

}  // namespace bot
