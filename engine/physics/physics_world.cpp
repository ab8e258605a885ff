// The collision world: bodies for colliders, syncing with transforms, broadphase pairs and trigger entries.
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/physics/world_impl.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

// `app` is null for the process-wide world that Get makes when no app is current, so Find matches
// that entry by the same comparison.
struct Installed {
  App* app;
  PhysicsWorld* world;
};
// Built on first use, so it is there however early a world is asked for. The list owns nothing;
// each world takes its own entry out when it is destroyed.
std::vector<Installed>& InstalledWorlds() {
  static std::vector<Installed> worlds;
  return worlds;
}

// Any point closer than this counts as real overlap (Bullet reports near misses with positive distance).
constexpr btScalar kOverlapDepth = 0;

// Bullet calls this for each contact point it generates, and one negative distance is enough to
// set `found`. A distance of -0.01 counts; 0 (just touching) and 0.02 do not.
struct AnyPenetration : btCollisionWorld::ContactResultCallback {
  bool found = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < kOverlapDepth) found = true;
    return 0;
  }
};

}  // namespace

// Asks both ways because either collider may be the one higher up. Siblings under a common parent
// pass neither test, so they can still meet.
bool SameBody(const Collider& a, const Collider& b) {
  const Transform* ta = a.transform();
  const Transform* tb = b.transform();
  return ta->IsChildOf(tb) || tb->IsChildOf(ta);
}

// ---- PhysicsWorld -------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {}

// Leaves the list first, so Find cannot hand out a world that is going away. impl_ is destroyed
// after this body and detaches the remaining colliders.
PhysicsWorld::~PhysicsWorld() {
  auto& worlds = InstalledWorlds();
  worlds.erase(std::remove_if(worlds.begin(), worlds.end(), [&](auto& w) { return w.world == this; }),
               worlds.end());
}

// With no current app this compares null with null: it finds the process-wide world once Get has
// made it, and returns null before that.
PhysicsWorld* PhysicsWorld::Find() {
  App* app = App::TryCurrent();
  for (auto& w : InstalledWorlds())
    if (w.app == app) return w.world;
  return nullptr;
}

PhysicsWorld& PhysicsWorld::Ins() {
  if (PhysicsWorld* w = Find()) return *w;
  if (App* app = App::TryCurrent()) return Install(*app);
  // No app: a world for the process, stepped by hand.
  static PhysicsWorld* loose = [] {
    auto* w = new PhysicsWorld();
    InstalledWorlds().push_back({nullptr, w});
    return w;
  }();
  return *loose;
}

PhysicsWorld& PhysicsWorld::Install(App& app) {
  for (auto& w : InstalledWorlds())
    if (w.app == &app) return *w.world;
  auto* world = new PhysicsWorld();
  world->impl_->app = &app;
  InstalledWorlds().push_back({&app, world});
  world->impl_->hook = app.AddHook(FramePhase::Physics, HookOrder::kPhysics, [world] { world->Step(); });
  app.OnTeardown([world, &app] {
    app.RemoveHook(world->impl_->hook);
    delete world;
  });
  return *world;
}

// Syncs whatever autoSync says; only SyncIfAuto looks at that flag.
void PhysicsWorld::SyncTransforms() {
  impl_->SyncAll();
}
void PhysicsWorld::Step() {
  impl_->Step();
}
// Includes bodies that have no usable shape and so are not in the broadphase.
int PhysicsWorld::bodyCount() const {
  return int(impl_->bodies.size());
}
// Includes pairs whose boxes meet but whose shapes do not, and pass-throughs that the last step
// added from `swept`.
int PhysicsWorld::pairCount() const {
  return int(impl_->pairs.size());
}

void PhysicsWorld::Add(Collider& collider) {
  impl_->Add(collider);
}
// A null body_ means the collider is not in a world, so removing it twice does nothing.
void PhysicsWorld::Remove(Collider& collider) {
  if (PhysicsBody* body = collider.body_) impl_->Remove(*body);
}

// ---- PhysicsWorldImpl ---------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl() {
  // Pairs come and go with the trigger logic; Bullet's own persistent manifolds are never used.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Colliders that outlive the world (objects of scenes nobody unloaded) forget it.
  for (auto& b : bodies) {
    // Bullet's world outlives `bodies` here and its destructor walks the objects it still holds,
    // so they must be taken out before they are freed.
    if (b->inBroadphase) world.removeCollisionObject(&b->object);
    b->owner->body_ = nullptr;
    b->owner->world_ = nullptr;
  }
  bodies.clear();
}

// Each body is allocated on its own because the collider and Bullet keep its address, which must
// not change when the vector grows. The new body has version 0, which makes Sync build its shape.
PhysicsBody& PhysicsWorldImpl::Add(Collider& collider) {
  auto owned = std::make_unique<PhysicsBody>();
  PhysicsBody& body = *owned;
  body.owner = &collider;
  body.id = collider.instanceId();
  body.index = bodies.size();
  // The pointer and the tag let ColliderOf get from a Bullet object back to its collider; without
  // the tag Step would skip the object's pairs.
  body.object.setUserPointer(&collider);
  body.object.setUserIndex(kColliderTag);
  body.object.setActivationState(DISABLE_DEACTIVATION);
  bodies.push_back(std::move(owned));
  collider.body_ = &body;
  Sync(body);
  return body;
}

// Bullet must let go of the object before the body is freed at the end, and the pairs are erased
// while its id can still be read.
void PhysicsWorldImpl::Remove(PhysicsBody& body) {
  if (body.inBroadphase) world.removeCollisionObject(&body.object);
  // Its contacts end: entering again later is a new entry.
  for (auto it = pairs.begin(); it != pairs.end();)
    it = (it->first.a == body.id || it->first.b == body.id) ? pairs.erase(it) : std::next(it);
  body.owner->body_ = nullptr;
  // Fills the gap with the last body, so order is not kept. Removing index 1 of 4 moves the body
  // at 3 into slot 1 and sets its index to 1.
  size_t i = body.index;
  if (i + 1 != bodies.size()) {
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
  }
  bodies.pop_back();  // frees `body`
}

// The mesh must have at least one vertex, since the address of the first is taken below;
// BuildShape turns away meshes without triangles. The cache holds weak pointers, so a tree lives
// as long as some body uses it.
std::shared_ptr<MeshShape> PhysicsWorldImpl::MeshShapeFor(const std::shared_ptr<const CollisionMesh>& mesh) {
  if (auto found = meshes[mesh.get()].lock()) return found;
  auto entry = std::make_shared<MeshShape>();
  // Bullet reads the mesh's own buffers instead of copying them, so the entry keeps the mesh
  // alive. That also keeps its address, the cache key, from being reused while the entry lives.
  entry->mesh = mesh;
  entry->arrays = std::make_unique<btTriangleIndexVertexArray>(
      mesh->triangleCount(), const_cast<int*>(mesh->indices.data()), int(3 * sizeof(int)),
      int(mesh->vertices.size()), const_cast<btScalar*>(&mesh->vertices[0].x), int(sizeof(Vector3)));
  entry->shape = std::make_unique<btBvhTriangleMeshShape>(entry->arrays.get(), true);
  meshes[mesh.get()] = entry;
  // Forget trees nobody uses any more.
  for (auto it = meshes.begin(); it != meshes.end();)
    it = it->second.expired() ? meshes.erase(it) : std::next(it);
  return entry;
}

// Leaves the object with a null shape for kind None, a size of zero or an empty mesh, and Sync
// then keeps it out of the broadphase. The old shape is freed at the start, so the object must
// already be out of the broadphase.
void PhysicsWorldImpl::BuildShape(PhysicsBody& body, const ColliderShape& shape) {
  body.ownedShape.reset();
  body.meshShape.reset();
  btCollisionShape* built = nullptr;
  switch (shape.kind) {
    case ColliderShape::Kind::None:
      break;
    case ColliderShape::Kind::Box: {
      btVector3 half = ToBt(shape.halfExtents).absolute();
      // Extents are already absolute here, so a mirrored box (1, -2, 1) is built as (1, 2, 1),
      // while a flat one (1, 0, 1) gets no shape.
      if (half.minAxis() < 0 || half.x() <= 0 || half.y() <= 0 || half.z() <= 0) break;
      // A smallest half extent of 0.02 gives a margin of 0.01; from 0.08 up the margin stays at
      // 0.04.
      auto box = std::make_unique<btBoxShape>(half);
      // Bullet keeps its margin inside the box; thin boxes need a thinner one.
      box->setMargin(std::min<btScalar>(0.04f, 0.5f * std::min({half.x(), half.y(), half.z()})));
      body.ownedShape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere:
      if (shape.radius > 0) body.ownedShape = std::make_unique<btSphereShape>(shape.radius);
      break;
    case ColliderShape::Kind::Capsule:
      // Bullet's capsule height runs between the cap centres. Height 2 with radius 0.5 gives 1;
      // height 0.8 with radius 0.5 is clamped to 0, which is a sphere.
      if (shape.radius > 0)
        body.ownedShape =
            std::make_unique<btCapsuleShape>(shape.radius, std::max(0.0f, shape.height - 2 * shape.radius));
      break;
    case ColliderShape::Kind::Mesh: {
      if (!shape.mesh || shape.mesh->triangleCount() == 0) break;
      body.meshShape = MeshShapeFor(shape.mesh);
      // At scale one the shared shape is used directly. Any other scale gets a thin wrapper of its
      // own, so one tree serves colliders of every scale.
      if (shape.meshScale == Vector3::one()) {
        built = body.meshShape->shape.get();
      } else {
        body.ownedShape = std::make_unique<btScaledBvhTriangleMeshShape>(body.meshShape->shape.get(),
                                                                         ToBt(shape.meshScale));
      }
      break;
    }
  }
  if (!built) built = body.ownedShape.get();
  body.object.setCollisionShape(built);
}

// Returns early when the transform version, the shape and the trigger flag are all unchanged. The
// shape is described anew on each call, because a collider's fields can change without its
// transform changing.
void PhysicsWorldImpl::Sync(PhysicsBody& body) {
  Collider& c = *body.owner;
  const Transform& t = *c.transform();
  uint32_t version = t.version();
  bool poseChanged = version != body.version;
  if (poseChanged) body.scale = t.lossyScale();
  ColliderShape shape = c.DescribeShape(body.scale);
  // Version 0 marks a body that was never synced, so its shape is built even if the description
  // equals the default one.
  bool shapeChanged = !(shape == body.shape) || (body.version == 0);
  bool trigger = c.isTrigger;
  bool rejoin = shapeChanged || trigger != body.trigger;
  if (!poseChanged && !rejoin) return;

  if (shapeChanged) {
    // BuildShape frees the shape the object still points to, so the object leaves first; the end
    // of this method puts it back.
    if (body.inBroadphase) {
      world.removeCollisionObject(&body.object);
      body.inBroadphase = false;
    }
    BuildShape(body, shape);
    body.shape = std::move(shape);
  }
  if (trigger != body.trigger) {
    body.trigger = trigger;
    int flags = body.object.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.object.setCollisionFlags(flags | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  }
  btTransform pose;
  pose.setOrigin(ToBt(t.TransformPoint(c.center)));
  // An upright shape ignores the object's rotation, but its centre above still goes through the
  // full transform.
  Quaternion r = body.shape.upright ? Quaternion::identity() : t.rotation();
  pose.setRotation(btQuaternion(r.x, r.y, r.z, r.w));
  body.object.setWorldTransform(pose);
  body.version = version;
  body.moved = true;

  bool wantIn = body.object.getCollisionShape() != nullptr;
  // Bullet takes the group and mask when an object is added, so a changed trigger flag means
  // leaving and joining again.
  if (rejoin && body.inBroadphase) {
    world.removeCollisionObject(&body.object);
    body.inBroadphase = false;
  }
  if (wantIn && !body.inBroadphase) {
    // Bullet pairs two objects only if each one's mask accepts the other's group. Solids have
    // group 1 and mask 2, triggers group 2 and mask 3: solid-solid gives 1 & 2 = 0 and no pair,
    // the other combinations pass.
    world.addCollisionObject(&body.object, trigger ? kTriggerGroup : kSolidGroup,
                             trigger ? (kTriggerGroup | kSolidGroup) : kTriggerGroup);
    body.inBroadphase = true;
  } else if (body.inBroadphase) {
    world.updateSingleAabb(&body.object);
  }
}

void PhysicsWorldImpl::SyncAll() {
  for (size_t i = 0; i < bodies.size(); ++i)
    Sync(*bodies[i]);
}

// Keeps ids, not pointers, so a collider that is gone by the next step is simply not found there.
// Noting the same contact twice yields one entry.
void PhysicsWorldImpl::NoteSweptContact(const Collider& mover, const Collider& trigger) {
  swept.push_back(MakePairKey(mover.instanceId(), trigger.instanceId()));
}

bool PhysicsWorldImpl::Overlapping(PhysicsBody& a, PhysicsBody& b) {
  AnyPenetration result;
  world.contactPairTest(&a.object, &b.object, result);
  return result.found;
}

void PhysicsWorldImpl::Step() {
  if (stepping) return;  // a callback that steps again waits for the next frame
  stepping = true;
  ++stepCount;
  SyncAll();
  world.computeOverlappingPairs();

  // Weak pointers, because a callback for one entry may destroy a collider of a later one.
  struct Entry {
    PairKey key;
    WeakPtr<Collider> first, second;
  };
  std::vector<Entry> entries;
  // wasSwept searches this list by bisection, so both comparisons must order keys the same way.
  std::sort(swept.begin(), swept.end(), [](auto& x, auto& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
  auto wasSwept = [&](const PairKey& k) {
    return std::binary_search(swept.begin(), swept.end(), k,
                              [](auto& x, auto& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
  };

  btBroadphasePairArray& found = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < found.size(); ++i) {
    auto* oa = static_cast<btCollisionObject*>(found[i].m_pProxy0->m_clientObject);
    auto* ob = static_cast<btCollisionObject*>(found[i].m_pProxy1->m_clientObject);
    Collider* ca = ColliderOf(oa);
    Collider* cb = ColliderOf(ob);
    // Skipped before `seen` is set, so a known pair whose colliders have since become one body is
    // dropped below.
    if (!ca || !cb || SameBody(*ca, *cb)) continue;
    PhysicsBody& ba = *ca->body_;
    PhysicsBody& bb = *cb->body_;
    PairKey key = MakePairKey(ba.id, bb.id);
    auto [it, isNew] = pairs.try_emplace(key);
    PairState& state = it->second;
    bool was = state.overlapping;
    bool sweptThrough = wasSwept(key);
    // If neither body moved, the last result stands and the exact shape test is saved.
    if (isNew || ba.moved || bb.moved || sweptThrough)
      state.overlapping = sweptThrough || Overlapping(ba, bb);
    state.seen = stepCount;
    // Only the change from apart to overlapping is an entry. A new pair starts as apart, so a
    // collider created inside a trigger enters at once.
    if (state.overlapping && !was) {
      Collider* first = ba.id < bb.id ? ca : cb;
      Collider* second = first == ca ? cb : ca;
      entries.push_back({key, first, second});
    }
  }
  // Pass-throughs whose pair the broadphase no longer holds still entered.
  for (const PairKey& key : swept) {
    // `seen` equal to this step means the loop above, or an earlier duplicate in `swept`, has
    // dealt with the pair.
    auto it = pairs.find(key);
    if (it != pairs.end() && it->second.seen == stepCount) continue;
    Collider *a = nullptr, *b = nullptr;
    for (auto& body : bodies) {
      if (body->id == key.a) a = body->owner;
      if (body->id == key.b) b = body->owner;
    }
    if (!a || !b) continue;
    bool was = it != pairs.end() && it->second.overlapping;
    // Stamped with this step to survive the erase below. Unless it is found or swept again, the
    // next step drops it, and a later pass is a new entry.
    pairs[key] = {true, stepCount};
    if (!was) entries.push_back({key, a, b});
  }
  swept.clear();
  // Pairs the broadphase dropped have separated.
  for (auto it = pairs.begin(); it != pairs.end();)
    it = it->second.seen != stepCount ? pairs.erase(it) : std::next(it);
  // Cleared only after all pairs are done, since one body can be in several.
  for (auto& body : bodies)
    body->moved = false;
  stepping = false;

  // Report after gathering: callbacks may move, disable or destroy anything.
  std::sort(entries.begin(), entries.end(),
            [](auto& x, auto& y) { return x.key.a != y.key.a ? x.key.a < y.key.a : x.key.b < y.key.b; });
  for (auto& e : entries) {
    Collider* a = e.first.get();
    Collider* b = e.second.get();
    if (!a || !b || !a->takesPart() || !b->takesPart()) continue;
    Collider::SendTriggerEnter(*a, *b);
    // The first message may have taken either collider out of play; the other side is then not
    // told.
    if (!a->takesPart() || !b->takesPart()) continue;
    Collider::SendTriggerEnter(*b, *a);
  }
}

}  // namespace engine
