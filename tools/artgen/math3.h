#pragma once
// Small vector and affine-transform helpers for the art generator: plain floats, no engine dependency,
// left-handed with y up (+x right, +z forward). The cross product is the usual formula, so for a
// triangle (a, b, c) that is clockwise seen from the front, cross(b - a, c - a) points out of the face.
#include <algorithm>
#include <cmath>

namespace artgen {

constexpr float kPi = 3.14159265358979f;

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
};

inline Vec3 Mul(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
  return std::sqrt(Dot(a, a));
}
inline Vec3 Normalize(Vec3 a, Vec3 fallback = {0, 1, 0}) {
  float l = Length(a);
  return l > 1e-8f ? a / l : fallback;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline float SmoothStep(float e0, float e1, float v) {
  float t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Row-major 3 x 3 matrix plus translation: p' = m * p + t.
struct Affine {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 t;

  Vec3 Point(Vec3 p) const { return Dir(p) + t; }
  Vec3 Dir(Vec3 d) const {
    return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
            m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
  }
  float Determinant() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  }
  // Normals transform with the inverse transpose; the cofactor matrix is that up to a positive factor
  // (for det > 0), and the result is normalised anyway.
  Vec3 Normal(Vec3 n) const {
    float c[3][3];
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) {
        int r1 = (r + 1) % 3, r2 = (r + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        c[r][k] = m[r1][k1] * m[r2][k2] - m[r1][k2] * m[r2][k1];
      }
    }
    Vec3 out{c[0][0] * n.x + c[0][1] * n.y + c[0][2] * n.z, c[1][0] * n.x + c[1][1] * n.y + c[1][2] * n.z,
             c[2][0] * n.x + c[2][1] * n.y + c[2][2] * n.z};
    if (Determinant() < 0) out = -out;
    return Normalize(out, n);
  }
  Affine operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
      }
    }
    r.t = Point(o.t);
    return r;
  }

  static Affine Translate(Vec3 v) {
    Affine a;
    a.t = v;
    return a;
  }
  static Affine Scale(Vec3 s) {
    Affine a;
    a.m[0][0] = s.x;
    a.m[1][1] = s.y;
    a.m[2][2] = s.z;
    return a;
  }
  // Positive angles follow the engine: about +y, +z turns toward +x (clockwise seen from above).
  static Affine RotateY(float rad) {
    Affine a;
    float c = std::cos(rad), s = std::sin(rad);
    a.m[0][0] = c;
    a.m[0][2] = s;
    a.m[2][0] = -s;
    a.m[2][2] = c;
    return a;
  }
  // About +x, +y turns toward +z.
  static Affine RotateX(float rad) {
    Affine a;
    float c = std::cos(rad), s = std::sin(rad);
    a.m[1][1] = c;
    a.m[1][2] = -s;
    a.m[2][1] = s;
    a.m[2][2] = c;
    return a;
  }
  // About +z, +x turns toward +y.
  static Affine RotateZ(float rad) {
    Affine a;
    float c = std::cos(rad), s = std::sin(rad);
    a.m[0][0] = c;
    a.m[0][1] = -s;
    a.m[1][0] = s;
    a.m[1][1] = c;
    return a;
  }
  // Maps +y onto dir (unit), for spikes and branches that grow along a direction.
  static Affine AlignY(Vec3 dir) {
    Vec3 y = Normalize(dir);
    Vec3 helper = std::fabs(y.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 x = Normalize(Cross(helper, y));
    Vec3 z = Cross(x, y);
    Affine a;
    a.m[0][0] = x.x;
    a.m[1][0] = x.y;
    a.m[2][0] = x.z;
    a.m[0][1] = y.x;
    a.m[1][1] = y.y;
    a.m[2][1] = y.z;
    a.m[0][2] = z.x;
    a.m[1][2] = z.y;
    a.m[2][2] = z.z;
    return a;
  }
};

}  // namespace artgen
