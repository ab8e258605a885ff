// Rotations: handedness, Euler order and read-back, look and from-to rotations, interpolation.
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_expect.h"

using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::DeltaAngle;
using mathtest::Near;
using mathtest::SameRotation;

TEST(Quaternion, AxisRotationsAreLeftHanded) {
  struct Case {
    Vector3 axis;
    float degrees;
    Vector3 in, out;
  };
  const Case cases[] = {
      {Vector3::up(), 90, Vector3::forward(), Vector3::right()},  // yaw right: clockwise seen from above
      {Vector3::up(), -90, Vector3::forward(), Vector3::left()},
      {Vector3::right(), 90, Vector3::forward(), Vector3::down()},  // positive pitch looks down
      {Vector3::forward(), 90, Vector3::right(), Vector3::up()},    // positive roll turns right toward up
      {Vector3::up(), 180, Vector3::forward(), Vector3::back()},
      {Vector3::up(), 450, Vector3::forward(), Vector3::right()},
      {{0, 2, 0}, 90, Vector3::forward(), Vector3::right()},  // axis need not be unit length
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::AngleAxis(c.degrees, c.axis) * c.in, c.out)) << c.degrees;
  }
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // Pitch before yaw: forward pitches down, and yaw leaves down alone (yaw first would give right).
  EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vector3::forward(), Vector3::down()));
  // Roll before yaw: right rolls up, and yaw leaves up alone (yaw first would give back).
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 90) * Vector3::right(), Vector3::up()));
  Quaternion q = Quaternion::Euler(30, 40, 50);
  Quaternion composed = Quaternion::AngleAxis(40, Vector3::up()) *
                        Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(50, Vector3::forward());
  EXPECT_TRUE(SameRotation(q, composed));
  Vector3 v{0.3f, -0.7f, 0.2f};
  Vector3 stepwise =
      Quaternion::AngleAxis(40, Vector3::up()) *
      (Quaternion::AngleAxis(30, Vector3::right()) * (Quaternion::AngleAxis(50, Vector3::forward()) * v));
  EXPECT_TRUE(Near(q * v, stepwise));
  EXPECT_TRUE(SameRotation(Quaternion::Euler(Vector3{30, 40, 50}), q));
}

TEST(Quaternion, EulerRoundTripReadsBackInRange) {
  const Vector3 triples[] = {
      {0, 0, 0},
      {10, 20, 30},
      {-10, -20, -30},
      {45, 90, 135},
      {80, 170, -170},
      {359, 1, 359},
      {370, 725, -400},
      {-720, 360, 1080},
      {120, 30, 60},
      {200, 10, 10},
      {90, 30, 0},
      {90, 30, 40},
      {-90, 45, 20},
      {270, 10, 10},
      {89.9f, 10, 20},
      {-89.9f, 200, 5},
      {89.999f, 0, 1},
      {0, 0, 180},
      {180, 0, 0},
      {0, 180, 180},
      {1e-4f, 0, 0},
      {-1e-4f, -1e-4f, -1e-4f},
      // A hair off the poles, where z is ill-defined and y must follow whatever z reads:
      {90.0002975f, -250.990692f, -143.982239f},
      {-89.9999008f, 282.01355f, -31.9937744f},
      {270.000305f, 693.003174f, -404.009155f},
      {90.001f, -300, 77},
  };
  for (Vector3 t : triples) {
    Quaternion q = Quaternion::Euler(t);
    Vector3 e = q.eulerAngles();
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f) << t.x << " " << t.y << " " << t.z;
      EXPECT_LT(a, 360.0f) << t.x << " " << t.y << " " << t.z;
    }
    EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.005f)) << t.x << " " << t.y << " " << t.z;
  }
}

TEST(Quaternion, EulerReadsBackTheSameAnglesAwayFromThePoles) {
  // With pitch inside (-90, 90) the triple is unique, so each angle comes back as given (mod 360).
  const Vector3 triples[] = {{10, 20, 30}, {-30, -100, 250}, {45, 400, -45}, {-80, 0, 0}, {0, -1, 0}};
  for (Vector3 t : triples) {
    Vector3 e = Quaternion::Euler(t).eulerAngles();
    EXPECT_NEAR(DeltaAngle(e.x, t.x), 0.0f, 0.01f);
    EXPECT_NEAR(DeltaAngle(e.y, t.y), 0.0f, 0.01f);
    EXPECT_NEAR(DeltaAngle(e.z, t.z), 0.0f, 0.01f);
  }
  Vector3 e = Quaternion::Euler(0, -1, 0).eulerAngles();
  EXPECT_NEAR(e.y, 359.0f, 1e-3f);
}

TEST(Quaternion, EulerAtThePoleKeepsTheTurnInY) {
  Vector3 e = Quaternion::Euler(90, 30, 40).eulerAngles();
  EXPECT_NEAR(e.x, 90.0f, 0.01f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
  // Looking straight down, roll and yaw are the same turn: y - z survives.
  EXPECT_NEAR(DeltaAngle(e.y, -10.0f), 0.0f, 0.05f);
}

TEST(Quaternion, LookRotation) {
  struct Case {
    Vector3 forward, up;
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},      {{0, 0, -1}, {0, 1, 0}},
      {{1, 1, 1}, {0, 1, 0}}, {{0, -1, 0.01f}, {0, 1, 0}}, {{3, 0, -4}, {0, 1, 0}},
      {{1, 0, 0}, {0, 0, 1}}, {{-2, 1, 0.5f}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    Vector3 f = c.forward.normalized();
    EXPECT_TRUE(Near(q * Vector3::forward(), f)) << c.forward.x << " " << c.forward.y << " " << c.forward.z;
    // +y is up with its component along forward removed.
    EXPECT_TRUE(Near(q * Vector3::up(), Vector3::ProjectOnPlane(c.up, f).normalized()));
    EXPECT_NEAR(q.normalized().x, q.x, 1e-6f);
  }
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
  // Up parallel to forward: still looks the right way.
  EXPECT_TRUE(
      Near(Quaternion::LookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(), Vector3::up()));
}

TEST(Quaternion, FromToRotation) {
  const std::pair<Vector3, Vector3> cases[] = {
      {{0, 0, 1}, {1, 0, 0}},       {{1, 2, 3}, {-3, 0.5f, 2}},  {{0, 0, 1}, {0, 0, 1}},
      {{0, 0, 1}, {0, 0, -1}},      {{0, 1, 0}, {0, -1, 0}},     {{1, 1, 0}, {-1, -1, 0}},
      {{0, 0, 5}, {0, 0.001f, -1}}, {{1, 0, 0}, {-1, 2e-4f, 0}},
  };
  for (auto [from, to] : cases) {
    Quaternion q = Quaternion::FromToRotation(from, to);
    EXPECT_TRUE(Near(q * from.normalized(), to.normalized())) << from.x << from.y << from.z;
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(from, to), 0.05f);
  }
  EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()),
                           Quaternion::Euler(0, 90, 0)));
  // A half turn of a horizontal direction stays upright (about the vertical).
  EXPECT_TRUE(
      Near(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::up(), Vector3::up()));
  EXPECT_TRUE(
      SameRotation(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity()));
}

TEST(Quaternion, SlerpHalfwayAndShortestPath) {
  Quaternion a = Quaternion::Euler(0, 10, 0);
  Quaternion b = Quaternion::Euler(0, 110, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 60, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 35, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));  // t clamps
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 210, 0)));
  // 350 and 10 degrees meet at 0 (through 360), not at 180.
  Quaternion c = Quaternion::Euler(0, 350, 0);
  Quaternion d = Quaternion::Euler(0, 10, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(c, d, 0.5f), Quaternion::identity()));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(c, d, 0.5f), Quaternion::identity()));
  // The same with one end given as its negated twin.
  Quaternion negD{-d.x, -d.y, -d.z, -d.w};
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(c, negD, 0.5f), Quaternion::identity()));
  Quaternion h = Quaternion::Lerp(a, b, 0.3f);
  EXPECT_NEAR(Quaternion::Dot(h, h), 1.0f, 1e-5f);
  // Nearly equal ends take the lerp path without dividing by a vanishing sine.
  Quaternion e = Quaternion::Euler(0, 10.001f, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, e, 0.5f), Quaternion::Euler(0, 10.0005f, 0)));
}

TEST(Quaternion, InverseAngleRotateTowardsAndAngleAxis) {
  Quaternion q = Quaternion::Euler(20, -70, 35);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3}));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, 100, 0)), 70.0f, 0.01f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0)), 20.0f, 0.01f);
  EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);

  Quaternion from = Quaternion::identity();
  Quaternion to = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 500), to));  // never past the target

  float angle;
  Vector3 axis;
  Quaternion::AngleAxis(75, Vector3{1, 1, 0}).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 75.0f, 1e-3f);
  EXPECT_TRUE(Near(axis, Vector3{1, 1, 0}.normalized()));
  Quaternion::identity().ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_NEAR(axis.magnitude(), 1.0f, 1e-6f);

  EXPECT_TRUE(Quaternion::Euler(0, 30, 0) == Quaternion::Euler(0, 390, 0));  // q and -q: one rotation
  EXPECT_FALSE(Quaternion::Euler(0, 30, 0) == Quaternion::Euler(0, 31, 0));
  Quaternion z{0, 0, 0, 0};
  EXPECT_TRUE(SameRotation(Quaternion::Normalize(z), Quaternion::identity()));
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(z), Quaternion::identity()));
}
