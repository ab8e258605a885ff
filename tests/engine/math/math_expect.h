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

// Same rotation (q and -q are the same) within tolDeg degrees.
inline ::testing::AssertionResult SameRotation(engine::Quaternion a, engine::Quaternion b,
                                               float tolDeg = 0.01f) {
  float d = std::fabs(engine::Quaternion::Dot(a.normalized(), b.normalized()));
  float angle = 2.0f * std::acos(std::fmin(d, 1.0f)) * engine::Mathf::Rad2Deg;
  if (angle <= tolDeg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rotations " << angle << " degrees apart: (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
         << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

}  // namespace mathtest
