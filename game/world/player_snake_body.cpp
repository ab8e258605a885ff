// PlayerSnakeBody: the trail step, the display step, the node pool and the pulses.
#include "game/world/player_snake_body.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/app/app.h"
#include "engine/app/time.h"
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
#include "game/world/food_atlas.h"
#include "game/world/instance_render.h"
#include "game/world/main_view.h"
#include "game/world/player_move.h"
#include "game/world/rival_snake.h"
#include "game/world/snake_body_node.h"

namespace {

constexpr float kWaveDelay = 0.15f;  // the clear wave starts once the merge check has had its turn
constexpr float kWaveStep = 0.05f;   // and runs from head to tail, one node every 0.05 s

// Quick at first, gentle at the end: a node settling into its new place.
float EaseOut(float u) {
  return 1 - (1 - u) * (1 - u) * (1 - u);
}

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
      drawOnlyInView = true;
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
    snake->chainChangeAction = [self](const ChainChange& change) {
      if (PlayerSnakeBody* body = self.get()) body->OnChainChange(change);
    };
  }
}

void PlayerSnakeBody::OnChainChange(const ChainChange& change) {
  PlayerSnake* snake = player();
  if (!snake) return;
  const std::vector<SnakeNodeData>& chain = snake->bodyNodeData;
  const int n = static_cast<int>(chain.size());
  // Nothing drawn yet to carry across: the next display step starts from the chain as it is.
  if (static_cast<int>(drawn_.size()) != n || change.index < 1 || change.index > n ||
      change.index + change.removed > n) {
    drawn_.clear();
    return;
  }
  // The pulls under way follow their node through the change.
  for (Pull& pull : pulls_) {
    if (change.merge && change.inserted > 0 && change.index == pull.target && !pull.hasNode) {
      pull.hasNode = true;
      continue;
    }
    if (change.index > pull.target) continue;
    if (pull.target < change.index + change.removed)
      pull.hasNode = false;  // its node went: they pull into the place where it was
    else
      pull.target += change.inserted - change.removed;
  }
  if (change.merge && change.removed > 0) {
    Pull pull;
    pull.place = drawn_[static_cast<size_t>(change.index)];
    pull.target = change.index;
    for (int i = change.index; i < change.index + change.removed; ++i) {
      const SnakeBodyNode* node =
          i - 1 < static_cast<int>(bodyNodes.size()) ? bodyNodes[static_cast<size_t>(i - 1)].get() : nullptr;
      if (!node) continue;
      pull.ghosts.push_back({NextGhostItem(), drawn_[static_cast<size_t>(i)], node->transform()->rotation(),
                             FoodAtlasCell(chain[static_cast<size_t>(i)].nodeType)});
    }
    pulls_.push_back(std::move(pull));
    ++pullsStarted_;
  }
  // The drawn places follow the entries: those removed go, one inserted starts where the node it
  // displaces was drawn (the node a merge made: where its run's first node was).
  engine::Vector3 start = drawn_[static_cast<size_t>(std::min(change.index, n - 1))];
  if (change.merge)
    for (const Pull& pull : pulls_)
      if (pull.hasNode && pull.target == change.index) start = pull.place;
  drawn_.erase(drawn_.begin() + change.index, drawn_.begin() + change.index + change.removed);
  drawn_.insert(drawn_.begin() + change.index, static_cast<size_t>(change.inserted), start);
  glideStarts_ = true;
}

int PlayerSnakeBody::NextGhostItem() {
  // Below the body's own range, cycling, so bodies that share renderers never draw over each other.
  const int item = renderBase - 1 - ghostsMade_ % kGhostItems;
  ++ghostsMade_;
  return item;
}

void PlayerSnakeBody::StepPulls(float deltaTime) {
  InstanceRenderBodyNode* shells = renderBodyNode.get();
  InstanceRenderFood* pictures = renderFood.get();
  for (Pull& pull : pulls_) {
    // The node the merge made waits, hidden, for the run to arrive, then pops.
    if (pull.hasNode && !pull.popped && pull.target - 1 < static_cast<int>(bodyNodes.size())) {
      if (SnakeBodyNode* node = bodyNodes[static_cast<size_t>(pull.target - 1)].get())
        node->Pop(std::max(0.0f, kPullTime - pull.time));
      pull.popped = true;
    }
    pull.time += deltaTime;
    const float u = engine::Mathf::Clamp01(pull.time / kPullTime);
    const engine::Vector3 into = pull.hasNode && pull.target < static_cast<int>(drawn_.size())
                                     ? drawn_[static_cast<size_t>(pull.target)]
                                     : pull.place;
    const float scale = 1 + (kPulledScale - 1) * u;
    for (const Ghost& ghost : pull.ghosts) {
      const engine::Vector3 p = ghost.from + (into - ghost.from) * (u * u);
      if (shells && shells->tinted())
        shells->AddItem(u < 1, ghost.item, p, ghost.rotation, engine::Vector3::one() * scale, tint);
      else if (shells)
        shells->AddItem(u < 1, ghost.item, p, ghost.rotation, engine::Vector3::one() * scale);
      if (pictures)
        pictures->AddItem(u < 1, ghost.item, p, ghost.uvData,
                          engine::Vector3::one() * (scale * SnakeBodyNode::kPictureScale));
    }
  }
  std::erase_if(pulls_, [](const Pull& pull) { return pull.time >= kPullTime; });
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
  if (sharedRenderers_) {
    for (const Pull& pull : pulls_)
      for (const Ghost& ghost : pull.ghosts) {
        if (InstanceRenderBodyNode* shells = renderBodyNode.get())
          shells->AddItem(false, ghost.item, {}, engine::Quaternion::identity(), {});
        if (InstanceRenderFood* pictures = renderFood.get()) pictures->AddItem(false, ghost.item, {}, {}, {});
      }
    pulls_.clear();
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
  // A change since the last step: the glide sets out from where the entries were drawn.
  if (glideStarts_ && static_cast<int>(drawn_.size()) == n) {
    glideFrom_ = drawn_;
    glide_ = 0;
  }
  glideStarts_ = false;
  const float glide = glide_ < 1 ? EaseOut(glide_) : 1;
  // A snake waiting for its first steer has settled onto the ground while its body's trail points stay
  // where they were laid out: the body is drawn at the head's height until the trail takes over.
  const auto* move = gameObject()->GetComponent<PlayerMove>();
  const bool waiting = move && move->waitingForSteering();
  drawn_.resize(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) drawn_[0] = head;
  std::erase_if(bodyNodes, [](const engine::WeakPtr<SnakeBodyNode>& node) { return !node; });
  InstanceRenderBodyNode* shells = renderBodyNode.get();
  InstanceRenderFood* pictures = renderFood.get();
  const engine::Frustum* view = drawOnlyInView ? MainViewPlanes() : nullptr;

  for (int i = 1; i < n; ++i) {
    const SnakeNodeData& data = chain[static_cast<size_t>(i)];
    engine::Vector3 p = data.position + t * (chain[static_cast<size_t>(i - 1)].position - data.position);
    // The node stands at its place (its collider with it); only its drawing glides there.
    engine::Vector3 drawOffset = engine::Vector3::zero();
    if (glide < 1 && i < static_cast<int>(glideFrom_.size()))
      drawOffset = (glideFrom_[static_cast<size_t>(i)] - p) * (1 - glide);
    if (waiting) drawOffset.y = head.y - p.y;
    drawn_[static_cast<size_t>(i)] = p + drawOffset;
    // Room for the node's size, its pulse and a glide under way.
    const bool draw = !view || view->Intersects(p + drawOffset, engine::Vector3::one() * kViewMargin);
    // A body drawn only in view pushes its tail tip along the trail: its nodes turn only in view, and
    // where a node stands must not depend on the camera.
    engine::Vector3 trail;
    const engine::Vector3* tipHeading = nullptr;
    if (drawOnlyInView && data.nodeType == -3) {
      trail = chain[static_cast<size_t>(i - 1)].position - data.position;
      const float trailLength = trail.magnitude();
      trail = trailLength > engine::kEpsilon ? trail / trailLength : transform()->forward();
      tipHeading = &trail;
    }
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
      node->SetData(shells, pictures, i, data, p, drawOffset, draw, tipHeading);
      bodyNodes.push_back(node);
      continue;
    }
    SnakeBodyNode& node = *bodyNodes[static_cast<size_t>(i - 1)];
    if (!draw) {
      node.SetData(shells, pictures, i, data, p, drawOffset, false, tipHeading);
      continue;
    }
    engine::Transform& pose = *node.transform();
    engine::Vector3 target = i == 1 ? head : bodyNodes[static_cast<size_t>(i - 2)]->transform()->position();
    engine::Vector3 toward = target - pose.position();
    float length = toward.magnitude();
    engine::Vector3 dir = length > engine::kEpsilon ? toward / length : engine::Vector3::zero();
    // A node coming into view faces the node ahead at once: it did not turn while out of it.
    if (view && !node.drawn() && length > engine::kEpsilon)
      pose.SetRotation(engine::Quaternion::LookRotation(dir));
    engine::Quaternion turn = engine::Quaternion::FromToRotation(pose.forward(), dir);
    pose.SetRotation(engine::Quaternion::Lerp(engine::Quaternion::identity(), turn, f) * pose.rotation());
    engine::Vector3 euler = pose.localEulerAngles();
    pose.SetLocalEulerAngles({euler.x, euler.y, 0});
    node.SetData(shells, pictures, i, data, p, drawOffset, true, tipHeading);
  }

  const size_t shown = static_cast<size_t>(std::max(n - 1, 0));
  while (bodyNodes.size() > shown) {
    engine::WeakPtr<SnakeBodyNode> node = bodyNodes.back();
    bodyNodes.pop_back();
    node->Show(false);
    nodePool.push_back(node);
  }
  const float dt = engine::Time::deltaTime();
  glide_ = std::min(1.0f, glide_ + dt / kGlideTime);
  StepPulls(dt);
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
