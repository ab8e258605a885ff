/*
 * Small value types for positions, directions and grid cells, with the arithmetic, length,
 * interpolation and projection helpers that the rest of the math code builds on. They are passed
 * by value and hold nothing beyond their components, so the helpers work on copies, apart from the
 * in-place operators and the velocity that SmoothDamp updates through a reference. Length-based
 * helpers start from sqrMagnitude and take a square root only when a real length is needed.
 * Near-zero lengths are caught before the division in normalized, Project and Angle. Vector2Int
 * converts to Vector2 implicitly but comes back only through a named rounding call, and its hash
 * lets it serve as an unordered key.
 */
#pragma once
// Vector2, Vector3, Vector4 (float) and Vector2Int. Left-handed, y up: +x right, +z forward.
// Operators are hidden friends so mixed-type expressions don't pick surprising conversions; == is exact.
// Vector2 <-> Vector3 <-> Vector4 convert implicitly, adding zeros or dropping components.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/math/mathf.h"

namespace engine {

// Below this length a vector has no direction: normalized() gives zero.
inline constexpr float kEpsilon = 1e-5f;

struct Vector3;

// The conversions to and from Vector3 and Vector4 are declared in those types, since neither is
// complete at this point.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  // Index 0 is x, anything else y.
  constexpr float operator[](int i) const { return i == 0 ? x : y; }
  // Returns a reference, so v[1] = 3 writes y. The index is not range-checked: v[7] also reads or
  // writes y.
  constexpr float& operator[](int i) { return i == 0 ? x : y; }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  // There is no check for s == 0, which yields infinities or NaNs under IEEE floats. Helpers here
  // that divide by a length test it first.
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
  // o is a copy, so v += v and v -= v behave as expected. The other compound operators reuse their
  // binary form in the same way.
  constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  constexpr Vector2& operator/=(float s) { return *this = *this / s; }

  // Cheaper than magnitude() as it needs no square root; compare it with a squared limit.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit length, or zero for vectors shorter than 1e-5.
  Vector2 normalized() const {
    float m = magnitude();
    // (3, 4) has length 5 and gives (0.6, 0.8). The test is strict and is false for NaN, so a NaN
    // length also gives zero.
    return m > kEpsilon ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  // t outside [0, 1] extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0). At t = 1
  // rounding can leave the result a hair off b.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // Steps along the straight line to target without passing it; a negative delta steps away from
  // it.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float sq = d.sqrMagnitude();
    // Coincident points must leave here, as the division below would be 0 / 0. The sign test is
    // needed because squaring drops the sign: with distance 3 and delta -5, 9 <= 25 would snap to
    // target. Returning target itself lets a caller detect arrival with the exact ==.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    // The unit direction times the step: from (0, 0) to (3, 4) with delta 2 gives (1.2, 1.6).
    return current + d / std::sqrt(sq) * maxDistanceDelta;
  }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Works per component, so the result may be neither input: Min((1, 5), (3, 2)) is (1, 2).
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  // v turned 90 degrees counter-clockwise (x right, y up).
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  // normal must be unit length, or the removed component is scaled wrongly; its sign does not
  // matter. (1, -1) off normal (0, 1) has dot -1 and becomes (1, 1).
  static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 normal) {
    return inDirection - 2.0f * Dot(normal, inDirection) * normal;
  }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.sqrMagnitude();
    // A vector within the limit comes back bit for bit, with no rounding. Zero vectors also leave
    // here, before the division.
    if (sq <= maxLength * maxLength) return v;
    return v / std::sqrt(sq) * maxLength;
  }
  // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
  static float Angle(Vector2 from, Vector2 to) {
    // The root of the product equals the product of the two lengths, so one square root serves and
    // the inputs need not be unit.
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of near-parallel vectors just past 1, where acos returns NaN;
    // the clamp prevents that.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Positive when to lies counter-clockwise of from.
  static float SignedAngle(Vector2 from, Vector2 to) {
    // The sign comes from the z part of the 3D cross product. From (1, 0) to (0, 1) it is 1 * 1 -
    // 0 * 0 = 1, giving +90; swapping the arguments gives -90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
  }
  // velocity carries the motion from one call to the next, so keep one variable per damped value
  // and pass it back each time. The work is done by the Vector3 version with z = 0, so x and y
  // share one speed cap.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  // Deliberately usable as an implicit conversion: Vector2::SmoothDamp relies on it to pass its
  // arguments. z keeps its default of 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}
  // Drops z silently, so a trip through Vector2 and back returns with z = 0.
  constexpr operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

  // Index 0 is x, 1 is y, anything else z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // Returns a reference for writing; as with reading, an index outside 0 and 1 lands on z.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  // Exact comparison suits values that were set, not computed. Testing normalized() against zero()
  // works because its fallback is exactly zero().
  friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) { return *this = *this / s; }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit length, or zero for vectors shorter than 1e-5.
  Vector3 normalized() const {
    float m = magnitude();
    return m > kEpsilon ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Left-handed: Cross(right, up) = forward, Cross(up, forward) = right.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    // The result is perpendicular to both inputs, with length |a| |b| sin(angle), so normalise it
    // if a unit axis is needed. Parallel inputs give zero, and swapping the arguments flips the
    // sign.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = d.sqrMagnitude();
    // The same two exits as in Vector2. A negative delta leaves only when the points coincide;
    // otherwise moving from the origin toward (0, 0, 6) with delta -2 gives (0, 0, -2).
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  // v's component along onNormal (which need not be unit); zero for a zero normal.
  static constexpr Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.sqrMagnitude();
    // sq is a squared length, so this cutoff corresponds to a length of about 3e-8, well below
    // kEpsilon.
    if (sq < 1e-15f) return zero();
    // Dividing by the squared length makes up for a normal that is not unit. For v = (3, 4, 0) and
    // onNormal = (2, 0, 0), 6 / 4 = 1.5 gives (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
  }
  // Leaves the part of v lying in the plane through the origin. A zero normal returns v unchanged,
  // because Project then gives zero.
  static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
  }
  // As in 2D, normal must already be unit length; it is not normalised here.
  static constexpr Vector3 Reflect(Vector3 inDirection, Vector3 normal) {
    return inDirection - 2.0f * Dot(normal, inDirection) * normal;
  }
  // Shortens the vector as a whole, keeping its direction. SmoothDamp uses this to apply its speed
  // cap.
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq <= maxLength * maxLength) return v;
    return v / std::sqrt(sq) * maxLength;
  }
  // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
  static float Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Positive when turning from toward to is a positive rotation about axis (forward to right about up: +90).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // Only the sign of the dot product is used, so axis need not be unit. The size is the full
    // angle between from and to, not the angle between their projections across axis.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
  }
  // The offset from target is capped at maxSpeed * smoothTime, and smoothTime is raised to at
  // least 0.0001 to keep the division finite. If a step would pass target, the result is target
  // and velocity is reset to zero. velocity must persist between calls.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

// w is an ordinary fourth component: lengths, dot products and comparisons include it, and
// converting to Vector3 drops it without dividing by it.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
  // Needed because C++ allows only one user-defined conversion in an implicit sequence, so Vector2
  // would not reach Vector4 by way of Vector3. The direct operator Vector2 below serves the other
  // direction.
  constexpr Vector4(Vector2 v) : x(v.x), y(v.y) {}
  constexpr operator Vector3() const { return {x, y, z}; }
  constexpr operator Vector2() const { return {x, y}; }

  static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  // Index 0 is x, 1 y, 2 z, anything else w.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend constexpr Vector4 operator*(float s, Vector4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
  friend constexpr bool operator==(Vector4 a, Vector4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
  constexpr Vector4& operator+=(Vector4 o) { return *this = *this + o; }
  constexpr Vector4& operator-=(Vector4 o) { return *this = *this - o; }
  constexpr Vector4& operator*=(float s) { return *this = *this * s; }
  constexpr Vector4& operator/=(float s) { return *this = *this / s; }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector4 normalized() const {
    float m = magnitude();
    // A length at or below kEpsilon gives zero, as in the smaller vectors.
    return m > kEpsilon ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
  static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  static constexpr Vector4 Min(Vector4 a, Vector4 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static constexpr Vector4 Max(Vector4 a, Vector4 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
};

// Grid coordinates. Ordered (x, then y) for std::map and hashed for std::unordered_map.
struct Vector2Int {
  int x = 0;
  int y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  // A float holds every integer only up to 2^24, so larger coordinates can round: 16777217 becomes
  // 16777216, and distinct cells may then compare equal as Vector2.
  constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

  static constexpr Vector2Int zero() { return {0, 0}; }
  static constexpr Vector2Int one() { return {1, 1}; }
  static constexpr Vector2Int up() { return {0, 1}; }
  static constexpr Vector2Int down() { return {0, -1}; }
  static constexpr Vector2Int left() { return {-1, 0}; }
  static constexpr Vector2Int right() { return {1, 0}; }

  // Index 0 is x, anything else y, as in Vector2.
  constexpr int operator[](int i) const { return i == 0 ? x : y; }
  constexpr int& operator[](int i) { return i == 0 ? x : y; }

  friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
  // s is an int, so a float factor is truncated first: (4, 6) * 0.5f gives (0, 0). Convert to
  // Vector2 before scaling by a fraction.
  friend constexpr Vector2Int operator*(Vector2Int a, int s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2Int operator*(int s, Vector2Int a) { return {a.x * s, a.y * s}; }
  // Component by component, the job Scale does for the float vectors.
  friend constexpr Vector2Int operator*(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }
  // A strict ordering that agrees with ==: (1, 9) comes before (2, 0), and (1, 2) before (1, 3).
  // Two cells where neither is less are equal, so a map treats them as one key.
  friend constexpr bool operator<(Vector2Int a, Vector2Int b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  }
  constexpr Vector2Int& operator+=(Vector2Int o) { return *this = *this + o; }
  constexpr Vector2Int& operator-=(Vector2Int o) { return *this = *this - o; }
  constexpr Vector2Int& operator*=(int s) { return *this = *this * s; }

  // Computed in int, so the sum must stay within 2147483647. Components within +-32767 always fit,
  // while x = 46341 alone overflows. magnitude() and Distance() inherit this limit, the latter on
  // the difference.
  constexpr int sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }
  static float Distance(Vector2Int a, Vector2Int b) { return (a - b).magnitude(); }
  static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  // Going from float to a cell is named instead of implicit, so the caller has to choose the
  // rounding.
  static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
  static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
};

}  // namespace engine

// Specialised outside namespace engine, as std::hash requires, so unordered containers find it
// without a hasher argument. It reads just x and y, the fields == compares, so equal cells hash
// alike.
template <>
struct std::hash<engine::Vector2Int> {
  std::size_t operator()(engine::Vector2Int v) const noexcept {
    // Both halves in one 64-bit word, then mixed (splitmix64's finaliser) so neighbouring cells spread out.
    std::uint64_t h =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.x)) << 32) | static_cast<std::uint32_t>(v.y);
    // The casts above go through uint32_t so that a negative y cannot sign-extend over x's half:
    // (-1, 2) packs to 0xFFFFFFFF00000002. This shift starts folding the high bits, which hold x,
    // into the low ones, which would otherwise depend on y alone.
    h ^= h >> 30;
    // Unsigned multiplication wraps modulo 2^64 by definition. An odd multiplier and the
    // xor-shifts are each reversible, so different cells keep different 64-bit values.
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    // Where size_t is 32 bits this keeps the low half, which after mixing depends on both
    // coordinates; distinct cells can then collide.
    return static_cast<std::size_t>(h);
  }
};
