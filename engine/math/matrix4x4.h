#pragma once
// Matrix4x4: a column-major 4x4 float matrix, laid out for direct GL upload (m[col * 4 + row]).
// Points are columns: M * v, so A * B applies B first. TRS = translation * rotation * scale.
// Projections map a left-handed view space looking down +z to OpenGL clip space (depth -1..1).
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Matrix4x4 {
  float m[16] = {};  // zero-initialised; use identity() for a neutral transform

  static constexpr Matrix4x4 zero() { return {}; }
  static constexpr Matrix4x4 identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }

  // Element at row, column (both 0..3).
  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
  constexpr const float* data() const { return m; }

  constexpr Vector4 GetColumn(int col) const {
    return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
  }
  constexpr Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
  constexpr void SetColumn(int col, Vector4 v) {
    m[col * 4] = v.x;
    m[col * 4 + 1] = v.y;
    m[col * 4 + 2] = v.z;
    m[col * 4 + 3] = v.w;
  }
  constexpr void SetRow(int row, Vector4 v) {
    m[row] = v.x;
    m[4 + row] = v.y;
    m[8 + row] = v.z;
    m[12 + row] = v.w;
  }

  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static constexpr Matrix4x4 Translate(Vector3 v) {
    Matrix4x4 r = identity();
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
  }
  static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }
  static constexpr Matrix4x4 Scale(Vector3 v) {
    Matrix4x4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    r.m[15] = 1.0f;
    return r;
  }
  // A camera's (or any object's) local-to-world placing it at eye with +z toward target and +y near up.
  static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up);
  // View space looks down +z; clip w = view z; near maps to depth -1 and far to +1.
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend constexpr Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
  }
  friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
      if (a.m[i] != b.m[i]) return false;
    }
    return true;
  }

  // The general inverse; the zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const { return *this == identity(); }

  // Full transform with the perspective divide (w of 0 leaves the point undivided).
  Vector3 MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    return r.w != 0.0f && r.w != 1.0f ? Vector3{r.x / r.w, r.y / r.w, r.z / r.w} : Vector3{r.x, r.y, r.z};
  }
  // Affine transform: rotation, scale and translation, no projective row.
  constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Direction transform: rotation and scale only.
  constexpr Vector3 MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }

  constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  // Scale as the lengths of the basis columns; x turns negative for a mirroring matrix, as TRS with a
  // negative x scale builds it.
  Vector3 lossyScale() const;
  // The rotation of the upper 3x3 with the scale divided out.
  Quaternion rotation() const;
};

}  // namespace engine
