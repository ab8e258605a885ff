// CharacterController: sweep-and-slide of an upright capsule (lift, slide, settle), with depenetration.
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/app/time.h"
#include "engine/physics/world_impl.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

constexpr int kMaxSlides = 5;
constexpr int kMaxRecoverSteps = 4;
constexpr float kMinLeg = 1e-5f;
constexpr float kPenetrationSlop = 1e-4f;

bool Blocks(const Collider* c, const Collider& self) {
  return c && !c->isTrigger && c->takesPart() && !SameBody(*c, self);
}

// The closest solid the capsule meets on its way, ignoring surfaces it is moving away from.
struct SolidSweep : btCollisionWorld::ClosestConvexResultCallback {
  SolidSweep(const btVector3& from, const btVector3& to, const Collider& s)
      : ClosestConvexResultCallback(from, to), self(s), direction((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), self);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const Collider& self;
  btVector3 direction;
};

// Every trigger the capsule passes on its way.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
  explicit TriggerSweep(const Collider& s) : self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return c && c->isTrigger && c->takesPart() && !SameBody(*c, self);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    Collider* c = ColliderOf(r.m_hitCollisionObject);
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return m_closestHitFraction;
  }
  const Collider& self;
  std::vector<Collider*> found;
};

// The deepest penetration of the capsule into a solid, as the push that ends it.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
  DeepestContact(const btCollisionObject& p, const Collider& s) : probe(p), self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), self);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float depth = -float(cp.getDistance());
    if (depth <= depthFound) return 0;
    // The normal points from the second object toward the first.
    btVector3 n = w0->getCollisionObject() == &probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    depthFound = depth;
    push = ToVector(n);
    return 0;
  }
  const btCollisionObject& probe;
  const Collider& self;
  float depthFound = kPenetrationSlop;
  Vector3 push;
};

struct Mover {
  PhysicsWorldImpl& world;
  const CharacterController& self;
  btCapsuleShape& capsule;
  float skin;
  float walkableCos;
  float stepReach;  // highest point a slide may climb over: foot + step offset

  struct Hit {
    bool hit = false;
    float fraction = 1;
    Vector3 normal;
    Vector3 point;
  };

  Hit Sweep(const Vector3& from, const Vector3& to) const {
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(to));
    SolidSweep result(a.getOrigin(), b.getOrigin(), self);
    world.world.convexSweepTest(&capsule, a, b, result);
    Hit h;
    if (!result.hasHit()) return h;
    h.hit = true;
    h.fraction = float(result.m_closestHitFraction);
    h.normal = ToVector(result.m_hitNormalWorld).normalized();
    h.point = ToVector(result.m_hitPointWorld);
    return h;
  }

  // Pushes the capsule out of solids it sinks into (a collider that moved onto it, rounding).
  Vector3 Recover(Vector3 pos) const {
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    for (int i = 0; i < kMaxRecoverSteps; ++i) {
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
      DeepestContact deepest(probe, self);
      world.world.contactTest(&probe, deepest);
      if (deepest.depthFound <= kPenetrationSlop) break;
      pos += deepest.push * (deepest.depthFound + 1e-3f);
    }
    return pos;
  }

  // The normal of the face under a contact, found by a short ray just past it (away from the capsule's
  // axis): a capsule resting on a ledge's edge stands on the ledge's top, not on the edge's rounding.
  Vector3 SurfaceNormal(const Hit& h, const Vector3& axisPoint) const {
    Vector3 away(h.point.x - axisPoint.x, 0, h.point.z - axisPoint.z);
    away = away.normalized() * 0.02f;
    btVector3 from = ToBt(h.point + away + Vector3(0, 0.05f, 0));
    btVector3 to = from - btVector3(0, 0.25f, 0);
    struct Surface : btCollisionWorld::ClosestRayResultCallback {
      Surface(const btVector3& a, const btVector3& b, const Collider& s)
          : ClosestRayResultCallback(a, b), self(s) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), self);
      }
      const Collider& self;
    } ray(from, to, self);
    world.world.rayTest(from, to, ray);
    return ray.hasHit() ? ToVector(ray.m_hitNormalWorld).normalized() : h.normal;
  }

  // Moves up to `distance` along the unit `dir`, stopping skin short of the first surface (measured along its
  // normal). Sets `h` to what stopped it; false when nothing did.
  bool Advance(Vector3& pos, const Vector3& dir, float distance, Hit& h) const {
    h = Sweep(pos, pos + dir * (distance + skin));
    float approach = std::max(-Vector3::Dot(dir, h.normal), 1e-3f);
    float reach = h.hit ? h.fraction * (distance + skin) - skin / approach : distance;
    if (reach >= distance) {
      pos += dir * distance;
      return false;
    }
    pos += dir * std::max(0.0f, reach);
    return true;
  }

  enum class Leg { Side, Down };

  // Moves along `motion`, sliding along what it meets. Returns the end; sets flags, and for the down leg
  // the last ground met (with the normal of its face).
  Vector3 Slide(Vector3 pos, Vector3 motion, Leg leg, int& flags, Hit* ground) const {
    Vector3 remaining = motion;
    Vector3 planes[3];
    int planeCount = 0;
    for (int i = 0; i < kMaxSlides; ++i) {
      float length = remaining.magnitude();
      if (length < kMinLeg) break;
      Vector3 dir = remaining / length;
      Vector3 before = pos;
      Hit h;
      if (!Advance(pos, dir, length, h)) break;
      remaining = dir * (length - Vector3::Distance(before, pos));

      Vector3 plane = h.normal;
      if (leg == Leg::Side) {
        // Climbing is for slopes and edges within step reach; the rest stands as a wall.
        if (h.normal.y >= walkableCos && h.point.y <= stepReach) {
          flags |= CollidedBelow;
        } else {
          flags |= h.normal.y < -0.01f ? CollidedAbove : CollidedSides;
          Vector3 flat(h.normal.x, 0, h.normal.z);
          if (h.normal.y > -0.01f && flat.sqrMagnitude() > 1e-8f) plane = flat.normalized();
        }
      } else {
        flags |= CollidedBelow;
        Vector3 surface = SurfaceNormal(h, pos);
        if (ground) {
          *ground = h;
          ground->normal = surface;
        }
        if (surface.y >= walkableCos) break;  // standing: no sliding down what can be stood on
      }
      // Slide: drop the part of the motion that goes into the surface (and into earlier ones, in a crease).
      remaining -= plane * Vector3::Dot(remaining, plane);
      if (planeCount > 0 && Vector3::Dot(remaining, planes[planeCount - 1]) < 0) {
        Vector3 crease = Vector3::Cross(planes[planeCount - 1], plane).normalized();
        remaining = crease * Vector3::Dot(remaining, crease);
      }
      if (planeCount == 3 || Vector3::Dot(remaining, motion) <= 0) break;
      planes[planeCount++] = plane;
    }
    return pos;
  }

  struct Result {
    Vector3 pos;
    int flags = CollisionNone;
    bool steppedWrong = false;  // the lift led onto ground too steep or too high
  };

  Result Run(Vector3 pos, const Vector3& motion, float step) const {
    Result r;
    Vector3 side(motion.x, 0, motion.z);
    float rise = std::max(motion.y, 0.0f);
    float fall = std::max(-motion.y, 0.0f);

    // Lift: the upward part of the motion plus the step.
    float lifted = 0;
    if (rise + step > kMinLeg) {
      float before = pos.y;
      Hit h;
      bool blocked = Advance(pos, Vector3::up(), rise + step, h);
      float travel = pos.y - before;
      lifted = std::max(0.0f, travel - rise);
      if (blocked && travel < rise) r.flags |= CollidedAbove;
    }
    pos = Slide(pos, side, Leg::Side, r.flags, nullptr);

    // Settle: give back the step and take the downward part of the motion.
    Hit ground;
    int downFlags = 0;
    if (lifted + fall > kMinLeg)
      pos = Slide(pos, Vector3(0, -(lifted + fall), 0), Leg::Down, downFlags, &ground);
    r.flags |= downFlags;
    // A lift is only good when it led onto ground that can be stood on and lies within step reach.
    if (lifted > 0 && ground.hit && (ground.normal.y < walkableCos || ground.point.y > stepReach))
      r.steppedWrong = true;
    r.pos = pos;
    return r;
  }
};

}  // namespace

void CharacterController::Serialize(FieldVisitor& v) {
  Collider::Serialize(v);
  v.Field("height", height);
  v.Field("radius", radius);
  v.Field("stepOffset", stepOffset);
  v.Field("slopeLimit", slopeLimit);
  v.Field("skinWidth", skinWidth);
}

ColliderShape CharacterController::DescribeShape(const Vector3& lossyScale) const {
  float sxz = std::max(std::fabs(lossyScale.x), std::fabs(lossyScale.z));
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.radius = std::fabs(radius) * sxz;
  shape.height = std::max(std::fabs(height) * std::fabs(lossyScale.y), 2 * shape.radius);
  shape.upright = true;
  return shape;
}

int CharacterController::Move(const Vector3& motion) {
  PhysicsBody* body = PhysicsWorldImpl::BodyOf(*this);
  PhysicsWorld* owner = PhysicsWorldImpl::WorldOf(*this);
  if (!takesPart() || !body || !owner) return CollisionNone;
  PhysicsWorldImpl& world = owner->impl();
  world.SyncIfAuto();
  ColliderShape shape = DescribeShape(transform()->lossyScale());
  if (!(shape.radius > 0) || !std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z))
    return CollisionNone;

  btCapsuleShape capsule(shape.radius, shape.height - 2 * shape.radius);
  Vector3 start = transform()->TransformPoint(center);
  float halfHeight = shape.height * 0.5f;
  float skin = std::max(0.0f, skinWidth);
  float limit = std::clamp(slopeLimit, 0.0f, 90.0f);
  Mover mover{world,
              *this,
              capsule,
              skin,
              std::cos(limit * Mathf::Deg2Rad) - 1e-4f,
              start.y - halfHeight + std::max(0.0f, stepOffset)};

  Vector3 from = mover.Recover(start);
  bool sideways = motion.x * motion.x + motion.z * motion.z > kMinLeg * kMinLeg;
  float step = isGrounded() && sideways ? std::max(0.0f, stepOffset) : 0.0f;
  Mover::Result result = mover.Run(from, motion, step);
  if (step > 0 && result.steppedWrong) result = mover.Run(from, motion, 0);

  // Triggers passed on the way enter even when the end pose no longer touches them.
  if ((result.pos - start).sqrMagnitude() > kMinLeg * kMinLeg) {
    btTransform a(btQuaternion::getIdentity(), ToBt(start));
    btTransform b(btQuaternion::getIdentity(), ToBt(result.pos));
    TriggerSweep passed(*this);
    world.world.convexSweepTest(&capsule, a, b, passed);
    for (Collider* c : passed.found)
      world.NoteSweptContact(*this, *c);
  }

  Vector3 delta = result.pos - start;
  transform()->SetPosition(transform()->position() + delta);
  world.Sync(*body);
  flags_ = result.flags;
  float dt = Time::deltaTime();
  velocity_ = dt > 0 ? delta / dt : Vector3::zero();
  return flags_;
}

}  // namespace engine
