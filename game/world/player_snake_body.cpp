// PlayerSnakeBody: the trail step, the display step, the node pool and the pulses.
#include "game/world/player_snake_body.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/app/app.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/core/game_event.h"
#include "game/core/timer.h"
#include "game/player/player.h"
#include "game/player/player_links.h"
#include "game/player/player_snake.h"
#include "game/world/instance_render.h"
#include "game/world/rival_snake.h"
#include "game/world/snake_body_node.h"

namespace {

constexpr float kWaveDelay = 0.15f;  // the clear wave starts once the merge check has had its turn
constexpr float kWaveStep = 0.05f;   // and runs from head to tail, one node every 0.05 s

}  // namespace

namespace bodytrail {

int AdvanceTrail(std::vector<SnakeNodeData>& chain, const engine::Vector3& head, float stepLength) {
  if (chain.empty() || !(stepLength > 0)) return 0;
  const size_t n = chain.size();
  int64_t steps = 0;
  for (;;) {
    engine::Vector3 offset = head - chain[0].position;
    float distance = offset.magnitude();
    if (!(distance >= stepLength)) break;
    // A far jump: the last n + 1 steps overwrite every point behind the marker, so the steps before
    // those only carry the marker along.
    double whole = std::floor(double(distance) / double(stepLength));
    double surplus = whole - double(n + 1);
    if (surplus >= 1) {
      chain[0].position += offset * static_cast<float>(double(stepLength) * surplus / double(distance));
      steps += static_cast<int64_t>(surplus);
      continue;
    }
    for (size_t i = n - 1; i >= 1; --i)
      chain[i].position = chain[i - 1].position;
    ++steps;
    // A marker that can't move (a step too short to tell apart) would loop for ever.
    if (distance <= engine::kEpsilon) break;
    chain[0].position += offset * (stepLength / distance);
  }
  return static_cast<int>(std::min<int64_t>(steps, INT32_MAX));
}

float TrailProgress(const std::vector<SnakeNodeData>& chain, const engine::Vector3& head, float stepLength) {
  if (chain.empty() || !(stepLength > 0)) return 0;
  return (head - chain[0].position).magnitude() / stepLength;
}

}  // namespace bodytrail

PlayerSnake* PlayerSnakeBody::player() const {
  const auto* bridge = gameObject()->GetComponent<PlayerComponent>();
  return bridge ? dynamic_cast<PlayerSnake*>(bridge->player) : nullptr;
}

void PlayerSnakeBody::Awake() {
  if (const auto* rival = dynamic_cast<const RivalSnake*>(player()))
    if (RivalBodies* shared = RivalBodies::Instance()) {
      renderFood = shared->pictures;
      renderBodyNode = shared->shells;
      renderBase = RivalBodies::Base(rival->slot);
      tint = rival->skin;
      sharedRenderers_ = true;
      nodeColliders = false;
      return;
    }
  renderFood = gameObject()->AddComponent<InstanceRenderFood>();
  renderBodyNode = gameObject()->AddComponent<InstanceRenderBodyNode>();
}

void PlayerSnakeBody::Start() {
  Common::GameEvent::AddListener(Common::GameEventID::EatFood, this, &PlayerSnakeBody::OnEatFood);
  if (PlayerSnake* snake = player()) {
    engine::WeakPtr<PlayerSnakeBody> self = this;
    snake->clearNodeAction = [self] {
      if (PlayerSnakeBody* body = self.get()) body->OnClearSnakeNode();
    };
  }
}

void PlayerSnakeBody::Update() {
  Step();
}

void PlayerSnakeBody::OnDestroy() {
  // The nodes stand in the scene on their own; they go with the body that placed them. They leave the
  // frame at once (hidden, out of contact) and are destroyed at the next step: objects destroyed while the
  // frame end removes others are not removed cleanly by the scene.
  std::vector<engine::WeakPtr<engine::GameObject>> nodes;
  for (auto* list : {&bodyNodes, &nodePool})
    for (auto& node : *list)
      if (SnakeBodyNode* alive = node.get()) {
        // Renderers shared with other bodies stay: this body's items leave them.
        if (sharedRenderers_) alive->Show(false);
        alive->gameObject()->SetActive(false);
        nodes.emplace_back(alive->gameObject());
      }
  bodyNodes.clear();
  nodePool.clear();
  auto destroy = [nodes] {
    for (const auto& node : nodes)
      if (engine::GameObject* object = node.get()) engine::Destroy(object);
  };
  if (engine::App* app = engine::App::TryCurrent())
    app->Post(destroy);
  else
    destroy();
}

void PlayerSnakeBody::Step() {
  PlayerSnake* snake = player();
  if (!snake) return;
  bodytrail::AdvanceTrail(snake->bodyNodeData, transform()->position(), snake->nodeStepLength);
  DisplayStep(*snake);
}

SnakeBodyNode* PlayerSnakeBody::GetNode() {
  while (!nodePool.empty()) {
    SnakeBodyNode* node = nodePool.back().get();  // a node destroyed from outside is skipped
    nodePool.pop_back();
    if (node) return node;
  }
  std::shared_ptr<engine::Prefab> model = PlayerLinks::LoadPrefab(kNodeModel);
  if (!model) return nullptr;
  engine::GameObject* object = engine::Instantiate(*model);
  if (!nodeColliders)
    for (engine::Collider* collider : object->GetComponents<engine::Collider>())
      collider->SetEnabled(false);
  return object->AddComponent<SnakeBodyNode>();
}

void PlayerSnakeBody::DisplayStep(PlayerSnake& snake) {
  std::vector<SnakeNodeData>& chain = snake.bodyNodeData;
  const int n = static_cast<int>(chain.size());
  const engine::Vector3 head = transform()->position();
  const float f = bodytrail::TrailProgress(chain, head, snake.nodeStepLength);
  const float t = engine::Mathf::Clamp01(f);
  std::erase_if(bodyNodes, [](const engine::WeakPtr<SnakeBodyNode>& node) { return !node; });
  InstanceRenderBodyNode* shells = renderBodyNode.get();
  InstanceRenderFood* pictures = renderFood.get();

  for (int i = 1; i < n; ++i) {
    const SnakeNodeData& data = chain[static_cast<size_t>(i)];
    engine::Vector3 p = data.position + t * (chain[static_cast<size_t>(i - 1)].position - data.position);
    if (i > static_cast<int>(bodyNodes.size())) {
      SnakeBodyNode* node = GetNode();
      // The entries behind stay undrawn until a node can be had, so indexes stay in step.
      if (!node) break;
      const engine::Quaternion rotation =
          bodyNodes.empty() ? transform()->rotation() : bodyNodes.back()->transform()->rotation();
      node->transform()->SetRotation(rotation);
      node->ownerID = snake.uID;
      node->renderBase = renderBase;
      node->tint = tint;
      node->SetData(shells, pictures, i, data, p);
      bodyNodes.push_back(node);
      continue;
    }
    SnakeBodyNode& node = *bodyNodes[static_cast<size_t>(i - 1)];
    engine::Transform& pose = *node.transform();
    engine::Vector3 target = i == 1 ? head : bodyNodes[static_cast<size_t>(i - 2)]->transform()->position();
    engine::Vector3 toward = target - pose.position();
    float length = toward.magnitude();
    engine::Vector3 dir = length > engine::kEpsilon ? toward / length : engine::Vector3::zero();
    engine::Quaternion turn = engine::Quaternion::FromToRotation(pose.forward(), dir);
    pose.SetRotation(engine::Quaternion::Lerp(engine::Quaternion::identity(), turn, f) * pose.rotation());
    engine::Vector3 euler = pose.localEulerAngles();
    pose.SetLocalEulerAngles({euler.x, euler.y, 0});
    node.SetData(shells, pictures, i, data, p);
  }

  const size_t shown = static_cast<size_t>(std::max(n - 1, 0));
  while (bodyNodes.size() > shown) {
    engine::WeakPtr<SnakeBodyNode> node = bodyNodes.back();
    bodyNodes.pop_back();
    node->Show(false);
    nodePool.push_back(node);
  }
}

void PlayerSnakeBody::OnEatFood(const Common::IEventData& evt) {
  const auto* eat = evt.Get<Common::EventData_EatFood>();
  const PlayerSnake* snake = player();
  if (eat && (!snake || eat->playerID != snake->uID)) return;  // another snake ate
  if (!bodyNodes.empty())
    if (SnakeBodyNode* first = bodyNodes.front().get()) first->Twinkle();
}

void PlayerSnakeBody::OnClearSnakeNode() {
  for (size_t k = 0; k < bodyNodes.size(); ++k) {
    engine::WeakPtr<SnakeBodyNode> node = bodyNodes[k];
    Common::Timer::Delay(
        [node] {
          // A node pooled in the meantime shows nothing and stays still.
          if (SnakeBodyNode* alive = node.get(); alive && alive->gameObject()->activeSelf()) alive->Twinkle();
        },
        kWaveDelay + kWaveStep * static_cast<float>(k));
  }
}
