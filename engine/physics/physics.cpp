// Ray casts and overlap queries over the current app's collision world.
#include "engine/physics/physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/physics/world_impl.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

// Longest ray Bullet is asked for: an "infinite" ray stops here.
constexpr float kMaxRayLength = 1e5f;

// The one filter behind rays and overlaps, run on each broadphase candidate before the exact test.
// Objects without a collider are refused first, since the later checks need one.
bool Accepts(const btBroadphaseProxy* proxy, LayerMask mask, QueryTriggerInteraction triggers) {
  Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (!c || !c->takesPart()) return false;
  if (c->isTrigger && triggers == QueryTriggerInteraction::Ignore) return false;
  return mask.Contains(c->gameObject()->layer());
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, LayerMask m, QueryTriggerInteraction t)
      : ClosestRayResultCallback(from, to), mask(m), triggers(t) {
    // Bullet's default ray test against convex shapes is a faster approximation; this flag selects
    // the GJK cast instead.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask, triggers); }
  LayerMask mask;
  QueryTriggerInteraction triggers;
};

// Keeps each collider's closest hit.
struct AllRays : btCollisionWorld::RayResultCallback {
  AllRays(LayerMask m, QueryTriggerInteraction t) : mask(m), triggers(t) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask, triggers); }
  // One object can report several hits, for example a mesh crossed twice. Fractions 0.6 and then
  // 0.4 for the same object leave 0.4 in the map. m_closestHitFraction is never lowered here, so
  // it stays at 1 and a near hit does not cut off those behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_collisionObject = r.m_collisionObject;
    // A local normal has to be turned by the object's rotation before it can be stored as a world
    // normal.
    btVector3 normal = normalInWorldSpace
                           ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    auto [it, fresh] = hits.try_emplace(r.m_collisionObject, Hit{r.m_hitFraction, normal});
    if (!fresh && r.m_hitFraction < it->second.fraction) it->second = {r.m_hitFraction, normal};
    return m_closestHitFraction;  // keep looking: every hit counts
  }
  struct Hit {
    btScalar fraction;
    btVector3 normal;
  };
  std::unordered_map<const btCollisionObject*, Hit> hits;
  LayerMask mask;
  QueryTriggerInteraction triggers;
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  Overlaps(LayerMask m, QueryTriggerInteraction t) : mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask, triggers); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Negative distance means real penetration. Contact tests may also report pairs that are
    // merely close, and those, like shapes that just touch at 0, do not count.
    if (cp.getDistance() >= 0) return 0;
    // The probe may be on either side of the pair, so both are looked up; the probe has no
    // collider and drops out. The search in found is needed because one collider can yield many
    // contact points.
    for (const btCollisionObjectWrapper* w : {w0, w1})
      if (Collider* c = ColliderOf(w->getCollisionObject()))
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
  std::vector<Collider*> found;
  LayerMask mask;
  QueryTriggerInteraction triggers;
};

// Uses Find, so a query without a world gives an empty answer. Syncing comes before the test so
// that, with auto sync on, objects moved since the last step are hit where they are now.
PhysicsWorldImpl* QueryWorld() {
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) return nullptr;
  w->impl().SyncIfAuto();
  return &w->impl();
}

// Gives the ray's end points and the length actually used, which callers need to turn a hit
// fraction back into a distance. An infinite maxDistance becomes 1e5, so fraction 0.002 means 200
// units. The negated comparison also refuses NaN.
bool RayEnds(const Vector3& origin, const Vector3& direction, float maxDistance, btVector3& from,
             btVector3& to, float& length) {
  Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !(maxDistance > 0)) return false;
  length = std::min(maxDistance, kMaxRayLength);
  from = ToBt(origin);
  to = ToBt(origin + dir * length);
  return true;
}

// The shape is borrowed for this call only, so callers can build it on the stack.
std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                               QueryTriggerInteraction triggers) {
  PhysicsWorldImpl* w = QueryWorld();
  if (!w) return {};
  btCollisionObject probe;  // not in the world; no user pointer, so it never reports itself
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  Overlaps result(mask, triggers);
  w->world.contactTest(&probe, result);
  // Creation order, so callers see the same order every run.
  std::sort(result.found.begin(), result.found.end(),
            [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
  return result.found;
}

}  // namespace

namespace Physics {

// hit is written only when something was struck; on false it keeps its former contents. Bad input
// returns before the world is looked up or synced.
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
             RaycastHit& hit, QueryTriggerInteraction triggers) {
  btVector3 from, to;
  float length;
  if (!RayEnds(origin, direction, maxDistance, from, to, length)) return false;
  PhysicsWorldImpl* w = QueryWorld();
  if (!w) return false;
  ClosestRay result(from, to, layerMask, triggers);
  w->world.rayTest(from, to, result);
  if (!result.hasHit()) return false;
  hit.point = ToVector(result.m_hitPointWorld);
  hit.normal = ToVector(result.m_hitNormalWorld).normalized();
  hit.distance = float(result.m_closestHitFraction) * length;
  hit.collider = ColliderOf(result.m_collisionObject);
  return true;
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                   LayerMask layerMask, QueryTriggerInteraction triggers) {
  btVector3 from, to;
  float length;
  if (!RayEnds(origin, direction, maxDistance, from, to, length)) return {};
  PhysicsWorldImpl* w = QueryWorld();
  if (!w) return {};
  AllRays result(layerMask, triggers);
  w->world.rayTest(from, to, result);
  std::vector<RaycastHit> hits;
  for (auto& [object, h] : result.hits) {
    RaycastHit r;
    r.distance = float(h.fraction) * length;
    // The fraction runs from 0 at from to 1 at to: on a 10 unit ray, 0.25 lies 2.5 units out.
    r.point = ToVector(from.lerp(to, h.fraction));
    r.normal = ToVector(h.normal).normalized();
    r.collider = ColliderOf(object);
    hits.push_back(r);
  }
  // The hash map yields hits in no useful order. Nearest comes first, and equal distances fall
  // back to the instance id so that the result is repeatable.
  std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) {
    return a.distance != b.distance ? a.distance < b.distance
                                    : a.collider->instanceId() < b.collider->instanceId();
  });
  return hits;
}

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask layerMask,
                                     QueryTriggerInteraction triggers) {
  if (!(radius > 0)) return {};
  btSphereShape sphere(radius);
  btTransform pose(btQuaternion::getIdentity(), ToBt(center));
  return Overlap(sphere, pose, layerMask, triggers);
}

// p0 and p1 are the centres of the end caps, so the capsule reaches radius beyond each. Points (0,
// 1, 0) and (0, 3, 0) with radius 0.5 give a straight part of 2, a centre at y = 2 and 3 units end
// to end.
std::vector<Collider*> OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, LayerMask layerMask,
                                      QueryTriggerInteraction triggers) {
  if (!(radius > 0)) return {};
  Vector3 axis = p1 - p0;
  float length = axis.magnitude();
  // Nearly equal points have no usable axis, and dividing by their distance would blow up, so the
  // query becomes a sphere.
  if (length < 1e-6f) return OverlapSphere(p0, radius, layerMask, triggers);
  btCapsuleShape capsule(radius, length);
  // Bullet's capsule lies along its y axis: turn y onto the segment.
  btVector3 up(0, 1, 0), dir = ToBt(axis / length);
  // The cross product gives the axis to turn about: for a segment along x it is (0, 0, -1), and a
  // quarter turn brings y onto x. It vanishes when the segment is parallel to y. Pointing up then
  // needs no turn, and pointing down takes a half turn about x. The clamp keeps rounding from
  // pushing the cosine outside acos's range.
  btVector3 turnAxis = up.cross(dir);
  btQuaternion turn = btQuaternion::getIdentity();
  if (turnAxis.length2() > 1e-12f)
    turn = btQuaternion(turnAxis.normalized(), btAcos(btClamped(up.dot(dir), btScalar(-1), btScalar(1))));
  else if (dir.y() < 0)
    turn = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
  btTransform pose(turn, ToBt((p0 + p1) * 0.5f));
  return Overlap(capsule, pose, layerMask, triggers);
}

void SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

void SetAutoSyncTransforms(bool on) {
  PhysicsWorld::Ins().impl().autoSync = on;
}

// Without a world this answers true.
bool autoSyncTransforms() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return !w || w->impl().autoSync;
}

}  // namespace Physics

}  // namespace engine
