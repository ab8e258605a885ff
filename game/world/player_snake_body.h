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
// A rival's body (rival_snake.h) draws through the renderers all rivals share, in its own range of item
// indexes and with its own tint, and its nodes carry no live collider; every node names its snake
// (SnakeBodyNode::ownerID).
//
// It sits on the head's object beside the player component; its player must be a PlayerSnake.
#include <vector>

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

namespace bodytrail {

// Shifts the trail toward `head` in whole steps of `stepLength` while the head stands a step or more
// beyond chain[0]; returns the number of steps. Nothing moves for a step length that is not positive.
int AdvanceTrail(std::vector<SnakeNodeData>& chain, const engine::Vector3& head, float stepLength);
// |head - chain[0]| / stepLength, the progress toward the next step (not clamped); 0 for an empty chain.
float TrailProgress(const std::vector<SnakeNodeData>& chain, const engine::Vector3& head, float stepLength);

}  // namespace bodytrail

class PlayerSnakeBody : public engine::Component {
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
  engine::Vector4 tint{1, 1, 1, 1};                        // the shells' colour in shared renderers
  // Whether the display nodes take part in the physics world. A rival's don't: heads and bites find
  // them by geometry (body_contact.h), so long bodies cost the collision world nothing.
  bool nodeColliders = true;

  // A display node from the pool, or a new one; nullptr when the model can't be loaded.
  SnakeBodyNode* GetNode();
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
  void OnEatFood(const Common::IEventData& evt);
  void DisplayStep(PlayerSnake& snake);

  bool sharedRenderers_ = false;  // the renderers are the rivals' shared ones, not on this object
};
