// Vector damping: the scalar spring of Mathf::SmoothDamp applied to the whole vector, so the speed cap
// limits the vector's length rather than each axis.
#include "engine/math/vector.h"

namespace engine {

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 originalTarget = target;
  Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  target = current - change;
  Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  Vector3 output = target + (change + temp) * exp;
  // Never overshoot the original target.
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    velocity = zero();
  }
  return output;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  Vector3 v = velocity;
  Vector3 out = Vector3::SmoothDamp(current, target, v, smoothTime, maxSpeed, deltaTime);
  velocity = v;
  return out;
}

}  // namespace engine
