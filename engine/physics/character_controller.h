#pragma once
// CharacterController: an upright capsule moved by sweep-and-slide against solid colliders.
//
// Move(motion) lifts the capsule by stepOffset (when it stood on the ground and moves sideways), slides
// sideways along what it meets, then settles back down, so ledges up to stepOffset are climbed. Surfaces
// steeper than slopeLimit act as walls. The capsule keeps skinWidth of air between itself and what it
// touches. Every leg is a swept test, so no speed tunnels through a floor, however thin.
//
// The controller is a solid collider itself: ray casts and overlaps find it, and it enters triggers, also
// those it passes through within one move.
#include "engine/physics/collider.h"

namespace engine {

enum CollisionFlags : int { CollisionNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

class CharacterController : public Collider {
  SF_COMPONENT(CharacterController)
 public:
  float height = 2.0f;  // end to end, at least 2 x radius
  float radius = 0.5f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees
  float skinWidth = 0.08f;

  // Moves by `motion` (world units) and returns what the capsule touched on the way. A disabled
  // controller, or one on an inactive object, does not move and reports nothing.
  int Move(const Vector3& motion);

  // The last move touched the ground.
  bool isGrounded() const { return (flags_ & CollidedBelow) != 0; }
  int collisionFlags() const { return flags_; }
  // The last move's displacement over that frame's delta time (zero when time stood still).
  Vector3 velocity() const { return velocity_; }

  void Serialize(FieldVisitor& v) override;
  ColliderShape DescribeShape(const Vector3& lossyScale) const override;

 private:
  int flags_ = CollisionNone;
  Vector3 velocity_ = Vector3::zero();
};

}  // namespace engine
