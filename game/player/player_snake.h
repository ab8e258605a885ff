#pragma once
// PlayerSnake: the snake, a player that carries the body chain, the core rule of the game.
//
// The chain is a list of trail points with node types: index 0 the head marker (-1), then food nodes
// (newest first), then the tail pieces -2 and -3; the head marker and the tail tip are never removed.
// Eaten food goes in at index 1. 0.15 s later the run of equal types starting there is checked: three
// or more merge into one node of the next type, which is checked again 0.15 s after that, and so on.
// Each merge adds the run's length to Score, raises Level when the type is at or above it, and raises the
// saved unlock level when the type is at or above that. A scheduled check that finds nothing at its index
// looks over the whole chain (food eaten during the wait can push a run away from that index), and where
// a run of the highest type merged away, leaving no node, the neighbours that closed up are checked in
// its place, so no run of three is left standing once nothing is pending.
//
// The body display moves the trail points every frame; this class owns the chain's contents, its order
// and the points at insertion and removal, and the snake's props, death and revival. Main thread only.
//
//   snake->AddNodeToBody(food.nodeType, 1, false);   // eating
//   snake->UseGoods(10003, 1);                       // the clear prop; quick buy opens if none is held
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "game/core/action.h"
#include "game/core/snake_node_data.h"
#include "game/player/player.h"

// A change of the chain about to happen: at `index`, `removed` entries go and then `inserted` come in.
// `merge`: the entries removed are a merging run, or the entry inserted is the node that merge made.
struct ChainChange {
  int index = 0;
  int removed = 0;
  int inserted = 0;
  bool merge = false;
};

class PlayerSnake : public Player {
 public:
  // Player::Init, then the chain [-1, -2, -3] along the head's backward direction, nodeStepLength apart.
  // Without a model the chain is laid out behind `position` along -z.
  bool Init(uint32_t uid, int configID, const engine::Vector3& position) override;
  // Uses a prop from the saved inventory; if there are too few, the quick-buy page opens for it and
  // nothing else happens. 10000 (life) plays its sound and effect; 10003 (clear) removes every node of
  // node 1's type 0.4 s later.
  // A prop that would do nothing now (life at full hit points) is refused: nothing is taken.
  void UseGoods(int goodsID, int count) override;
  // Whether a prop would do anything now: the life prop is no use at full hit points.
  bool CanUseGoods(int goodsID) const;
  // The snake stays registered and keeps its scene object: it is marked dead and PlayerDie is raised.
  void Die() override;
  // Back to [head marker, tail tip] at the start position with full hit points; alive again 0.5 s later.
  void Revive();

  // Inserts a node of `nodeType` at `insertPos` (1 ... length - 1, so the head marker stays first and the
  // tail tip last), raises EatFood and RefreshEatFood, and checks for a merge 0.15 s later: at insertPos,
  // or at insertPos + 1 for a node inserted by a prop's merge pass.
  void AddNodeToBody(int nodeType, int insertPos, bool isProp);
  // Merges the run of equal types that starts at `startIndex` if it has at least splitCount nodes. True
  // when it merged.
  bool MergeCheck(int startIndex, bool isProp);
  // Checks every position for a run, and again 0.15 s later while anything merged.
  void MergeCheckAll();
  // Merges the first run of splitCount or more equal nodes, nearest the head, as a check at its own index
  // would; the new node is checked 0.15 s later as usual. True when it merged.
  bool MergeFirstRun();
  // True when no merge check, clear or merge pass waits on the clock: the chain holds no run to merge.
  bool ChainSettled() const { return pendingChecks_.use_count() == 1; }
  // Removes every node of type `cls` between the head marker and the tail tip, and checks all runs
  // 0.15 s later.
  void ClearNodeFromProp(int cls);
  // Re-places the nodes after the chain's length changed; `oldPos` holds the positions from before.
  void UpdateNodePosition(const std::vector<engine::Vector3>& oldPos);
  // Shows the score effect at the first node of a merging run, where the body display draws it.
  void PlayEffect(int startIndex, int num);

  // The chain itself. References into it are invalidated by the next change of the chain.
  std::vector<SnakeNodeData>& GetNodeFromBody() { return bodyNodeData; }
  const std::vector<SnakeNodeData>& GetNodeFromBody() const { return bodyNodeData; }

  // The head object's world position; without one, the head marker's point.
  engine::Vector3 HeadPosition() const;

  // Whether this snake's merges count toward the player's saved progress (the unlock level). The user's
  // own snakes do; a rival's game is its own.
  virtual bool SavesProgress() const { return true; }
  // Whether this snake's sounds are played: the own snake is always heard.
  virtual bool Heard() const { return true; }
  // Plays one of the snake's sounds ("BundleRes/Audio/Eat.mp3") when it is heard.
  void PlaySound(const std::string& path) const;

  // True from death until 0.5 s after a revival; movement stops while it is set.
  bool isPlayerDie = false;
  // Set when a merge in this snake's life raised the saved unlock level; never cleared.
  bool newUnlock = false;
  // The chain; index 0 is nearest the head.
  std::vector<SnakeNodeData> bodyNodeData;
  // Set by the body display to its pulse wave; invoked after a prop cleared nodes. May be empty.
  Common::Action clearNodeAction;
  // Set by the body display, so it can carry what it shows across the change: invoked before every
  // insertion, merge, clear and revival changes the chain. May be empty.
  std::function<void(const ChainChange&)> chainChangeAction;
  // The distance between neighbouring trail points, in world units.
  float nodeStepLength = 0.2f;
  // Where the snake was created; revival returns it there.
  engine::Vector3 startPosition;

 private:
  std::vector<engine::Vector3> Positions() const;
  // Checks for a merge at `index` 0.15 s from now; when that finds nothing, the run nearest the head.
  void ScheduleMergeCheck(int index, bool isProp);
  // Runs action(snake) after `seconds` of game time, unless the snake has ended by then.
  template <class F>
  void After(float seconds, F action);
  // The same for work on the chain: it counts as pending (ChainSettled) until it ran or was dropped.
  template <class F>
  void AfterOnChain(float seconds, F action);
  // The number of food types; a merge of the highest one leaves nothing behind.
  static int MaxFoodCount();
  void ShowEffect(const std::string& path, const engine::Vector3& position);

  // Tells the body display of a change about to happen.
  void WillChange(const ChainChange& change) const;
  // True while a merge inserts the node it made.
  bool insertingMerge_ = false;
  // Every pending chain action holds a copy; the timer drops its copy when the action ran or its scene went.
  std::shared_ptr<int> pendingChecks_ = std::make_shared<int>(0);
};
