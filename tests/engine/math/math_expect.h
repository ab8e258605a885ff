#pragma once
// Tolerance checks shared by the math tests: vectors and rotations compared within a small error.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace mathtest {

inline ::testing::AssertionResult Near(engine::Vector3 a, engine::Vector3 b, float tol = 1e-4f) {
  if ((a - b).magnitude() <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// Same rotation (q and -q are the same) within tolDeg degrees. Measured from the chord between the unit
// quaternions, which keeps its digits for tiny angles where acos of a dot product would not.
inline ::testing::AssertionResult SameRotation(engine::Quaternion a, engine::Quaternion b,
                                               float tolDeg = 0.01f) {
  engine::Quaternion na = a.normalized(), nb = b.normalized();
  const double pa[4] = {na.x, na.y, na.z, na.w}, pb[4] = {nb.x, nb.y, nb.z, nb.w};
  double minus = 0.0, plus = 0.0;
  for (int i = 0; i < 4; ++i) {
    minus += (pa[i] - pb[i]) * (pa[i] - pb[i]);
    plus += (pa[i] + pb[i]) * (pa[i] + pb[i]);
  }
  // |a - b| = 2 sin(angle / 4) for unit quaternions.
  double angle =
      4.0 * std::asin(std::fmin(1.0, std::sqrt(std::fmin(minus, plus)) / 2.0)) * 180.0 / 3.14159265358979;
  if (angle <= tolDeg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rotations " << angle << " degrees apart: (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
         << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

}  // namespace mathtest
