#pragma once
// SnakeBodyNode: one display node of the snake's body. It sits on the root of a "snakeNode" model (its
// collider, tag "SnakeNode") and shows chain entry nodeIndex twice, under that index: as a shell in the
// body-node renderer and as its food picture in the body's food renderer. It pulses (scale 1 -> 1.3 -> 1
// in two half-pulses of 1/6 s) when food is eaten and when the chain clears nodes, and pops (hidden while
// the merging nodes pull together, then 0.35 -> 1.35 -> 1 over a quarter second) when a merge made it.
//
// The body display (player_snake_body.h) owns, places and pools the nodes.
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/player/player_part.h"

class InstanceRenderBodyNode;
class InstanceRenderFood;
struct SnakeNodeData;

// As a PlayerPart it names the snake it belongs to (ownerID), for contacts and bites.
class SnakeBodyNode final : public PlayerPart {
  SF_COMPONENT(SnakeBodyNode)
 public:
  static constexpr float kPictureScale = 0.2f;  // the food picture against the node's scale
  static constexpr float kPopTime = 0.25f;      // seconds of a pop once it shows
  int nodeIndex = 0;   // the chain entry shown; with renderBase, its item index in both renderers
  int renderBase = 0;  // the body's first item index: bodies may share renderers
  engine::Vector4 tint{1, 1, 1, 0};  // the shell's colour (alpha: its strength), for renderers that take one
  engine::WeakPtr<InstanceRenderFood> renderFood;
  engine::WeakPtr<InstanceRenderBodyNode> renderBodyNode;
  engine::Vector4 uvData;  // atlas cell of its food picture
  bool isInit = false;     // set by the first SetData
  float twinkleTime = 0;   // pulse strength, 0 ... 1
  int twinkleCount = 0;    // half-pulses still to run; 0: no pulse
  int direction = 1;       // +1 growing, -1 shrinking
  float popDelay = 0;      // seconds the node stays hidden before its pop
  float popTime = -1;      // seconds into the pop; negative: no pop

  // Shows chain entry `nodeIndex` (`data`) at `position`: the tail pieces at their fixed sizes (0.75; 0.4
  // and pushed 0.06 along the node's forward), food nodes at 1 unless a pulse runs. The node (its collider)
  // stands there; its shell and picture are drawn `drawOffset` away from it while the body glides.
  // With `draw` false the node stands there (active, for contacts) but is left out of both renderers: a
  // body off the screen. With a `tipHeading` the tail tip is pushed along it rather than its own forward,
  // so where it stands doesn't depend on how the node was turned.
  void SetData(InstanceRenderBodyNode* bodyRenderer, InstanceRenderFood* foodRenderer, int index,
               const SnakeNodeData& data, const engine::Vector3& position,
               const engine::Vector3& drawOffset = engine::Vector3::zero(), bool draw = true,
               const engine::Vector3* tipHeading = nullptr);
  // Where its shell and picture are drawn.
  const engine::Vector3& drawnPosition() const { return drawnPosition_; }
  // Activates or deactivates the node and registers it with (or removes it from) both renderers.
  void Show(bool isShow);
  // Keeps the node active but out of both renderers (nothing to do when it is out already).
  void Undraw();
  // Whether its shell and picture are in the renderers.
  bool drawn() const { return inRenderers_; }
  // Starts (or restarts) a pulse; a pop in progress keeps its own scale.
  void Twinkle();
  // Hides the node for `delay` seconds, then pops it up to its size.
  void Pop(float delay);
  bool popping() const { return popTime >= 0; }
  // True while it waits, unseen, for its pop.
  bool waitingToPop() const { return popping() && popDelay > 0; }
  // The scale of a pop `seconds` in: 0.35 up to 1.35 at a third, then settling to 1.
  static float PopScale(float seconds);

 protected:
  void Update() override;

 private:
  engine::Vector3 drawOffset_;
  engine::Vector3 drawnPosition_;
  bool inRenderers_ = false;  // its items are in the renderers
};
