// SnakeBodyNode: sizing by node type, the renderer items and the pulse.
#include "game/world/snake_body_node.h"

#include <cmath>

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
constexpr float kHiddenScale = 0.01f;  // a node waiting for its pop: too small to see
constexpr float kPopStart = 0.35f;     // a pop grows from this
constexpr float kPopHeight = 1.35f;    // past full size to this
constexpr float kPopPeak = 0.35f;      // at this share of the pop

}  // namespace

void SnakeBodyNode::SetData(InstanceRenderBodyNode* bodyRenderer, InstanceRenderFood* foodRenderer, int index,
                            const SnakeNodeData& data, const engine::Vector3& position,
                            const engine::Vector3& drawOffset, bool draw, const engine::Vector3* tipHeading) {
  drawOffset_ = drawOffset;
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
    self.SetPosition(position + (tipHeading ? *tipHeading : self.forward()) * kTipPush);
  } else if (twinkleCount <= 0 && !popping()) {
    self.SetLocalScale(engine::Vector3::one());
  }
  uvData = FoodAtlasCell(data.nodeType);
  if (draw)
    Show(true);
  else
    Undraw();
}

void SnakeBodyNode::Undraw() {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  drawnPosition_ = transform()->position() + drawOffset_;
  if (!inRenderers_) return;
  inRenderers_ = false;
  const int index = renderBase + nodeIndex;
  if (InstanceRenderFood* food = renderFood.get()) food->AddItem(false, index, {}, {}, {});
  if (InstanceRenderBodyNode* body = renderBodyNode.get()) {
    if (body->tinted())
      body->AddItem(false, index, {}, engine::Quaternion::identity(), {}, {});
    else
      body->AddItem(false, index, {}, engine::Quaternion::identity(), {});
  }
}

void SnakeBodyNode::Show(bool isShow) {
  gameObject()->SetActive(isShow);
  inRenderers_ = isShow;
  const engine::Transform& self = *transform();
  drawnPosition_ = self.position() + drawOffset_;
  const engine::Vector3& position = drawnPosition_;
  engine::Vector3 scale = self.localScale();
  const int index = renderBase + nodeIndex;
  if (InstanceRenderFood* food = renderFood.get())
    food->AddItem(isShow, index, position, uvData, scale * SnakeBodyNode::kPictureScale);
  if (InstanceRenderBodyNode* body = renderBodyNode.get()) {
    if (body->tinted())
      body->AddItem(isShow, index, position, self.rotation(), scale, tint);
    else
      body->AddItem(isShow, index, position, self.rotation(), scale);
  }
}

void SnakeBodyNode::Twinkle() {
  if (popping()) return;
  StartTwinkle(twinkleTime, twinkleCount, direction, kPulseHalfSwings);
}

void SnakeBodyNode::Pop(float delay) {
  twinkleCount = 0;
  popDelay = delay;
  popTime = 0;
  transform()->SetLocalScale(engine::Vector3::one() * kHiddenScale);
}

float SnakeBodyNode::PopScale(float seconds) {
  const float u = seconds / kPopTime;
  if (u <= 0) return kPopStart;
  if (u >= 1) return 1;
  // Out fast past full size, then back to it.
  if (u < kPopPeak) return kPopStart + (kPopHeight - kPopStart) * std::sin(u / kPopPeak * 1.5707963f);
  const float back = (u - kPopPeak) / (1 - kPopPeak);
  return kPopHeight + (1 - kPopHeight) * back * (2 - back);
}

void SnakeBodyNode::Update() {
  const float dt = engine::Time::deltaTime();
  if (popping()) {
    if (popDelay > 0) {
      popDelay -= dt;
      transform()->SetLocalScale(engine::Vector3::one() * kHiddenScale);
      return;
    }
    popTime += dt;
    transform()->SetLocalScale(engine::Vector3::one() * PopScale(popTime));
    if (popTime >= kPopTime) popTime = -1;
    return;
  }
  if (StepTwinkle(twinkleTime, twinkleCount, direction, dt, kPulseSpeed))
    transform()->SetLocalScale(engine::Vector3::one() * (1 + kPulseGrowth * twinkleTime));
}
