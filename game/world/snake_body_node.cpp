// SnakeBodyNode: sizing by node type, the renderer items and the pulse.
#include "game/world/snake_body_node.h"

#include "engine/app/time.h"
#include "engine/scene/game_object.h"
#include "game/core/snake_node_data.h"
#include "game/world/food_atlas.h"
#include "game/world/instance_render.h"
#include "game/world/twinkle.h"

namespace {

constexpr int kPulseHalfSwings = 2;
constexpr float kPulseSpeed = 6;       // strength per second: a half-pulse takes 1/6 s
constexpr float kPulseGrowth = 0.3f;   // a full pulse scales the node to 1.3
constexpr float kTailScale = 0.75f;    // the first tail piece (-2)
constexpr float kTipScale = 0.4f;      // the tail tip (-3)
constexpr float kTipPush = 0.06f;      // the tip sits this far ahead of its trail point
constexpr float kPictureScale = 0.2f;  // the food picture against the node's scale

}  // namespace

void SnakeBodyNode::SetData(InstanceRenderBodyNode* bodyRenderer, InstanceRenderFood* foodRenderer, int index,
                            const SnakeNodeData& data, const engine::Vector3& position) {
  isInit = true;
  renderBodyNode = bodyRenderer;
  renderFood = foodRenderer;
  nodeIndex = index;
  engine::Transform& self = *transform();
  self.SetPosition(position);
  if (data.nodeType == -2) {
    self.SetLocalScale(engine::Vector3::one() * kTailScale);
  } else if (data.nodeType == -3) {
    self.SetLocalScale(engine::Vector3::one() * kTipScale);
    self.SetPosition(position + self.forward() * kTipPush);
  } else if (twinkleCount <= 0) {
    self.SetLocalScale(engine::Vector3::one());
  }
  uvData = FoodAtlasCell(data.nodeType);
  Show(true);
}

void SnakeBodyNode::Show(bool isShow) {
  gameObject()->SetActive(isShow);
  const engine::Transform& self = *transform();
  engine::Vector3 position = self.position();
  engine::Vector3 scale = self.localScale();
  const int index = renderBase + nodeIndex;
  if (InstanceRenderFood* food = renderFood.get())
    food->AddItem(isShow, index, position, uvData, scale * kPictureScale);
  if (InstanceRenderBodyNode* body = renderBodyNode.get()) {
    if (body->tinted())
      body->AddItem(isShow, index, position, self.rotation(), scale, tint);
    else
      body->AddItem(isShow, index, position, self.rotation(), scale);
  }
}

void SnakeBodyNode::Twinkle() {
  StartTwinkle(twinkleTime, twinkleCount, direction, kPulseHalfSwings);
}

void SnakeBodyNode::Update() {
  if (StepTwinkle(twinkleTime, twinkleCount, direction, engine::Time::deltaTime(), kPulseSpeed))
    transform()->SetLocalScale(engine::Vector3::one() * (1 + kPulseGrowth * twinkleTime));
}
