#pragma once
// The collision world of an app: every collider that takes part, the broadphase pairs, and the trigger
// contacts between them. It installs itself on the app's physics step the first time a collider is
// enabled (or through Install) and goes with the app.
//
// The physics step (FramePhase::Physics): colliders follow their transforms; pairs whose members moved are
// tested for real overlap; a trigger pair that was apart at the last step and overlaps now is an entry,
// reported to both sides after all pairs are gathered. A pair that separates and overlaps again enters
// again; a collider leaving the world (disabled, deactivated, destroyed) ends its pairs.
#include <cstdint>
#include <memory>

namespace engine {

class App;
class Collider;
struct PhysicsWorldImpl;

class PhysicsWorld {
 public:
  // The current app's world, installed on first use (a world of its own when there is no app).
  static PhysicsWorld& Ins();
  // The current app's world if it has one.
  static PhysicsWorld* Find();
  static PhysicsWorld& Install(App& app);

  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  // Colliders follow their objects' transforms now.
  void SyncTransforms();
  // One physics step (the app's physics hook runs it every frame).
  void Step();

  int bodyCount() const;
  // Broadphase pairs known at the last step.
  int pairCount() const;

  PhysicsWorldImpl& impl() { return *impl_; }

 private:
  friend class Collider;
  PhysicsWorld();
  void Add(Collider& collider);
  void Remove(Collider& collider);

  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace engine
