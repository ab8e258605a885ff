// Snake bodies against capsules, box first, then node by node.
#include "game/world/body_contact.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/player_snake_body.h"
#include "game/world/snake_body_node.h"

namespace bodycontact {

namespace {

float SegmentDistance(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b) {
  engine::Vector3 ab = b - a;
  float len2 = ab.sqrMagnitude();
  float t = len2 > 0 ? std::clamp(engine::Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return (p - (a + ab * t)).magnitude();
}

// The radius of a display node: its sphere collider's, scaled as the node is.
float NodeRadius(const SnakeBodyNode& node) {
  const auto* sphere = node.gameObject()->GetComponent<engine::SphereCollider>();
  const engine::Vector3 s = node.transform()->localScale();
  const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return (sphere ? sphere->radius : 0.0f) * scale;
}

bool Touches(const PlayerSnakeBody& body, const CapsuleRange& range) {
  for (const auto& weak : body.bodyNodes) {
    const SnakeBodyNode* node = weak.get();
    if (!node || !node->gameObject()->activeSelf()) continue;
    const engine::Vector3 p = node->transform()->position();
    const float reach = range.radius + NodeRadius(*node);
    // The segment's box, grown by the reach, rejects most nodes at once.
    if (p.x < std::min(range.point1.x, range.point2.x) - reach ||
        p.x > std::max(range.point1.x, range.point2.x) + reach ||
        p.z < std::min(range.point1.z, range.point2.z) - reach ||
        p.z > std::max(range.point1.z, range.point2.z) + reach)
      continue;
    if (SegmentDistance(p, range.point1, range.point2) <= reach) return true;
  }
  return false;
}

// One per app, so a new app never sees another's snakes.
struct Cache : engine::Singleton<Cache> {
  int frame = -1;
  std::vector<BodyBox> boxes;
};

Cache& TheCache() {
  return Cache::Ins();
}

}  // namespace

const std::vector<BodyBox>& BodyBoxes() {
  Cache& cache = TheCache();
  const int frame = engine::Time::frameCount();
  if (cache.frame == frame) return cache.boxes;
  cache.frame = frame;
  cache.boxes.clear();
  if (!PlayerManager::Exists()) return cache.boxes;
  for (const auto& [id, player] : PlayerManager::Ins().playerDic) {
    auto* snake = dynamic_cast<PlayerSnake*>(player.get());
    engine::GameObject* head = snake && !snake->disposed() ? snake->sceneObject.get() : nullptr;
    const auto* body = head ? head->GetComponent<PlayerSnakeBody>() : nullptr;
    if (!body) continue;
    BodyBox box{snake, body, engine::Vector3::one() * 1e30f, engine::Vector3::one() * -1e30f, true};
    float radius = 0;
    for (const auto& weak : body->bodyNodes) {
      const SnakeBodyNode* node = weak.get();
      if (!node || !node->gameObject()->activeSelf()) continue;
      if (box.empty) radius = NodeRadius(*node) * 1.5f;  // room for the largest (pulsing) node
      const engine::Vector3 p = node->transform()->position();
      box.lo = engine::Vector3::Min(box.lo, p);
      box.hi = engine::Vector3::Max(box.hi, p);
      box.empty = false;
    }
    box.lo -= engine::Vector3::one() * radius;
    box.hi += engine::Vector3::one() * radius;
    cache.boxes.push_back(box);
  }
  return cache.boxes;
}

bool Near(const BodyBox& box, const engine::Vector3& p, float margin) {
  return !box.empty && p.x >= box.lo.x - margin && p.x <= box.hi.x + margin && p.y >= box.lo.y - margin &&
         p.y <= box.hi.y + margin && p.z >= box.lo.z - margin && p.z <= box.hi.z + margin;
}

std::vector<PlayerSnake*> SnakesTouching(const CapsuleRange& range, uint32_t except) {
  std::vector<PlayerSnake*> found;
  const engine::Vector3 middle = (range.point1 + range.point2) * 0.5f;
  const float reach = (range.point2 - range.point1).magnitude() * 0.5f + range.radius;
  for (const BodyBox& box : BodyBoxes()) {
    if (box.snake->uID == except || box.snake->disposed() || !Near(box, middle, reach)) continue;
    if (Touches(*box.body, range)) found.push_back(box.snake);
  }
  return found;
}

void ConnectBites() {
  PlayerLinks::SetBodyQuery([](const CapsuleRange& range, uint32_t except) {
    std::vector<Player*> players;
    for (PlayerSnake* snake : SnakesTouching(range, except))
      players.push_back(snake);
    return players;
  });
}

}  // namespace bodycontact
