// Matrices: layout, TRS and its decomposition, inverse, projections.
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_expect.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

// Compares element by element with an absolute tolerance, and prints the row and column of an
// entry that is off. Callers pick the tolerance to suit the size of the numbers that cancel in
// their product.
void ExpectIdentity(const Matrix4x4& m, float tol) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(m(r, c), r == c ? 1.0f : 0.0f, tol) << r << "," << c;
  }
}

}  // namespace

TEST(Matrix4x4, ColumnMajorLayout) {
  Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
  // GL reads the translation from floats 12..14.
  EXPECT_EQ(t.m[12], 1.0f);
  EXPECT_EQ(t.m[13], 2.0f);
  EXPECT_EQ(t.m[14], 3.0f);
  EXPECT_EQ(t(0, 3), 1.0f);
  EXPECT_TRUE(t.GetColumn(3) == (Vector4{1, 2, 3, 1}));
  // A row gathers every fourth float, here m[0], m[4], m[8] and m[12], so the x translation shows
  // up as its last component.
  EXPECT_TRUE(t.GetRow(0) == (Vector4{1, 0, 0, 1}));
  Matrix4x4 m = Matrix4x4::identity();
  m.SetColumn(1, {5, 6, 7, 8});
  // The order matters: the row is written after the column and overwrites their shared element (3,
  // 1), turning 8 into 0, while (2, 1) keeps its 7.
  m.SetRow(3, {0, 0, 0, 9});
  EXPECT_EQ(m(2, 1), 7.0f);
  EXPECT_EQ(m(3, 1), 0.0f);
  EXPECT_EQ(m(3, 3), 9.0f);
  EXPECT_EQ(m.transpose()(1, 2), 7.0f);
  EXPECT_TRUE(Matrix4x4::identity().isIdentity());
  EXPECT_TRUE(Matrix4x4::zero() == Matrix4x4{});
}

TEST(Matrix4x4, TrsAppliesScaleThenRotationThenTranslation) {
  Quaternion r = Quaternion::Euler(0, 90, 0);
  Matrix4x4 trs = Matrix4x4::TRS({10, 0, 0}, r, {2, 3, 4});
  EXPECT_TRUE(Near(trs.MultiplyPoint3x4({0, 0, 1}), {14, 0, 0}));  // scaled to 4, turned to +x, moved
  // Directions ignore the translation: the same input that lands at x = 14 as a point stays at 4
  // as a vector.
  EXPECT_TRUE(Near(trs.MultiplyVector({0, 0, 1}), {4, 0, 0}));
  EXPECT_TRUE(Near(trs.MultiplyPoint({0, 1, 0}), {10, 3, 0}));
  // Vectors are multiplied on the right, so the rightmost factor acts first. Swapping the scale
  // and rotation would stretch along the turned axes and no longer match TRS.
  Matrix4x4 product = Matrix4x4::Translate({10, 0, 0}) * Matrix4x4::Rotate(r) * Matrix4x4::Scale({2, 3, 4});
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(product.m[i], trs.m[i], 1e-5f) << i;
  // Here w = 1 is what lets the translation column take part; with w = 0 the result would be the
  // bare direction (4, 0, 0). Near then takes the vector through its conversion to Vector3, which
  // drops w, so w is checked separately.
  Vector4 v = trs * Vector4{0, 0, 1, 1};
  EXPECT_TRUE(Near(v, {14, 0, 0}));
  EXPECT_EQ(v.w, 1.0f);
}

TEST(Matrix4x4, InverseOfNonUniformTrsGivesIdentity) {
  struct Case {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
  };
  // Beyond the plain case these mix uneven scales, a pitch of exactly 90 degrees, angles past a
  // full turn, a mirrored axis and a large offset, so an inverse that merely transposed the upper
  // 3x3 block would fail.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{1, -2, 3}, {30, 45, 60}, {2, 0.5f, 3}},
      {{-100, 50, 7}, {-80, 200, 10}, {0.01f, 5, 1}},
      {{3, 3, 3}, {90, 0, 0}, {-1, 2, 2}},
      {{0, 1e3f, 0}, {10, 370, -20}, {7, 7, 0.2f}},
  };
  for (const Case& c : cases) {
    Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    Matrix4x4 inv = m.inverse();
    // Both orders are checked, since a mistake in the inverse's translation or scale order can
    // show up more clearly on one side than on the other.
    ExpectIdentity(inv * m, 1e-4f);
    ExpectIdentity(m * inv, 1e-3f);
  }
  // A perspective matrix has a general (non-affine) inverse too.
  Matrix4x4 p = Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000);
  ExpectIdentity(p.inverse() * p, 1e-4f);
  // Singular matrices give the zero matrix rather than infinities.
  EXPECT_TRUE(Matrix4x4::Scale({1, 0, 1}).inverse() == Matrix4x4::zero());
  EXPECT_EQ(Matrix4x4::Scale({2, 3, 4}).determinant(), 24.0f);
}

TEST(Matrix4x4, DecomposesPositionRotationAndScale) {
  struct Case {
    Vector3 euler;
    Vector3 scale;
  };
  const Case cases[] = {{{0, 0, 0}, {1, 1, 1}},
                        {{30, 45, 60}, {2, 0.5f, 3}},
                        {{-70, 190, 5}, {1, 1, 9}},
                        {{10, 20, 30}, {-2, 1, 1}}};
  for (const Case& c : cases) {
    Quaternion q = Quaternion::Euler(c.euler);
    Matrix4x4 m = Matrix4x4::TRS({4, 5, 6}, q, c.scale);
    EXPECT_TRUE(Near(m.GetPosition(), {4, 5, 6}));
    // The mirrored case pins a convention. Column lengths alone would give (2, 1, 1), and the flip
    // could be blamed on another axis with a different rotation to match; it has to be read back
    // on x for the rotation below to agree with q.
    EXPECT_TRUE(Near(m.lossyScale(), c.scale));
    EXPECT_TRUE(SameRotation(m.rotation(), q));
  }
}

TEST(Matrix4x4, LookAtPlacesACamera) {
  Matrix4x4 cam = Matrix4x4::LookAt({0, 10, -10}, {0, 0, 0}, Vector3::up());
  EXPECT_TRUE(Near(cam.GetPosition(), {0, 10, -10}));
  // From (0, 10, -10) to the origin the offset is (0, -10, 10), which normalizes to about (0,
  // -0.707, 0.707). Local +z is the viewing direction.
  EXPECT_TRUE(Near(cam.MultiplyVector(Vector3::forward()), Vector3{0, -1, 1}.normalized()));
  EXPECT_TRUE(Near(cam.MultiplyVector(Vector3::right()), Vector3::right()));  // no roll
  EXPECT_GT(cam.MultiplyVector(Vector3::up()).y, 0.0f);
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToGlDepth) {
  Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 1, 101);
  // The camera looks along +z, so points on the near and far planes have positive z. Depth reaches
  // the -1 to 1 range only after the divide by w.
  Vector4 atNear = p * Vector4{0, 0, 1, 1};
  Vector4 atFar = p * Vector4{0, 0, 101, 1};
  EXPECT_NEAR(atNear.z / atNear.w, -1.0f, 1e-5f);
  EXPECT_NEAR(atFar.z / atFar.w, 1.0f, 1e-5f);
  EXPECT_EQ(atFar.w, 101.0f);  // w is the view depth
  // With a 90 degree vertical field the top edge at depth d is at y = d; the aspect widens x.
  EXPECT_TRUE(Near(p.MultiplyPoint({0, 5, 5}), {0, 1, p.MultiplyPoint({0, 0, 5}).z}));
  // At depth 5 the half height is 5, and the aspect of 2 makes the half width 10, so x = 10 lies
  // exactly on the right edge.
  EXPECT_NEAR(p.MultiplyPoint({10, 0, 5}).x, 1.0f, 1e-5f);
  // +x stays to the right and +y up: no mirroring.
  EXPECT_GT(p.MultiplyPoint({1, 1, 5}).x, 0.0f);
  EXPECT_GT(p.MultiplyPoint({1, 1, 5}).y, 0.0f);
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheClipCube) {
  Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10.5f);
  EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, 0.5f}), {-1, -1, -1}));
  EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, 10.5f}), {1, 1, 1}));
  // Orthographic depth is linear, so the middle of the range, (0.5 + 10.5) / 2 = 5.5, maps to 0.
  // The perspective mapping does not have this property.
  EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, 5.5f}), {0, 0, 0}));
}
