// Vector types: handedness of Cross and SignedAngle, helpers with their zero-length edges, Vector2Int keys.
#include "engine/math/vector.h"

#include <gtest/gtest.h>

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "tests/engine/math/math_expect.h"

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using engine::Vector4;
using mathtest::Near;

TEST(Vector3, OperatorsAndConstants) {
  constexpr Vector3 a{1, 2, 3};
  // Checked at compile time, so the addition, one() and the comparison must all stay constexpr or
  // this file stops building.
  static_assert(a + Vector3::one() == Vector3{2, 3, 4});
  EXPECT_TRUE(2.0f * a == a * 2.0f);
  EXPECT_TRUE(a / 2.0f == (Vector3{0.5f, 1, 1.5f}));
  EXPECT_TRUE(-a == (Vector3{-1, -2, -3}));
  Vector3 b = a;
  // The steps run (1, 2, 3), (1, 3, 3), (0, 3, 3), (0, 6, 6) and end at (0, 1.5, 1.5), values a
  // float holds exactly, which is why a plain == is enough.
  b += Vector3::up();
  b -= Vector3::right();
  b *= 2;
  b /= 4;
  EXPECT_TRUE(b == (Vector3{0, 1.5f, 1.5f}));
  EXPECT_TRUE(b != a);
  b[2] = 9;
  EXPECT_EQ(b[2], 9.0f);
  EXPECT_EQ(a[1], 2.0f);
  EXPECT_TRUE(Vector3::left() == -Vector3::right() && Vector3::back() == -Vector3::forward());
  EXPECT_TRUE(Vector3::down() == -Vector3::up());
}

TEST(Vector3, LeftHandedCrossAndSignedAngle) {
  // Swapping the operands flips the sign of a cross product, so these two lines fix the handedness
  // that code building axes from two others depends on.
  EXPECT_TRUE(Vector3::Cross(Vector3::right(), Vector3::up()) == Vector3::forward());
  EXPECT_TRUE(Vector3::Cross(Vector3::up(), Vector3::forward()) == Vector3::right());
  // The third argument is the axis that decides the sign: turning from forward to right counts as
  // positive about up, and would be negative about down.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
  // A zero vector has no direction, so the angle is defined as 0 instead of the NaN that dividing
  // by its length would give.
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-1, 1e-8f, 0}), 180.0f, 1e-3f);  // acos argument stays in range
}

TEST(Vector3, LengthsAndHelpers) {
  Vector3 v{3, 0, 4};
  EXPECT_EQ(v.magnitude(), 5.0f);
  EXPECT_EQ(v.sqrMagnitude(), 25.0f);
  EXPECT_TRUE(Near(v.normalized(), {0.6f, 0, 0.8f}, 1e-6f));
  // Vectors this short count as having no direction and become exactly zero, so a caller can't
  // rely on normalized() giving unit length.
  EXPECT_TRUE(Vector3(1e-6f, 0, 0).normalized() == Vector3::zero());
  Vector3 w = v;
  w.Normalize();
  EXPECT_NEAR(w.magnitude(), 1.0f, 1e-6f);
  EXPECT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
  EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
  EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2) == (Vector3{10, 0, 0}));
  EXPECT_TRUE(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 2) == (Vector3{20, 0, 0}));
  // The distance is 5, so a step of 1 covers a fifth of the way: (3, 0, 4) / 5.
  EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, v, 1) == (Vector3{0.6f, 0, 0.8f}));
  EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, v, 10) == v);
  // Start and target coincide here, so scaling the offset by step over distance would divide zero
  // by zero.
  EXPECT_TRUE(Vector3::MoveTowards(v, v, 1) == v);
  EXPECT_TRUE(Vector3::Scale({1, 2, 3}, {2, 3, 4}) == (Vector3{2, 6, 12}));
  // The vector projected onto need not have unit length: the dot product 15 over the squared
  // length 25 gives 0.6, and 0.6 * 5 = 3.
  EXPECT_TRUE(Vector3::Project({2, 3, 4}, {0, 5, 0}) == (Vector3{0, 3, 0}));
  EXPECT_TRUE(Vector3::Project({2, 3, 4}, Vector3::zero()) == Vector3::zero());
  EXPECT_TRUE(Vector3::ProjectOnPlane({2, 3, 4}, Vector3::up()) == (Vector3{2, 0, 4}));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(v, 2.5f), {1.5f, 0, 2}, 1e-6f));
  EXPECT_TRUE(Vector3::ClampMagnitude(v, 6) == v);
  EXPECT_TRUE(Vector3::Min({1, 5, 3}, {2, 4, 3}) == (Vector3{1, 4, 3}));
  EXPECT_TRUE(Vector3::Max({1, 5, 3}, {2, 4, 3}) == (Vector3{2, 5, 3}));
  // With a unit normal the reflection is v - 2 * dot(v, n) * n; the dot product is -1, so 2 is
  // added to y.
  EXPECT_TRUE(Vector3::Reflect({1, -1, 0}, Vector3::up()) == (Vector3{1, 1, 0}));
}

TEST(Vector3, SmoothDampApproachesTheTargetAlongTheLine) {
  // Both start from their default values, and the test depends on those being the origin and a
  // standstill: any sideways starting speed would pull the path off the line checked below.
  Vector3 pos, vel;
  Vector3 target{3, 0, 4};
  for (int i = 0; i < 300; ++i) {
    pos = Vector3::SmoothDamp(pos, target, vel, 0.2f, engine::Mathf::Infinity, 1.0f / 60);
    EXPECT_LE(pos.magnitude(), 5.0f + 1e-4f);
    // The ratio x : z = 3 : 4 is checked by cross-multiplying, which avoids a division while z is
    // still close to zero.
    EXPECT_NEAR(pos.x * 4, pos.z * 3, 1e-3f);  // on the straight line to the target
  }
  EXPECT_TRUE(Near(pos, target, 1e-3f));
  // The speed cap limits the length of the velocity, not each axis.
  Vector3 p2, v2;
  for (int i = 0; i < 10; ++i)
    p2 = Vector3::SmoothDamp(p2, {100, 0, 100}, v2, 0.5f, 1.0f, 1.0f / 60);
  // The target is diagonal, so a cap applied to each axis would let the speed reach about 1.414
  // and fail here.
  EXPECT_LE(v2.magnitude(), 1.0f + 1e-4f);
}

TEST(Vector2, HelpersAndConversions) {
  EXPECT_TRUE(Vector2::Perpendicular({1, 0}) == (Vector2{0, 1}));
  // In the plane a positive angle turns from +x toward +y, with no axis argument to choose the
  // side.
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90.0f, 1e-4f);
  EXPECT_EQ(Vector2(3, 4).magnitude(), 5.0f);
  EXPECT_TRUE(Vector2(0, 0).normalized() == Vector2::zero());
  EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {3, 4}, 5) == (Vector2{3, 4}));
  EXPECT_TRUE(Vector2::Reflect({1, -1}, {0, 1}) == (Vector2{1, 1}));
  EXPECT_TRUE(Vector2::Lerp({0, 0}, {2, 4}, 0.5f) == (Vector2{1, 2}));

  // The conversions between vector sizes are implicit: widening fills z with 0 and narrowing drops
  // it without a warning, so passing the wrong vector type still compiles.
  Vector3 lifted = Vector2{1, 2};
  EXPECT_TRUE(lifted == (Vector3{1, 2, 0}));
  Vector2 dropped = Vector3{1, 2, 3};
  EXPECT_TRUE(dropped == (Vector2{1, 2}));

  Vector2 pos, vel;
  // 200 steps of 0.02 s come to 4 s, or 40 smooth times, which leaves ample time to settle within
  // the tolerance.
  for (int i = 0; i < 200; ++i)
    pos = Vector2::SmoothDamp(pos, {1, -1}, vel, 0.1f, engine::Mathf::Infinity, 0.02f);
  EXPECT_NEAR(pos.x, 1.0f, 1e-3f);
  EXPECT_NEAR(pos.y, -1.0f, 1e-3f);
}

TEST(Vector4, OpsAndConversions) {
  Vector4 a{1, 2, 3, 4};
  EXPECT_EQ(Vector4::Dot(a, a), 30.0f);
  EXPECT_TRUE(Vector4::Lerp(a, Vector4::zero(), 0.5f) == (Vector4{0.5f, 1, 1.5f, 2}));
  EXPECT_TRUE(a * 2.0f - a == a);
  EXPECT_EQ(a[3], 4.0f);
  Vector3 v3 = a;
  EXPECT_TRUE(v3 == (Vector3{1, 2, 3}));
  Vector4 fromV3 = Vector3{1, 2, 3};
  // The implicit conversion sets w to 0, which a matrix treats as a direction. A point needs the
  // constructor that takes w, as on the next line, to pick up a translation.
  EXPECT_TRUE(fromV3 == (Vector4{1, 2, 3, 0}));
  EXPECT_TRUE(Vector4(Vector3{1, 2, 3}, 1) == (Vector4{1, 2, 3, 1}));
}

TEST(Vector2Int, ArithmeticAndContainerKeys) {
  Vector2Int a{2, -3};
  EXPECT_TRUE(a + Vector2Int::one() == (Vector2Int{3, -2}));
  EXPECT_TRUE(a - a == Vector2Int::zero());
  EXPECT_TRUE(a * 2 == (Vector2Int{4, -6}));
  Vector2 f = a;
  EXPECT_TRUE(f == (Vector2{2, -3}));
  // Negative values round down rather than toward zero: a cast would turn -0.5 into 0 and merge
  // the cells on either side of the axis.
  EXPECT_TRUE(Vector2Int::FloorToInt({-0.5f, 1.5f}) == (Vector2Int{-1, 1}));

  // The map needs a strict ordering of the keys. Here (0, -5) < (0, 5) < (1, 0), so the larger y
  // of the second key doesn't outweigh its smaller x.
  std::map<Vector2Int, int> ordered{{{1, 0}, 1}, {{0, 5}, 2}, {{0, -5}, 3}};
  EXPECT_EQ(ordered.begin()->second, 3);  // x first, then y
  EXPECT_EQ(ordered.rbegin()->second, 1);

  // Every cell of a grid hashes as its own key.
  std::unordered_map<Vector2Int, int> cells;
  std::unordered_set<std::size_t> hashes;
  // Both loops run from -20 to 19, giving 40 * 40 = 1600 cells, with negative coordinates included
  // so that a hash mixing up signs would show.
  for (int x = -20; x < 20; ++x) {
    for (int y = -20; y < 20; ++y) {
      cells[{x, y}] = x * 100 + y;
      hashes.insert(std::hash<Vector2Int>{}({x, y}));
    }
  }
  EXPECT_EQ(cells.size(), 1600u);
  // This is stricter than the map's size, since a map sorts out colliding keys by equality and
  // would still hold 1600 entries.
  EXPECT_EQ(hashes.size(), 1600u);
  // The stored value is -7 * 100 + 13 = -687. A missing key would be inserted with 0 by this
  // lookup, so the compare also shows that the key was found.
  EXPECT_EQ((cells[{-7, 13}]), -687);
}
