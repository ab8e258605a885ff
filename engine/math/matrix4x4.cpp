// Matrix4x4 construction, products, inverse and decomposition.
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine {

// Builds transforms and projections, multiplies and inverts them, and takes a transform apart
// again. LookAt goes through TRS, so both share one layout: scaled axes in the first three columns
// and position in the fourth. The inverse and the determinant both come from Adjugate, and
// rotation() depends on the sign convention that lossyScale() sets for mirrored matrices.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion q, Vector3 scale) {
  // The products below describe a pure rotation only for a unit quaternion. q is a by-value copy,
  // so the caller's stays as it was.
  q.Normalize();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  // Each column is a rotated axis times that axis's scale. A quarter turn about z has zz = wz =
  // 0.5, so the first column becomes (0, 1, 0) * scale.x: x turns into y.
  r.m[0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
  r.m[1] = 2.0f * (xy + wz) * scale.x;
  r.m[2] = 2.0f * (xz - wy) * scale.x;
  r.m[4] = 2.0f * (xy - wz) * scale.y;
  r.m[5] = (1.0f - 2.0f * (xx + zz)) * scale.y;
  r.m[6] = 2.0f * (yz + wx) * scale.y;
  r.m[8] = 2.0f * (xz + wy) * scale.z;
  r.m[9] = 2.0f * (yz - wx) * scale.z;
  r.m[10] = (1.0f - 2.0f * (xx + yy)) * scale.z;
  r.m[12] = position.x;
  r.m[13] = position.y;
  r.m[14] = position.z;
  r.m[15] = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
  return TRS(eye, Quaternion::LookRotation(target - eye, up), Vector3::one());
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  // Cotangent of half the vertical angle: 90 degrees gives 1, and wider angles give less,
  // shrinking the image.
  float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // These depth terms work together with w = view z. With near 1 and far 3 they are 2 and -3, so z
  // = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1. Equal planes would divide by zero.
  r(2, 2) = (zFar + zNear) / (zFar - zNear);
  r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  r(3, 2) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r;
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  // Moves the middle of the box to 0 after scaling: left 0 and right 800 give x * 2 / 800 - 1,
  // which runs from -1 to 1.
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  r(3, 3) = 1.0f;
  return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  // A separate result keeps both inputs intact while later elements still read them, so a = a * b
  // works.
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      r.m[col * 4 + row] = a.m[row] * b.m[col * 4] + a.m[4 + row] * b.m[col * 4 + 1] +
                           a.m[8 + row] * b.m[col * 4 + 2] + a.m[12 + row] * b.m[col * 4 + 3];
    }
  }
  return r;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col)
      r(row, col) = (*this)(col, row);
  }
  return r;
}

namespace {

// The adjugate (transposed cofactors) and determinant of a column-major 4x4, worked in double so nearly
// singular transforms keep their digits.
double Adjugate(const float* a, double* inv) {
  double m[16];
  for (int i = 0; i < 16; ++i)
    m[i] = a[i];
  // Entries use the same column-major order as the input and are not yet divided by the
  // determinant.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Row 0 of the adjugate times column 0 of the matrix is the determinant. For a diagonal of 2, 3,
  // 4, 1, inv[0] is 12 and the result 24, so inverse() gets 12 / 24 = 0.5.
  return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

}  // namespace

float Matrix4x4::determinant() const {
  double adj[16];
  return static_cast<float>(Adjugate(m, adj));
}

Matrix4x4 Matrix4x4::inverse() const {
  double adj[16];
  double det = Adjugate(m, adj);
  Matrix4x4 r;
  // Only an exact zero counts as singular, so a tiny determinant still gets divided. The finite
  // check stops NaN or infinite input here, leaving r all zeros.
  if (det == 0.0 || !std::isfinite(det)) return r;
  for (int i = 0; i < 16; ++i)
    r.m[i] = static_cast<float>(adj[i] / det);
  return r;
}

Vector3 Matrix4x4::lossyScale() const {
  Vector3 s{Vector3(GetColumn(0)).magnitude(), Vector3(GetColumn(1)).magnitude(),
            Vector3(GetColumn(2)).magnitude()};
  Vector3 c0 = GetColumn(0), c1 = GetColumn(1), c2 = GetColumn(2);
  // Lengths lose their sign, and a negative triple product shows only that an odd number of axes
  // is flipped, not which. The flip goes to x: a scale of (1, -2, 1) reads back as (-1, 2, 1), and
  // two flipped axes read back as positive.
  if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f) s.x = -s.x;
  return s;
}

Quaternion Matrix4x4::rotation() const {
  Vector3 s = lossyScale();
  // A collapsed axis has no direction and would divide by zero below.
  if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return Quaternion::identity();
  // The x column is left out because a mirrored one would not fit a rotation. For the (1, -2, 1)
  // case, up is -y, a half turn about z, which together with scale (-1, 2, 1) rebuilds the same
  // matrix.
  Vector3 up = Vector3(GetColumn(1)) / s.y;
  Vector3 forward = Vector3(GetColumn(2)) / s.z;
  return Quaternion::LookRotation(forward, up);
}

}  // namespace engine
