#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < int(children_.size()) ? children_[index] : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty steps are skipped, so "a//b" finds the same as "a/b", and an empty path returns this
    // transform.
    if (step.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->gameObject_->name() == step && !c->gameObject_->pendingDestroy()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject_->scene() ? gameObject_->scene()->RootIndexOf(gameObject_) : 0;
  auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    if (gameObject_->scene()) gameObject_->scene()->SetRootIndex(gameObject_, index);
    return;
  }
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // The index counts positions after the removal: moving A to 1 in A, B, C gives B, A, C.
  index = std::clamp(index, 0, int(s.size()));
  s.insert(s.begin() + index, this);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_)
    t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // The walk starts at this transform, so it counts as its own child. SetParent relies on that to
  // refuse a transform as its own parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::DetachChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // World values are read through parent_, so they must be captured before it changes.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  Scene* oldScene = gameObject_->scene();
  if (parent_)
    parent_->DetachChild(this);
  else if (oldScene)
    oldScene->RemoveRoot(gameObject_);
  parent_ = parent;
  Scene* newScene = parent ? parent->gameObject_->scene() : oldScene;
  if (parent)
    parent->children_.push_back(this);
  else if (newScene)
    newScene->AddRoot(gameObject_);
  // An object has to be owned by the same scene as its parent, so the whole subtree moves along.
  if (newScene != oldScene && oldScene && newScene) oldScene->MoveTree(gameObject_, *newScene);
  if (worldPositionStays) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(worldPos);
      localRotation_ = Quaternion::Inverse(parent->rotation()) * worldRot;
      Vector3 ps = parent->lossyScale();
      // A world scale of 6 under a parent scale of 2 is stored as 3. A parent scale of 0 gives 0
      // instead of a division by zero.
      auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
      localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  dirty_ = false;  // force the transition so versions bump for the whole subtree
  MarkDirty();
  // activeInHierarchy depends on the parent, so the new place in the tree can enable or disable
  // the whole subtree.
  gameObject_->RefreshActive();
}

void Transform::MarkDirty() {
  // A clean node never sits under a dirty one, so an already dirty node has a dirty subtree.
  if (dirty_) return;
  dirty_ = true;
  // Three changes with no read in between raise the version once, because the later two return at
  // the check above.
  ++version_;
  for (Transform* c : children_)
    c->MarkDirty();
}

uint32_t Transform::version() const {
  localToWorldMatrix();  // observing the version cleans the node, so the next change bumps it again
  return version_;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& r) {
  localRotation_ = Quaternion::Normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r) {
  localPosition_ = p;
  localRotation_ = Quaternion::Normalize(r);
  MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // Asking the parent first cleans every ancestor, which upholds the rule MarkDirty depends on.
    localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return localToWorld_;
}

Vector3 Transform::position() const {
  // A root's matrix holds its local position as it stands: no need to build the matrix for it.
  if (!parent_) return localPosition_;
  return localToWorldMatrix().GetPosition();
}

Quaternion Transform::rotation() const {
  Quaternion r = localRotation_;
  // Each ancestor multiplies from the left, giving grandparent * parent * local.
  for (const Transform* p = parent_; p; p = p->parent_)
    r = p->localRotation_ * r;
  return r;
}

// Multiplies axis by axis and ignores rotation, so under a rotated, unevenly scaled parent the
// result is only an approximation.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_)
    s = Vector3::Scale(p->localScale_, s);
  return s;
}

void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& r) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  if (parent_)
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(p),
                                Quaternion::Inverse(parent_->rotation()) * r);
  else
    SetLocalPositionAndRotation(p, r);
}

void Transform::Translate(const Vector3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
  Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes; in the other branch, multiplying
  // the world rotation on the left turns about the world axes.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  Vector3 dir = worldPosition - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace engine
