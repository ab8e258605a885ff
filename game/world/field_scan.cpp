// The bot's look at the field: food, hazards, edges and the own body around the head.
#include "game/world/field_scan.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/body_contact.h"
#include "game/world/food_manager.h"

using engine::Vector2;
using engine::Vector3;

namespace planner {

namespace {

constexpr const char* kFoodTag = "Food";
constexpr const char* kHurtTag = "Hurt";
constexpr const char* kEdgeTag = "OutMap";

Vector2 Flat(const Vector3& v) {
  return {v.x, v.z};
}

struct Extent {
  Vector3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
  void Add(const Vector3& p) {
    min = Vector3::Min(min, p);
    max = Vector3::Max(max, p);
  }
};

// The eight corners of a local box, in the world.
Extent WorldExtent(const engine::Transform& t, const Vector3& localMin, const Vector3& localMax) {
  Extent e;
  for (int i = 0; i < 8; ++i)
    e.Add(t.TransformPoint(
        {i & 1 ? localMax.x : localMin.x, i & 2 ? localMax.y : localMin.y, i & 4 ? localMax.z : localMin.z}));
  return e;
}

bool Upright(const engine::Transform& t) {
  return std::fabs(t.up().y) > 0.985f;
}

// The collider's outline on the ground and its height range; false when it has to be felt out.
bool Outline(const engine::Collider& c, Obstacle& out, float& bottom, float& top, float largeMesh) {
  const engine::Transform& t = *c.transform();
  engine::ColliderShape shape = c.DescribeShape(t.lossyScale());
  Vector3 centre = t.TransformPoint(c.center);
  switch (shape.kind) {
    case engine::ColliderShape::Kind::Box: {
      Vector3 h = shape.halfExtents;
      if (Upright(t)) {
        Vector3 ax = t.right();
        out = Obstacle::Box(Flat(centre), {ax.x, ax.z}, {h.x, h.z});
        bottom = centre.y - h.y;
        top = centre.y + h.y;
        return true;
      }
      // A tilted box: its footprint's bounding rectangle.
      Extent e;
      engine::Quaternion r = t.rotation();
      for (int i = 0; i < 8; ++i)
        e.Add(centre + r * Vector3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
      out = Obstacle::Box(Flat((e.min + e.max) * 0.5f), {1, 0}, Flat((e.max - e.min) * 0.5f));
      bottom = e.min.y;
      top = e.max.y;
      return true;
    }
    case engine::ColliderShape::Kind::Sphere:
      out = Obstacle::Circle(Flat(centre), shape.radius);
      bottom = centre.y - shape.radius;
      top = centre.y + shape.radius;
      return true;
    case engine::ColliderShape::Kind::Capsule: {
      Vector3 axis =
          (shape.upright ? Vector3::up() : t.up()) * std::max(0.0f, shape.height * 0.5f - shape.radius);
      Vector3 a = centre - axis, b = centre + axis;
      if (shape.upright || Upright(t))
        out = Obstacle::Circle(Flat(centre), shape.radius);
      else
        out = Obstacle::Segment(Flat(a), Flat(b), shape.radius);
      bottom = std::min(a.y, b.y) - shape.radius;
      top = std::max(a.y, b.y) + shape.radius;
      return true;
    }
    case engine::ColliderShape::Kind::Mesh: {
      if (!shape.mesh) return false;
      Vector3 lo, hi;
      shape.mesh->GetBounds(lo, hi);
      Extent e = WorldExtent(t, lo, hi);
      if (std::max(e.max.x - e.min.x, e.max.z - e.min.z) > largeMesh) return false;
      out = Obstacle::Box(Flat((e.min + e.max) * 0.5f), {1, 0}, Flat((e.max - e.min) * 0.5f));
      bottom = e.min.y;
      top = e.max.y;
      return true;
    }
    case engine::ColliderShape::Kind::None:
      return false;
  }
  return false;
}

}  // namespace

FieldView ScanField(const PlayerSnake& snake, const engine::Transform& head, const ScanSettings& s) {
  FieldView view;
  Vector3 at = head.position();
  view.head = Flat(at);
  Vector3 f = head.forward();
  Vector2 flat = Flat(f);
  view.forward = flat.sqrMagnitude() > 1e-8f ? flat.normalized() : Vector2{0, 1};

  const engine::LayerMask terrain = engine::LayerMask::GetMask({"Terrain"});
  const auto* own = head.gameObject()->GetComponent<engine::CharacterController>();
  // The head's feet and crown, and what its controller steps onto: solids below that are ground.
  float feet = at.y - s.below, crown = at.y + s.above, stepTop = feet;
  if (own) {
    engine::ColliderShape shape = own->DescribeShape(own->transform()->lossyScale());
    view.headRadius = shape.radius;
    Vector3 centre = own->transform()->TransformPoint(own->center);
    feet = centre.y - shape.height * 0.5f;
    crown = centre.y + shape.height * 0.5f;
    stepTop = feet + own->stepOffset;
  }
  float reach = s.foodFromField ? s.hazardRadius : std::max(s.foodRadius, s.hazardRadius);
  if (s.foodFromField)
    if (const FoodManager* field = FoodManager::Instance()) field->FoodNear(at, s.foodRadius, view.food);
  // The ground never blocks, and testing the sphere against the terrain's triangles would cost the most.
  std::vector<engine::Collider*> near =
      engine::Physics::OverlapSphere(at, reach, engine::LayerMask{~terrain.value});
  std::vector<const engine::Collider*> feel;  // hazards to feel out with rays
  for (engine::Collider* c : near) {
    if (!c || c == own) continue;
    const engine::GameObject& object = *c->gameObject();
    Vector3 p = c->transform()->TransformPoint(c->center);
    if (object.CompareTag(kFoodTag)) {
      if (!s.foodFromField && (p - at).magnitude() <= s.foodRadius)
        view.food.push_back(Flat(object.transform().position()));
      continue;
    }
    bool edge = object.CompareTag(kEdgeTag);
    bool hurts = edge || object.CompareTag(kHurtTag);
    bool solid = !hurts && s.avoidSolids && !c->isTrigger && !terrain.Contains(object.layer()) &&
                 !c->transform()->IsChildOf(&head);
    if (!hurts && !solid) continue;
    Obstacle o;
    float bottom = 0, top = 0;
    if (!Outline(*c, o, bottom, top, s.largeMesh)) {
      if (hurts) feel.push_back(c);
      continue;
    }
    if (hurts && (top < at.y - s.below || bottom > at.y + s.above)) continue;
    if (solid && (top <= stepTop || bottom >= crown)) continue;
    if (o.Distance(view.head) > s.hazardRadius) continue;
    o.edge = edge;
    view.obstacles.push_back(o);
  }

  if (!feel.empty() && s.fanRays > 0) {
    for (int i = 0; i < s.fanRays; ++i) {
      float yaw = 360.0f * float(i) / float(s.fanRays);
      Vector2 d = Turn(view.forward, yaw);
      auto hits =
          engine::Physics::RaycastAll(at, {d.x, 0, d.y}, s.hazardRadius, engine::LayerMask::Everything(),
                                      engine::QueryTriggerInteraction::Collide);
      for (const engine::RaycastHit& hit : hits) {
        if (std::find(feel.begin(), feel.end(), hit.collider) == feel.end()) continue;
        Obstacle o = Obstacle::Circle(Flat(hit.point), 0.15f);
        o.edge = hit.collider->gameObject()->CompareTag(kEdgeTag);
        view.obstacles.push_back(o);
        break;  // what lies behind the first hit is out of reach along this ray anyway
      }
    }
  }

  const auto& chain = snake.GetNodeFromBody();
  for (size_t i = size_t(std::max(0, s.firstHurtingNode)); i < chain.size(); ++i)
    view.body.push_back(Flat(chain[i].position));
  AddOtherSnakes(snake, s, view);
  return view;
}

void AddOtherSnakes(const PlayerSnake& self, const ScanSettings& s, FieldView& view) {
  if (!PlayerManager::Exists() || PlayerManager::Ins().playerDic.size() < 2) return;
  const float reach2 = s.othersRadius * s.othersRadius;
  const size_t stride = size_t(std::max(1, s.othersStride));
  const Vector3 at{view.head.x, 0, view.head.y};
  for (const bodycontact::BodyBox& box : bodycontact::BodyBoxes()) {
    const PlayerSnake* other = box.snake;
    if (other == &self || other->disposed() || !other->sceneObject) continue;
    view.heads.push_back(Flat(other->HeadPosition()));
    Vector2 facing = Flat(other->sceneObject->transform().forward());
    view.headings.push_back(facing.sqrMagnitude() > 1e-8f ? facing.normalized() : Vector2{0, 1});
    // A body whose box lies beyond the reach (on the ground plane) has no point near enough.
    if (box.empty || at.x < box.lo.x - s.othersRadius || at.x > box.hi.x + s.othersRadius ||
        at.z < box.lo.z - s.othersRadius || at.z > box.hi.z + s.othersRadius)
      continue;
    const auto& chain = other->GetNodeFromBody();
    for (size_t i = 1; i < chain.size(); i += stride) {
      Vector2 p = Flat(chain[i].position);
      if ((p - view.head).sqrMagnitude() <= reach2) view.others.push_back(p);
    }
  }
}

}  // namespace planner
