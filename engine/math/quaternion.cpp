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
  // The matrix of Ry * Rx * Rz has m12 = -sin x and m10 / m11 = tan z. Once z is chosen, y comes from
  // R * Rz(-z) = Ry * Rx, whose terms stay large near the poles, so the three angles always rebuild this
  // rotation even where z itself is ill-defined. Worked in double: the float terms cancel badly there.
  Quaternion q = Normalize(*this);
  double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  double m01 = 2.0 * (qx * qy - qw * qz);
  double m10 = 2.0 * (qx * qy + qw * qz);
  double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  double m12 = 2.0 * (qy * qz - qw * qx);
  double m20 = 2.0 * (qx * qz - qw * qy);
  double m21 = 2.0 * (qy * qz + qw * qx);
  double cosX = std::sqrt(m10 * m10 + m11 * m11);
  double ex = std::atan2(-m12, cosX);
  // Looking straight down or up only y - z (or y + z) is defined: z reads 0 and y takes the whole turn.
  double ez = cosX > 1e-5 ? std::atan2(m10, m11) : 0.0;
  double cz = std::cos(ez), sz = std::sin(ez);
  double ey = std::atan2(-(cz * m20 - sz * m21), cz * m00 - sz * m01);
  constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;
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
  // Worked in double: for nearly opposite vectors the float sum f + t loses the small offset that decides
  // the turn.
  auto length = [](Vector3 v) {
    return std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                     static_cast<double>(v.z) * v.z);
  };
  double lenFrom = length(from), lenTo = length(to);
  if (lenFrom < 1e-5 || lenTo < 1e-5) return identity();
  double f[3] = {from.x / lenFrom, from.y / lenFrom, from.z / lenFrom};
  double t[3] = {to.x / lenTo, to.y / lenTo, to.z / lenTo};
  // The unit half-way vector h gives q = (f x h, f . h); it keeps its direction even where 1 + f . t
  // would cancel to nothing.
  double h[3] = {f[0] + t[0], f[1] + t[1], f[2] + t[2]};
  double lenHalf = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
  if (lenHalf < 1e-7) {
    // Opposite: any axis perpendicular to from works; take the one nearest up, so a horizontal turn stays
    // upright.
    Vector3 unitFrom = from / static_cast<float>(lenFrom);
    Vector3 axis = Vector3::ProjectOnPlane(Vector3::up(), unitFrom);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::ProjectOnPlane(Vector3::right(), unitFrom);
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  for (double& c : h)
    c /= lenHalf;
  return Normalize({static_cast<float>(f[1] * h[2] - f[2] * h[1]),
                    static_cast<float>(f[2] * h[0] - f[0] * h[2]),
                    static_cast<float>(f[0] * h[1] - f[1] * h[0]),
                    static_cast<float>(f[0] * h[0] + f[1] * h[1] + f[2] * h[2])});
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
