#pragma once
// Scalar helpers: constants, clamping, interpolation, angle arithmetic in degrees, rounding and damping.
// Everything is float and inline; angles are degrees unless a name says otherwise.
#include <cmath>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float. For "close enough" comparisons use Approximately.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

// Float forms of the <cmath> functions, so ported code reads the same. Trigonometry is in radians.
inline float Sqrt(float v) {
  return std::sqrt(v);
}
inline float Pow(float v, float p) {
  return std::pow(v, p);
}
inline float Exp(float v) {
  return std::exp(v);
}
inline float Log(float v) {
  return std::log(v);
}
inline float Sin(float rad) {
  return std::sin(rad);
}
inline float Cos(float rad) {
  return std::cos(rad);
}
inline float Tan(float rad) {
  return std::tan(rad);
}
inline float Asin(float v) {
  return std::asin(v);
}
inline float Acos(float v) {
  return std::acos(v);
}
inline float Atan(float v) {
  return std::atan(v);
}
inline float Atan2(float y, float x) {
  return std::atan2(y, x);
}
inline float Floor(float v) {
  return std::floor(v);
}
inline float Ceil(float v) {
  return std::ceil(v);
}
// Halves round to the even neighbour, like RoundToInt.
inline float Round(float v) {
  return std::nearbyint(v);
}

inline constexpr float Abs(float v) {
  return v < 0.0f ? -v : v;
}
inline constexpr int Abs(int v) {
  return v < 0 ? -v : v;
}
inline constexpr float Min(float a, float b) {
  return a < b ? a : b;
}
inline constexpr int Min(int a, int b) {
  return a < b ? a : b;
}
inline constexpr float Max(float a, float b) {
  return a > b ? a : b;
}
inline constexpr int Max(int a, int b) {
  return a > b ? a : b;
}
// 1 for zero and positive values, -1 for negative ones.
inline constexpr float Sign(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}

inline constexpr float Clamp(float v, float min, float max) {
  return v < min ? min : (v > max ? max : v);
}
inline constexpr int Clamp(int v, int min, int max) {
  return v < min ? min : (v > max ? max : v);
}
inline constexpr float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}

inline constexpr float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
inline constexpr float Lerp(float a, float b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}
// Where v lies between a and b as 0..1 (clamped); 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float v) {
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// True when a and b differ by no more than float rounding at their size.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// t wrapped into [0, length); negative t wraps from the top.
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// t bounced between 0 and length.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// The shortest signed difference from current to target in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
// Lerp that turns the short way round (clamped t).
inline float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

// Halves round to the even neighbour, as the usual engine rounding does (2.5 -> 2, 3.5 -> 4).
inline int RoundToInt(float v) {
  return static_cast<int>(std::nearbyint(v));
}
inline int FloorToInt(float v) {
  return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
  return static_cast<int>(std::ceil(v));
}

// Hermite ease between from and to (t clamped).
inline constexpr float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// Critically damped spring toward target that reaches it in about smoothTime seconds. velocity carries
// over between calls; maxSpeed caps the speed (pass Mathf::Infinity for none). deltaTime is the frame time.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

}  // namespace engine::Mathf
