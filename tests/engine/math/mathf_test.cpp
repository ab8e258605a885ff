// Scalar helpers: wrapping, angles, rounding and damping.
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

namespace Mathf = engine::Mathf;

TEST(Mathf, ClampLerpAndInverseLerp) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 2.0f), 2.0f);
  EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  // The clamped form limits t to 1 and so stops at the end value 4, while the unclamped form
  // carries on along the line: 2 + 2 * 1.5 = 5.
  EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  // A reversed range still works, because both differences change sign: (3.5 - 4) / (2 - 4) =
  // 0.25.
  EXPECT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);  // empty range: no division by zero
  EXPECT_EQ(Mathf::InverseLerp(0, 1, 7), 1.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
  EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);  // no overshoot
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
  // The cubic t * t * (3 - 2t) at 0.25 is 0.0625 * 2.5 = 0.15625, scaled by the range of 10.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 2), 10.0f);
}

TEST(Mathf, RepeatPingPongAndAngles) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // Negative t wraps upward, so -1 with length 3 repeats as 2. Ping-pong has a period of twice the
  // length: 3.5 folds back to 6 - 3.5 = 2.5, and -4 wraps to 2, which is still on the rising half.
  const Case cases[] = {{0, 3, 0, 0},  {1, 3, 1, 1}, {3.5f, 3, 0.5f, 2.5f},
                        {-1, 3, 2, 1}, {7, 3, 1, 1}, {-4, 3, 2, 2}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
  }
  EXPECT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
  EXPECT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
  EXPECT_EQ(Mathf::DeltaAngle(0, 180), 180.0f);
  EXPECT_EQ(Mathf::DeltaAngle(0, -180), 180.0f);  // (-180, 180]
  EXPECT_EQ(Mathf::DeltaAngle(720, -30), -30.0f);
  // The result is not wrapped into [0, 360): it is 350 + 20 * 0.5 = 360, and an exact compare
  // would reject 0.
  EXPECT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
  EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
  // A step larger than the 20 degree gap returns the target as it was passed in, 10 rather than
  // 370.
  EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
}

TEST(Mathf, SignRoundingAndApproximately) {
  EXPECT_EQ(Mathf::Sign(0), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // halves to even
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-2.6f), -3);
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::Abs(-3), 3);
  EXPECT_EQ(Mathf::Max(1.0f, 2.0f), 2.0f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_GT(Mathf::Epsilon, 0.0f);
  EXPECT_NEAR(Mathf::Deg2Rad * 180.0f, Mathf::PI, 1e-6f);
}

TEST(Mathf, SmoothDampSettlesWithoutOvershoot) {
  float value = 0, velocity = 0;
  float previous = value;
  for (int i = 0; i < 200; ++i) {
    // The velocity is passed by reference and carries the motion from one step to the next, so the
    // same variable has to be handed back on each call.
    value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
    EXPECT_LE(value, 10.0f);
    EXPECT_GE(value, previous);
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);
  // Half way after about the smooth time, and capped speed slows it down.
  float fast = 0, capped = 0, v1 = 0, v2 = 0;
  // 18 steps of 1/60 s make 0.3 s, one smooth time. At 2 units per second the capped value can
  // cover about 0.6 by then, hence the 0.7 bound below.
  for (int i = 0; i < 18; ++i) {
    fast = Mathf::SmoothDamp(fast, 10, v1, 0.3f, Mathf::Infinity, 1.0f / 60);
    capped = Mathf::SmoothDamp(capped, 10, v2, 0.3f, 2.0f, 1.0f / 60);
  }
  EXPECT_GT(fast, 5.0f);
  EXPECT_LT(fast, 9.0f);
  EXPECT_LE(v2, 2.0f + 1e-4f);
  EXPECT_LT(capped, 0.7f);
  // A zero time step leaves everything where it is.
  float still = 3, sv = 0;
  EXPECT_EQ(Mathf::SmoothDamp(still, 10, sv, 0.3f, Mathf::Infinity, 0), 3.0f);
}
