#pragma once
// Quaternion rotations. Left-handed, y up: a positive angle about +y turns +z toward +x, about +x turns +z
// toward -y (looks down), about +z turns +x toward +y. Euler angles (degrees) apply z, then x, then y:
// Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
#include "engine/math/vector.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // The Euler angles of this rotation, each in [0, 360). x is read in [0, 90] or [270, 360); when x is +-90
  // (looking straight down or up) z reads 0 and y carries the whole turn.
  Vector3 eulerAngles() const;

  // A rotation of angle degrees about axis (normalised here; a zero axis gives identity).
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  // angleDeg in [0, 360]; axis is unit length (right for a rotation of 0).
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;
  // The smallest rotation turning from's direction into to's. Opposite vectors turn 180 degrees about an axis
  // perpendicular to from (up when from is horizontal); a zero vector gives identity.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // The rotation whose +z is forward and whose +y is as close to up as possible. A zero forward gives
  // identity; an up parallel to forward falls back to the smallest turn from +z to forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());

  // Interpolations take the shortest path and return unit quaternions. Lerp and Slerp clamp t to [0, 1].
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // from turned toward to by at most maxDegreesDelta (a negative delta turns away).
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

  // The inverse rotation (conjugate over squared length); identity for a zero quaternion.
  static Quaternion Inverse(Quaternion q);
  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // The angle in degrees between two rotations, in [0, 180].
  static float Angle(Quaternion a, Quaternion b);
  // Unit length; identity when the quaternion is (nearly) zero.
  static Quaternion Normalize(Quaternion q);
  void Normalize() { *this = Normalize(*this); }
  Quaternion normalized() const { return Normalize(*this); }

  // a * b rotates by b first, then by a.
  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates v (q is taken as unit length).
  friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part.
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
  }
  constexpr Quaternion& operator*=(Quaternion o) { return *this = *this * o; }
  // Equal as rotations: q and -q compare equal, and so do rotations a few hundredths of a degree apart.
  friend constexpr bool operator==(Quaternion a, Quaternion b) {
    return Mathf::Abs(Dot(a, b)) > 1.0f - 1e-6f;
  }
};

}  // namespace engine
