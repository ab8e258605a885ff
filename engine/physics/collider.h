#pragma once
// Colliders: box, sphere, capsule and triangle mesh, solid or trigger, on their object's layer.
//
// A collider takes part in the collision world while it is enabled and its object is active; it follows
// its object's transform (synced at the physics step and before every query). Scale applies: a box scales
// per axis, a sphere by the largest axis, a capsule's radius by the larger of x and z and its height by y.
//
// Trigger contacts: when a trigger and another collider begin to overlap, both objects' enabled components
// get OnTriggerEnter once, each with the other collider. Colliders of one object and its descendants form
// one body and never touch each other.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector.h"
#include "engine/physics/collision_mesh.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;
struct PhysicsBody;

// What the collision world builds for a collider, in world units (scale applied).
struct ColliderShape {
  enum class Kind { None, Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::None;
  Vector3 halfExtents;  // box
  float radius = 0;     // sphere, capsule
  float height = 0;     // capsule, end to end
  std::shared_ptr<const CollisionMesh> mesh;
  Vector3 meshScale = Vector3::one();
  bool upright = false;  // keeps world axes whatever the object's rotation (the character controller)
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center = Vector3::zero();  // in the object's local space

  ~Collider() override;
  void Serialize(FieldVisitor& v) override;

  // In the collision world now (enabled, object active, a usable shape).
  bool inWorld() const;
  // Enabled, active and not being destroyed: the test every query and contact applies.
  bool takesPart() const;
  // The shape for the object's current scale.
  virtual ColliderShape DescribeShape(const Vector3& lossyScale) const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  // Calls OnTriggerEnter(other) on every enabled component of self's object.
  static void SendTriggerEnter(Collider& self, Collider& other);

  PhysicsWorld* world_ = nullptr;
  PhysicsBody* body_ = nullptr;
};

class BoxCollider : public Collider {
  SF_COMPONENT(BoxCollider)
 public:
  Vector3 size = Vector3::one();
  void Serialize(FieldVisitor& v) override;
  ColliderShape DescribeShape(const Vector3& lossyScale) const override;
};

class SphereCollider : public Collider {
  SF_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  void Serialize(FieldVisitor& v) override;
  ColliderShape DescribeShape(const Vector3& lossyScale) const override;
};

// Along the object's local y axis; height is end to end, at least 2 x radius.
class CapsuleCollider : public Collider {
  SF_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  void Serialize(FieldVisitor& v) override;
  ColliderShape DescribeShape(const Vector3& lossyScale) const override;
};

// A static triangle mesh (a bounding volume tree). As a trigger it only meets convex colliders.
class MeshCollider : public Collider {
  SF_COMPONENT(MeshCollider)
 public:
  // An invalid mesh (see CollisionMesh::Validate) is logged and leaves the collider without a shape.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
  void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
  // From a render mesh's positions and one sub-mesh's triangles.
  void SetTriangles(std::vector<Vector3> vertices, const std::vector<uint32_t>& indices);
  const std::shared_ptr<const CollisionMesh>& mesh() const { return mesh_; }

  // Documents carry the mesh inline as "vertices" and "indices".
  void Serialize(FieldVisitor& v) override;
  ColliderShape DescribeShape(const Vector3& lossyScale) const override;

 private:
  std::shared_ptr<const CollisionMesh> mesh_;
};

// Registers the collider types and the character controller with the component registry.
void RegisterPhysicsComponents();

}  // namespace engine
