#pragma once
// Internal to the physics module: the Bullet side of the collision world. Only this module's .cpp files
// include it, so Bullet's headers stay out of every public header.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"

namespace engine {

class App;

// Broadphase groups: solids only pair with triggers (solid-solid pairs would never report anything);
// queries apply their own filter.
constexpr int kSolidGroup = 1;
constexpr int kTriggerGroup = 2;
// userIndex of a collision object that belongs to a Collider (its user pointer is the Collider).
constexpr int kColliderTag = 0x5346;

inline Vector3 ToVector(const btVector3& v) {
  return {float(v.x()), float(v.y()), float(v.z())};
}
inline btVector3 ToBt(const Vector3& v) {
  return {v.x, v.y, v.z};
}
inline Collider* ColliderOf(const btCollisionObject* object) {
  return object && object->getUserIndex() == kColliderTag ? static_cast<Collider*>(object->getUserPointer())
                                                          : nullptr;
}

// One bounding volume tree per mesh, shared by every collider that uses the mesh.
struct MeshShape {
  std::shared_ptr<const CollisionMesh> mesh;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct PhysicsBody {
  Collider* owner = nullptr;
  uint64_t id = 0;   // the collider's instance id: pairs are keyed by it, never by address
  size_t index = 0;  // in PhysicsWorldImpl::bodies
  btCollisionObject object;
  std::unique_ptr<btCollisionShape> ownedShape;
  std::shared_ptr<MeshShape> meshShape;
  ColliderShape shape;
  Vector3 scale = Vector3::one();
  uint32_t version = 0;  // transform version last synced
  bool trigger = false;
  bool inBroadphase = false;
  bool moved = true;  // pose or shape changed since the last step
};

struct PairKey {
  uint64_t a, b;  // a < b
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
  }
};
inline PairKey MakePairKey(uint64_t x, uint64_t y) {
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

struct PhysicsWorldImpl {
  PhysicsWorldImpl();
  ~PhysicsWorldImpl();

  PhysicsBody& Add(Collider& collider);
  void Remove(PhysicsBody& body);
  // Brings one body up to date with its collider and transform.
  void Sync(PhysicsBody& body);
  void SyncAll();
  void SyncIfAuto() {
    if (autoSync) SyncAll();
  }
  void Step();
  // A controller passed through a trigger during a move; the next step counts it as an overlap.
  void NoteSweptContact(const Collider& mover, const Collider& trigger);

  static PhysicsBody* BodyOf(const Collider& collider) { return collider.body_; }
  static PhysicsWorld* WorldOf(const Collider& collider) { return collider.world_; }

  // Small pools: queries make a few collision algorithms at a time and the world keeps no manifolds, so
  // Bullet's default pools of 4,096 each would hold some 4 MB for nothing (past a pool, Bullet allocates).
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
  }
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};

  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  std::unordered_map<const CollisionMesh*, std::weak_ptr<MeshShape>> meshes;
  struct PairState {
    bool overlapping = false;
    uint32_t seen = 0;  // the step that last found the pair in the broadphase
  };
  std::unordered_map<PairKey, PairState, PairKeyHash> pairs;
  std::vector<PairKey> swept;
  uint32_t stepCount = 0;
  bool autoSync = true;
  bool stepping = false;
  App* app = nullptr;
  int hook = 0;

 private:
  void BuildShape(PhysicsBody& body, const ColliderShape& shape);
  std::shared_ptr<MeshShape> MeshShapeFor(const std::shared_ptr<const CollisionMesh>& mesh);
  bool Overlapping(PhysicsBody& a, PhysicsBody& b);
};

// Colliders of one object and its descendants form one body: they never meet each other.
bool SameBody(const Collider& a, const Collider& b);

}  // namespace engine
