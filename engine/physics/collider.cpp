// Colliders: joining and leaving the collision world, shapes for the current scale, document fields.
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"
#include "engine/platform/log.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

namespace engine {

namespace {
// Works per component, so a mirrored object (scale -2) or a negative size still gives positive
// extents.
Vector3 Abs(const Vector3& v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
}  // namespace

Collider::~Collider() {
  // Objects freed without their calls (a scene dropped whole) still leave the world.
  if (world_ && body_) world_->Remove(*this);
}

void Collider::Serialize(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger);
  v.Field("center", center);
}

// A collider can hold a body that is not in the broadphase, so having a body is not enough.
bool Collider::inWorld() const {
  return body_ != nullptr && body_->inBroadphase;
}

// Also turns away objects marked for destruction that are still enabled. The query filters ask
// this again for each candidate, so a collider on its way out is not reported.
bool Collider::takesPart() const {
  return alive() && isActiveAndEnabled() && !gameObject()->pendingDestroy();
}

void Collider::OnEnable() {
  if (body_) return;
  world_ = &PhysicsWorld::Ins();
  world_->Add(*this);
}

void Collider::OnDisable() {
  if (world_ && body_) world_->Remove(*this);
}

// The size and the component pointer are read afresh on each turn, since adding a component can
// move the array. One added by a callback is therefore reached in this same loop, and one disabled
// by an earlier callback is skipped.
void Collider::SendTriggerEnter(Collider& self, Collider& other) {
  GameObject* object = self.gameObject();
  // Index loop: a callback may add components.
  for (size_t i = 0; i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (c->isActiveAndEnabled()) c->OnTriggerEnter(other);
  }
}

// ---- Shapes -------------------------------------------------------------------------------------------

void BoxCollider::Serialize(FieldVisitor& v) {
  Collider::Serialize(v);
  v.Field("size", size);
}

ColliderShape BoxCollider::DescribeShape(const Vector3& lossyScale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  // Size (1, 2, 1) under scale (2, 1, -3) gives half extents (1, 1, 1.5).
  s.halfExtents = Vector3::Scale(Abs(size), Abs(lossyScale)) * 0.5f;
  return s;
}

void SphereCollider::Serialize(FieldVisitor& v) {
  Collider::Serialize(v);
  v.Field("radius", radius);
}

ColliderShape SphereCollider::DescribeShape(const Vector3& lossyScale) const {
  Vector3 s = Abs(lossyScale);
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Sphere;
  shape.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
  return shape;
}

void CapsuleCollider::Serialize(FieldVisitor& v) {
  Collider::Serialize(v);
  v.Field("radius", radius);
  v.Field("height", height);
}

ColliderShape CapsuleCollider::DescribeShape(const Vector3& lossyScale) const {
  Vector3 s = Abs(lossyScale);
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.radius = std::fabs(radius) * std::max(s.x, s.z);
  // Height never drops below the two end caps, so the straight part cannot turn negative: radius 1
  // and height 1 at scale 1 give height 2, which is a sphere.
  shape.height = std::max(std::fabs(height) * s.y, 2 * shape.radius);
  return shape;
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->vertices = std::move(vertices);
  mesh->indices = std::move(indices);
  SetMesh(std::move(mesh));
}

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, const std::vector<uint32_t>& indices) {
  std::vector<int> converted;
  converted.reserve(indices.size());
  for (uint32_t i : indices)
    converted.push_back(i <= uint32_t(std::numeric_limits<int>::max()) ? int(i) : -1);  // -1 fails validation
  SetMesh(std::move(vertices), std::move(converted));
}

// The other setters end here, so each mesh passes the same checks. mesh_ is replaced even when the
// new mesh is refused, so the old one does not linger. An empty index list passes Validate, which
// is why the triangle count is tested separately.
void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
  std::string error;
  if (mesh && !mesh->Validate(&error)) {
    Log::Error(Cat("MeshCollider on \"", gameObject() ? gameObject()->name() : std::string("?"),
                   "\": unusable mesh, ", error));
    mesh.reset();
  }
  if (mesh && mesh->triangleCount() == 0) mesh.reset();
  mesh_ = std::move(mesh);
}

// One path serves both directions: the locals start as the current mesh, and reading may overwrite
// them. If reading changes nothing, the existing mesh object stays, and whoever shares it goes on
// sharing it.
void MeshCollider::Serialize(FieldVisitor& v) {
  Collider::Serialize(v);
  std::vector<Vector3> vertices = mesh_ ? mesh_->vertices : std::vector<Vector3>{};
  std::vector<int> indices = mesh_ ? mesh_->indices : std::vector<int>{};
  v.Field("vertices", vertices);
  v.Field("indices", indices);
  if (v.reading() && (!mesh_ || vertices != mesh_->vertices || indices != mesh_->indices))
    SetMesh(std::move(vertices), std::move(indices));
}

ColliderShape MeshCollider::DescribeShape(const Vector3& lossyScale) const {
  ColliderShape shape;
  // The default shape has Kind::None, which stands for a collider with nothing to collide with.
  if (!mesh_) return shape;
  shape.kind = ColliderShape::Kind::Mesh;
  // The mesh is shared, not copied, and comparing two ColliderShapes compares this pointer. A new
  // mesh object with equal vertices thus counts as a different shape. The scale keeps its sign
  // here, unlike in the other shapes.
  shape.mesh = mesh_;
  shape.meshScale = lossyScale;
  return shape;
}

void RegisterPhysicsComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<BoxCollider>();
  r.Register<SphereCollider>();
  r.Register<CapsuleCollider>();
  r.Register<MeshCollider>();
  r.Register<CharacterController>();
}

}  // namespace engine
