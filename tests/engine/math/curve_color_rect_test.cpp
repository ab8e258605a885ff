// Animation curves, colours and rectangles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"

using engine::AnimationCurve;
using engine::Color;
using engine::Keyframe;
using engine::Rect;
using engine::Vector2;

// Checks the small math types by working out values by hand and comparing. Each test builds its
// own objects and shares no state with the others. Results are compared exactly where float
// arithmetic gives the exact number, and with a tolerance where rounding comes in. Besides
// ordinary values the tests cover the borders: times outside a curve, malformed colour text, and
// rectangles that merely touch.
TEST(AnimationCurve, LinearIsExactAndEndsAreClamped) {
  AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 2);
  EXPECT_EQ(line.length(), 2);
  EXPECT_EQ(line.Evaluate(0.25f), 0.5f);
  EXPECT_EQ(line.Evaluate(0.5f), 1.0f);
  EXPECT_EQ(line.Evaluate(-3), 0.0f);
  EXPECT_EQ(line.Evaluate(8), 2.0f);
  AnimationCurve odd = AnimationCurve::Linear(0.3f, -1.7f, 2.9f, 5.3f);
  for (float t = 0.3f; t <= 2.9f; t += 0.13f) {
    // The slope is (5.3 + 1.7) / (2.9 - 0.3) = 7.0 / 2.6, worked out in double so that the
    // reference is finer than the float result.
    EXPECT_NEAR(odd.Evaluate(t), -1.7 + (t - 0.3) * (7.0 / 2.6), 1e-6) << t;
  }
  // Two keys at the same time cannot both stay: the first one wins, and the curve is constant at
  // 4.
  EXPECT_EQ(AnimationCurve::Linear(1, 4, 1, 9).length(), 1);
  EXPECT_EQ(AnimationCurve::Linear(1, 4, 1, 9).Evaluate(5), 4.0f);
}

TEST(AnimationCurve, HermiteFollowsTangents) {
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
  EXPECT_FLOAT_EQ(ease.Evaluate(1), 5.0f);
  // A quarter of the way along: 3 * 0.25^2 - 2 * 0.25^3 = 0.15625, times 10.
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 1.5625f);  // smoothstep shape
  // Flat ends: the slope near each key tends to its tangent.
  EXPECT_LT((ease.Evaluate(0.001f) - ease.Evaluate(0)) / 0.001f, 0.1f);

  // Keyframe takes time, value, incoming and outgoing tangent: the curve leaves the first key at
  // slope 4 and arrives at the second at -2.
  AnimationCurve sloped{Keyframe(0, 0, 0, 4), Keyframe(1, 1, -2, 0)};
  const float h = 1e-3f;
  EXPECT_NEAR((sloped.Evaluate(h) - sloped.Evaluate(0)) / h, 4.0f, 0.05f);
  EXPECT_NEAR((sloped.Evaluate(1) - sloped.Evaluate(1 - h)) / h, -2.0f, 0.05f);
  // h(s) = s + (4-1)(s^3 - 2s^2 + s) + (-2-1)(s^3 - s^2) at s = 0.5.
  EXPECT_NEAR(sloped.Evaluate(0.5f), 0.5f + 3 * 0.125f - 3 * -0.125f, 1e-6f);

  // An infinite tangent makes a step: the value is held until the next key, then jumps.
  AnimationCurve step{Keyframe(0, 1, 0, INFINITY), Keyframe(1, 5, 0, 0)};
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1), 5.0f);
}

TEST(AnimationCurve, KeysStaySortedAndDegenerateCurvesAreSafe) {
  AnimationCurve curve;
  EXPECT_EQ(curve.Evaluate(1), 0.0f);
  // AddKey returns the index where the key landed. The key at 2 starts at index 0, moves up when
  // the one at 0 arrives, and again when the one at 1 goes between them.
  EXPECT_EQ(curve.AddKey(2, 20), 0);
  EXPECT_EQ(curve.AddKey(0, 0), 0);
  EXPECT_EQ(curve.AddKey(1, 5), 1);
  EXPECT_EQ(curve.AddKey(1, 7), -1);  // a key already sits there
  EXPECT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys[2].value, 20.0f);
  EXPECT_EQ(curve.Evaluate(1), 5.0f);  // passes through every key
  curve.RemoveKey(1);
  // An index out of range is ignored, so the length drops by one in all.
  curve.RemoveKey(7);
  EXPECT_EQ(curve.length(), 2);
  AnimationCurve single{Keyframe(3, 9)};
  EXPECT_EQ(single.Evaluate(-100), 9.0f);
  EXPECT_EQ(single.Evaluate(100), 9.0f);
  EXPECT_EQ(AnimationCurve::Constant(0, 1, 0.7f).Evaluate(0.4f), 0.7f);
  // The constructor sorts as well, not just AddKey.
  AnimationCurve unsorted{Keyframe(1, 10), Keyframe(0, 0)};
  EXPECT_EQ(unsorted.keys[0].time, 0.0f);
  EXPECT_EQ(curve.Evaluate(NAN), 0.0f);
}

TEST(Color, HexParsingAndFormatting) {
  Color c;
  ASSERT_TRUE(Color::FromHex("#FF8000", c));
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(c.b, 0.0f);
  EXPECT_EQ(c.a, 1.0f);
  ASSERT_TRUE(Color::FromHex("#00ff0080", c));
  EXPECT_EQ(c.g, 1.0f);
  EXPECT_NEAR(c.a, 128.0f / 255.0f, 1e-6f);
  // Each breaks one rule: a leading '#', exactly six or eight digits, and hex digits only.
  for (const char* bad : {"", "#", "FF8000", "#FF800", "#FF80001", "#GG0000", "#FF 000", "#FF8000FF00"}) {
    Color keep = Color::red();
    EXPECT_FALSE(Color::FromHex(bad, keep)) << bad;
    EXPECT_TRUE(keep == Color::red()) << bad;  // left as it was
  }
  // 0.5 * 255 = 127.5 is rounded up to 128, which is 80 in hex.
  EXPECT_EQ(Color::ToHex({1, 0.5f, 0}), "#FF8000");
  // Channels are clamped before they are written, and alpha appears only on request.
  EXPECT_EQ(Color::ToHex({2, -1, 0, 0.5f}, true), "#FF000080");
  Color back;
  ASSERT_TRUE(Color::FromHex(Color::ToHex(Color::yellow(), true), back));
  // A trip through text can cost up to one step of the eight-bit scale.
  EXPECT_NEAR(back.b, Color::yellow().b, 1.0f / 255);
}

TEST(Color, LerpAndOperators) {
  EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 0.5f) == Color::gray());
  // Lerp treats 3 as 1; LerpUnclamped goes on past the end, so 2 doubles both red and alpha.
  EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 3) == Color::white());
  EXPECT_TRUE(Color::LerpUnclamped(Color::clear(), Color::red(), 2) == (Color{2, 0, 0, 2}));
  EXPECT_TRUE(Color::white() * Color::red() == Color::red());
  EXPECT_EQ(Color::clear().a, 0.0f);
}

TEST(Color, ContrastRatioAsTheReadabilityGuidelinesDefineIt) {
  EXPECT_NEAR(Color::ContrastRatio(Color::black(), Color::white()), 21, 1e-3f);
  EXPECT_NEAR(Color::ContrastRatio(Color::white(), Color::black()), 21, 1e-3f);
  EXPECT_FLOAT_EQ(Color::ContrastRatio(Color::gray(), Color::gray()), 1);
  Color orange, white;
  ASSERT_TRUE(Color::FromHex("#C46A00", orange));
  ASSERT_TRUE(Color::FromHex("#FFFFFF", white));
  EXPECT_NEAR(Color::ContrastRatio(orange, white), 3.88f, 0.01f);  // what a checker reports for it
  EXPECT_NEAR(Color::gray().RelativeLuminance(), 0.214f, 0.001f);
}

TEST(Rect, EdgesContainsAndOverlaps) {
  Rect r(10, 20, 30, 40);
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_TRUE(r.center() == (Vector2{25, 40}));
  EXPECT_TRUE(r.size() == (Vector2{30, 40}));
  EXPECT_TRUE(r.position() == (Vector2{10, 20}));
  EXPECT_TRUE(Rect::MinMaxRect(10, 20, 40, 60) == r);
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_FALSE(r.Contains({40, 30}));  // the maximum edge belongs to the neighbour
  EXPECT_FALSE(r.Contains({9.9f, 30}));
  // Overlaps by one unit each way, 39 to 40 and 59 to 60.
  EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));  // touching edges only
  EXPECT_FALSE(r.Overlaps(Rect(0, 0, 5, 5)));
  EXPECT_TRUE(r.Overlaps(Rect(0, 0, 100, 100)));  // containing
}

TEST(Ray, NormalisesDirection) {
  engine::Ray ray({1, 2, 3}, {0, 0, 5});
  EXPECT_TRUE(ray.direction == engine::Vector3::forward());
  // Since the direction has length 1, the parameter is a distance: z = 3 + 2 = 5. With the
  // direction as given it would be 3 + 2 * 5 = 13.
  EXPECT_TRUE(ray.GetPoint(2) == (engine::Vector3{1, 2, 5}));
}
