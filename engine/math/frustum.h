#pragma once
// Frustum: the six planes of a view-projection matrix (OpenGL clip space), facing inward, for quick
// box-in-view tests (culling renderers, grass cells, anything with an axis-aligned box).
#include <cmath>

#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"

namespace engine {

struct Frustum {
  Vector4 planes[6];  // (normal xyz, offset w): a point p is inside when dot(n, p) + w >= 0 for all

  static Frustum FromViewProjection(const Matrix4x4& m) {
    auto row = [&](int r) { return Vector4{m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]}; };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    return {{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2}};
  }

  // False only when the box (centre and half extents) lies wholly outside one plane; a box near a corner
  // of the frustum may pass.
  bool Intersects(const Vector3& center, const Vector3& extents) const {
    for (const Vector4& p : planes) {
      const float distance = p.x * center.x + p.y * center.y + p.z * center.z + p.w;
      const float reach = std::fabs(p.x) * extents.x + std::fabs(p.y) * extents.y + std::fabs(p.z) * extents.z;
      if (distance + reach < 0) return false;
    }
    return true;
  }
};

}  // namespace engine
