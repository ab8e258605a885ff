// The bot's choice of heading.
#include "game/world/steering_planner.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

using engine::Vector2;

namespace planner {

Obstacle Obstacle::Circle(Vector2 center, float radius) {
  Obstacle o;
  o.shape = Shape::Circle;
  o.center = center;
  o.radius = radius;
  return o;
}

Obstacle Obstacle::Box(Vector2 center, Vector2 axis, Vector2 halfExtents) {
  Obstacle o;
  o.shape = Shape::Box;
  o.center = center;
  o.axis = axis.sqrMagnitude() > 0 ? axis.normalized() : Vector2{1, 0};
  o.halfExtents = halfExtents;
  return o;
}

Obstacle Obstacle::Segment(Vector2 a, Vector2 b, float radius) {
  Obstacle o;
  o.shape = Shape::Segment;
  o.a = a;
  o.b = b;
  o.radius = radius;
  return o;
}

float Obstacle::Distance(Vector2 p) const {
  switch (shape) {
    case Shape::Circle:
      return std::max(0.0f, Vector2::Distance(p, center) - radius);
    case Shape::Box: {
      Vector2 d = p - center;
      Vector2 side = Vector2::Perpendicular(axis);
      float u = std::fabs(Vector2::Dot(d, axis)) - halfExtents.x;
      float v = std::fabs(Vector2::Dot(d, side)) - halfExtents.y;
      return Vector2{std::max(u, 0.0f), std::max(v, 0.0f)}.magnitude();
    }
    case Shape::Segment: {
      Vector2 ab = b - a;
      float len2 = ab.sqrMagnitude();
      float t = len2 > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
      return std::max(0.0f, Vector2::Distance(p, a + ab * t) - radius);
    }
  }
  return 0;
}

Vector2 Turn(Vector2 d, float degrees) {
  float r = degrees * engine::Mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {d.x * c + d.y * s, d.y * c - d.x * s};
}

float SignedYaw(Vector2 from, Vector2 to) {
  float cross = from.y * to.x - from.x * to.y;
  float dot = Vector2::Dot(from, to);
  if (cross == 0 && dot == 0) return 0;
  float a = std::atan2(cross, dot) * engine::Mathf::Rad2Deg;
  return a <= -180 ? 180 : a;
}

namespace {

struct PathResult {
  float hitTime = std::numeric_limits<float>::infinity();
  float room = std::numeric_limits<float>::infinity();  // least clearance along the path, margins taken off
  float eatTime = std::numeric_limits<float>::infinity();
  int eaten = -1;
  Vector2 end;
};

// The room around a point: for each hazard, edge and body point, the distance to it beyond the room it
// needs. Things the head starts within count only while the path closes in on them.
class Room {
 public:
  Room(const FieldView& view, const PlannerSettings& s) : view_(view) {
    for (const Obstacle& o : view.obstacles) {
      float need = view.headRadius + (o.edge ? s.edgeMargin : s.margin);
      needs_.push_back(need);
      starts_.push_back(o.Distance(view.head));
    }
    bodyNeed_ = view.headRadius + view.bodyRadius + s.bodyMargin;
    for (const Vector2& b : view.body)
      starts_.push_back(Vector2::Distance(view.head, b));
    avoidOthers_ = s.othersMargin >= 0;
    othersNeed_ = view.headRadius + view.bodyRadius + std::max(s.othersMargin, 0.0f);
    if (avoidOthers_)
      for (const Vector2& b : view.others)
        starts_.push_back(Vector2::Distance(view.head, b));
  }

  // The least room at p; negative means a collision.
  float At(Vector2 p) const {
    float least = std::numeric_limits<float>::infinity();
    size_t i = 0;
    for (; i < view_.obstacles.size(); ++i)
      least = std::min(least, Of(view_.obstacles[i].Distance(p), needs_[i], starts_[i]));
    for (const Vector2& b : view_.body)
      least = std::min(least, Of(Vector2::Distance(p, b), bodyNeed_, starts_[i++]));
    if (avoidOthers_)
      for (const Vector2& b : view_.others)
        least = std::min(least, Of(Vector2::Distance(p, b), othersNeed_, starts_[i++]));
    return least;
  }

 private:
  static float Of(float distance, float need, float start) {
    if (start < need && distance >= start - 0.02f) return std::numeric_limits<float>::infinity();
    return distance - need;
  }

  const FieldView& view_;
  std::vector<float> needs_;
  std::vector<float> starts_;
  float bodyNeed_ = 0;
  float othersNeed_ = 0;
  bool avoidOthers_ = false;
};

PathResult FollowPath(const FieldView& view, const PlannerSettings& s, const Room& room, Vector2 goal) {
  PathResult r;
  Vector2 p = view.head;
  Vector2 heading = view.forward;
  float dt = view.frameTime > 0 ? view.frameTime : 1.0f / 30;
  int frames = std::max(1, int(s.horizon / dt + 0.5f));
  int every = std::max(1, s.checkEvery);
  float eat = s.eatRadius + view.headRadius;
  float eat2 = eat * eat;
  for (int f = 1; f <= frames; ++f) {
    float turn = std::clamp(SignedYaw(heading, goal), -view.turnLimit, view.turnLimit);
    heading = Turn(heading, turn).normalized();
    p += heading * (view.speed * dt);
    float t = float(f) * dt;
    if (r.eaten < 0)
      for (size_t i = 0; i < view.food.size(); ++i)
        if ((view.food[i] - p).sqrMagnitude() <= eat2) {
          r.eaten = int(i);
          r.eatTime = t;
          break;
        }
    if (f % every == 0 || f == frames) {
      float here = room.At(p);
      r.room = std::min(r.room, here);
      if (here < 0) {
        r.hitTime = t;
        break;
      }
    }
  }
  r.end = p;
  return r;
}

// The food to head for when no path eats one: the nearest, counting the turn toward it as distance. Food
// inside the turning circle beside the head can't be reached directly and is passed over.
int PickTarget(const FieldView& view) {
  float dt = view.frameTime > 0 ? view.frameTime : 1.0f / 30;
  float turnRate = view.turnLimit * engine::Mathf::Deg2Rad / dt;  // radians per second
  float radius = turnRate > 0 ? view.speed / turnRate : 0;
  int best = -1;
  float bestCost = std::numeric_limits<float>::infinity();
  Vector2 side = Vector2{view.forward.y, -view.forward.x};  // the head's left on the plane
  for (size_t i = 0; i < view.food.size(); ++i) {
    Vector2 d = view.food[i] - view.head;
    float dist = d.magnitude();
    if (dist < 1e-4f) continue;
    // The two turning circles are centred `radius` to either side of the head.
    Vector2 left = view.head + side * radius, right = view.head - side * radius;
    if (Vector2::Distance(view.food[i], left) < radius * 0.95f ||
        Vector2::Distance(view.food[i], right) < radius * 0.95f)
      continue;
    float angle = std::fabs(SignedYaw(view.forward, d)) * engine::Mathf::Deg2Rad;
    float cost = dist + angle * radius;
    if (cost < bestCost) {
      bestCost = cost;
      best = int(i);
    }
  }
  return best;
}

}  // namespace

int AddPrey(FieldView& view, float range) {
  std::vector<Vector2> prey;
  const float range2 = range * range;
  for (const auto* points : {&view.heads, &view.others})
    for (const Vector2& p : *points)
      if ((p - view.head).sqrMagnitude() <= range2) prey.push_back(p);
  const int found = int(prey.size());
  // A hunter has eyes for its prey only.
  if (found > 0) view.food = std::move(prey);
  return found;
}

PlannerSettings Hunting(const PlannerSettings& base) {
  PlannerSettings s = base;
  s.othersMargin = std::min(s.othersMargin, kHuntMargin);
  s.eatRadius = std::max(s.eatRadius, kHuntReach);
  return s;
}

Plan ChoosePath(const FieldView& view, const PlannerSettings& settings, const Vector2* previous) {
  Vector2 forward = view.forward.sqrMagnitude() > 0 ? view.forward.normalized() : Vector2{0, 1};
  FieldView v = view;
  v.forward = forward;
  int target = PickTarget(v);
  Room room(v, settings);
  float dt = v.frameTime > 0 ? v.frameTime : 1.0f / 30;
  float danger = std::min(settings.horizon, 0.3f + 180 / std::max(v.turnLimit, 0.1f) * dt);
  Plan best;
  best.score = -std::numeric_limits<float>::infinity();
  bool allCollideSoon = !settings.offsets.empty();
  for (float offset : settings.offsets) {
    Vector2 goal = Turn(forward, offset).normalized();
    PathResult r = FollowPath(v, settings, room, goal);
    float horizon = std::max(settings.horizon, 1e-3f);
    float score = 0;
    bool safe = !std::isfinite(r.hitTime);
    // A collision after the head could still turn round is one the next plans avoid: a small cost only.
    if (r.hitTime < danger)
      score -= 1000 - 500 * (r.hitTime / danger);
    else if (!safe)
      score -= 40;
    if (r.eaten >= 0)
      score += settings.eatBonus - settings.eatBonus * 2 / 3 * std::min(r.eatTime / horizon, 1.0f);
    else if (target >= 0)
      score -= settings.targetPull * Vector2::Distance(r.end, v.food[size_t(target)]);
    score += 10 * std::clamp(r.room, 0.0f, 1.5f);
    score -= 0.02f * std::fabs(offset);
    if (previous && previous->sqrMagnitude() > 0) score -= 0.04f * std::fabs(SignedYaw(*previous, goal));
    if (safe || r.hitTime >= settings.jumpWithin) allCollideSoon = false;
    if (score > best.score) {
      best.score = score;
      best.direction = goal;
      best.offset = offset;
      best.hitTime = r.hitTime;
      best.food = r.eaten;
    }
  }
  best.target = target;
  best.jump = allCollideSoon;
  return best;
}

}  // namespace planner
