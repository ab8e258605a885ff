// Quaternion construction, read-back and interpolation.
#include "engine/math/quaternion.h"

#include <cmath>

namespace engine {

namespace {

// A unit quaternion from an orthonormal basis given as the columns of a rotation matrix.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  // Element m_rc is row r, column c; the columns are right, up, forward.
  float m00 = right.x, m01 = up.x, m02 = forward.x;
  float m10 = right.y, m11 = up.y, m12 = forward.y;
  float m20 = right.z, m21 = up.z, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Pick the largest diagonal term so the square root never sees a small, cancelled value.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

float Wrap360(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  return f >= 360.0f ? 0.0f : f;  // -1e-9 wraps to 360 - 1e-9, which rounds to 360 in float
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
         AngleAxis(zDeg, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const {
  // The rotation matrix of Ry * Rx * Rz has m12 = -sin x, m02 / m22 = tan y, m10 / m11 = tan z.
  // Worked in double: near the poles the float terms cancel badly.
  Quaternion q = Normalize(*this);
  double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  double m12 = 2.0 * (qy * qz - qw * qx);
  double m02 = 2.0 * (qx * qz + qw * qy);
  double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  double m10 = 2.0 * (qx * qy + qw * qz);
  double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  double cosX = std::sqrt(m10 * m10 + m11 * m11);
  constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;
  double ex = std::atan2(-m12, cosX);
  double ey, ez;
  if (cosX > 1e-6) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: only y - z (looking down) or y + z (looking up) is defined; put it all in y.
    double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    double m20 = 2.0 * (qx * qz - qw * qy);
    ey = std::atan2(-m20, m00);
    ez = 0.0;
  }
  return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  float len = axis.magnitude();
  if (len < 1e-6f) return identity();
  float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half) / len;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  float cosHalf = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angleDeg = 2.0f * std::acos(cosHalf) * Mathf::Rad2Deg;
  float s = std::sqrt(1.0f - cosHalf * cosHalf);
  axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 f = from.normalized();
  Vector3 t = to.normalized();
  if (f == Vector3::zero() || t == Vector3::zero()) return identity();
  // The half-way vector keeps its direction well even for nearly opposite vectors, where 1 + Dot(f, t)
  // would cancel to nothing.
  Vector3 half = f + t;
  float len = half.magnitude();
  if (len < 1e-6f) {
    // Opposite: any axis perpendicular to from works; take the one nearest up, so a horizontal turn stays
    // upright.
    Vector3 axis = Vector3::ProjectOnPlane(Vector3::up(), f);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::ProjectOnPlane(Vector3::right(), f);
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  half = half / len;
  Vector3 c = Vector3::Cross(f, half);
  return Normalize({c.x, c.y, c.z, Vector3::Dot(f, half)});
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
  r.Normalize();
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize(
      {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  a = Normalize(a);
  b = Normalize(b);
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations: the sine below vanishes, and a normalised lerp is as good.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  float sinTheta = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / sinTheta;
  float wb = std::sin(t * theta) / sinTheta;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return Normalize(to);
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Inverse(Quaternion q) {
  float sq = Dot(q, q);
  if (sq < 1e-20f) return identity();
  return {-q.x / sq, -q.y / sq, -q.z / sq, q.w / sq};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = Mathf::Min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float len = std::sqrt(Dot(q, q));
  if (len < 1e-12f) return identity();
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

}  // namespace engine
