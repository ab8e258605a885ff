/*
 * Stores a local pose under a parent and derives the world pose from it when asked. The inline
 * helpers reduce to a few core calls: axis and Euler reads go through rotation(), point and vector
 * conversions through localToWorldMatrix(), and the Euler and forward setters through the
 * quaternion setters. The matrix, its dirty flag and the version are mutable, so const readers may
 * refresh them; const access is therefore not a promise that nothing is written.
 */
#pragma once
// The transform hierarchy: local position, rotation and scale under a parent; world values on demand,
// cached until something above changes.
#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  // Parent and children refer to each other by address, so a copy would hold links that its
  // relatives know nothing of.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }

  // Hierarchy. SetParent keeps the world pose when worldPositionStays, else the local one.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int index) const;
  // "a/b/c" below this transform; nullptr if a step is missing. Inactive children are found too.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // 1 << 30 is 1073741824, far above a real child count; this relies on SetSiblingIndex taking an
  // index past the end as the last place.
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;

  // Local pose.
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& r);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r);

  // World pose.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& r);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  // Replaces the whole rotation, including any roll around the forward axis.
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

  const Matrix4x4& localToWorldMatrix() const;
  // The inverse is worked out on each call and not kept, so hold the result when converting many
  // points.
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  // Uses rotation alone, so scale has no effect. With no rotation and a world scale of 2, (1, 0,
  // 0) stays (1, 0, 0) here but becomes (2, 0, 0) in TransformVector.
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulers, Space space = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
  // Reads the target's position once; the rotation does not follow the target afterwards.
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
    LookAt(target.position(), worldUp);
  }

  // Bumps on every change of this transform's world pose (own or an ancestor's): cheap change detection.
  uint32_t version() const;

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();
  void DetachChild(Transform* child);

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  // Plain pointers: destroying this vector frees no child.
  std::vector<Transform*> children_;
  Vector3 localPosition_ = Vector3::zero();
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_ = Vector3::one();
  mutable Matrix4x4 localToWorld_ = Matrix4x4::identity();
  // Starts true so that the identity matrix above is not taken for a computed one.
  mutable bool dirty_ = true;
  mutable uint32_t version_ = 1;
};

}  // namespace engine
