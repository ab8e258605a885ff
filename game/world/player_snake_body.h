#pragma once
// PlayerSnakeBody: the snake's body on screen. Every frame it
//   1. advances the chain's trail: while the head stands a whole step (nodeStepLength, L) or more beyond
//      the head marker, every point takes the place of the one ahead and the marker moves L toward the
//      head; a head that travelled 3.5 L shifts the trail three times;
//   2. shows one display node per chain entry behind the head: entry i glides from its trail point toward
//      the one ahead by the progress t = clamp01(|head - marker| / L), turns toward the node ahead of it,
//      and registers with the body's two instanced renderers (shells, food pictures) under index i.
// Display nodes are pooled ("snakeNode" models, tag "SnakeNode"): a shrinking chain hides the surplus ones
// and a growing one takes them back before it loads new ones. Eating pulses the node behind the head; a
// clear by a prop sends a pulse wave from head to tail.
//
// Changes of the chain show as movement, never as a jump: when entries come or go, every node glides over
// a fifth of a second from where it was drawn to its new place; the nodes of a merging run pull together
// into the place of the node they make, shrinking as they go, and that node pops up as they arrive.
// A rival's body (rival_snake.h) draws through the renderers all rivals share, in its own range of item
// indexes and with its own tint, and its nodes carry no live collider; every node names its snake
// (SnakeBodyNode::ownerID).
//
// It sits on the head's object beside the player component; its player must be a PlayerSnake.
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/core/snake_node_data.h"

namespace Common {
class IEventData;
}

class InstanceRenderBodyNode;
class InstanceRenderFood;
class PlayerSnake;
class SnakeBodyNode;
struct ChainChange;

namespace bodytrail {

// Shifts the trail toward `head` in whole steps of `stepLength` while the head stands a step or more
// beyond chain[0]; returns the number of steps. Nothing moves for a step length that is not positive.
int AdvanceTrail(std::vector<SnakeNodeData>& chain, const engine::Vector3& head, float stepLength);
// |head - chain[0]| / stepLength, the progress toward the next step (not clamped); 0 for an empty chain.
float TrailProgress(const std::vector<SnakeNodeData>& chain, const engine::Vector3& head, float stepLength);

}  // namespace bodytrail

class PlayerSnakeBody final : public engine::Component {
  SF_COMPONENT(PlayerSnakeBody)
 public:
  // The model of a display node.
  static constexpr const char* kNodeModel = "BundleRes/Prefab/snakeNode.prefab";

  // The head's snake, or nullptr (no bridge, not a snake, or the entity has ended).
  PlayerSnake* player() const;

  engine::WeakPtr<InstanceRenderFood> renderFood;          // the body's food pictures, keyed by chain index
  engine::WeakPtr<InstanceRenderBodyNode> renderBodyNode;  // the body's shells, keyed by chain index
  std::vector<engine::WeakPtr<SnakeBodyNode>> nodePool;    // hidden display nodes
  std::vector<engine::WeakPtr<SnakeBodyNode>> bodyNodes;   // shown ones: bodyNodes[k] shows entry k + 1
  int renderBase = 0;                                      // the first item index of this body
  engine::Vector4 tint{1, 1, 1, 0};                        // the shells' colour in shared renderers
  // Whether the display nodes take part in the physics world. A rival's don't: heads and bites find
  // them by geometry (body_contact.h), so long bodies cost the collision world nothing.
  bool nodeColliders = true;
  // Whether nodes off the main camera's view skip their drawing: they still stand where the trail puts
  // them (for contacts), but they neither turn nor go to the renderers. A rival's do; the own snake's
  // are drawn wherever they are.
  bool drawOnlyInView = false;
  static constexpr float kViewMargin = 0.5f;  // a node this near the view counts as in it

  static constexpr float kGlideTime = 0.2f;     // seconds a change's glide takes
  static constexpr float kPullTime = 0.15f;     // seconds the nodes of a merging run pull together
  static constexpr float kPulledScale = 0.45f;  // their size as they arrive

  // A display node from the pool, or a new one; nullptr when the model can't be loaded.
  SnakeBodyNode* GetNode();
  // The chain's change action: carries the drawn places across the change and starts the glide, and for
  // a merge the pull of its run.
  void OnChainChange(const ChainChange& change);
  // Merging runs still pulling together, and how many have set out (for tests).
  size_t pullsRunning() const { return pulls_.size(); }
  int pullsStarted() const { return pullsStarted_; }
  // Where each chain entry was drawn in the last display step (index 0: the head).
  const std::vector<engine::Vector3>& drawnPositions() const { return drawn_; }
  // The chain's clear action: each shown node k pulses after 0.15 + 0.05 k seconds.
  void OnClearSnakeNode();
  // One frame's trail and display step (the per-frame call runs it).
  void Step();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The shell and picture of a node of a merging run, drawn outside the chain while it pulls in.
  struct Ghost {
    int item;  // its index in both renderers, below any chain index
    engine::Vector3 from;
    engine::Quaternion rotation;
    engine::Vector4 uvData;
  };
  struct Pull {
    std::vector<Ghost> ghosts;
    engine::Vector3 place;  // where the run's first node was drawn
    int target = 0;         // the chain entry of the node the merge made ...
    bool hasNode = false;   // ... once it is in (the highest type makes none)
    bool popped = false;
    float time = 0;
  };

  void OnEatFood(const Common::IEventData& evt);
  void DisplayStep(PlayerSnake& snake);
  // This frame's pulls: the ghosts drawn on their way in, the node they make popped as they set out.
  void StepPulls(float deltaTime);

  std::vector<engine::Vector3> drawn_;      // where each entry was drawn, carried across changes
  std::vector<engine::Vector3> glideFrom_;  // where the glide started, per entry
  float glide_ = 1;                         // its progress, 0 ... 1
  bool glideStarts_ = false;                // a change came since the last display step
  std::vector<Pull> pulls_;
  int NextGhostItem();
  static constexpr int kGhostItems = 40000;  // item indexes the pulls cycle through, below renderBase
  int ghostsMade_ = 0;
  int pullsStarted_ = 0;

  bool sharedRenderers_ = false;  // the renderers are the rivals' shared ones, not on this object
};
