// Keyframe curve evaluation.
#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Holds keyframes in time order and turns a time into a value by finding the two keys around it
// and blending them with a cubic. The constructors sort and AddKey inserts at the sorted place,
// because Evaluate's end checks and binary search can pick a wrong segment from an unsorted list.
// The static builders pass their keys through the same sorting constructor.
bool ByTime(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> list) : keys(list) {
  // Stable, so keys sharing a time keep their given order; unlike AddKey, this keeps duplicates.
  std::stable_sort(keys.begin(), keys.end(), ByTime);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> list) : keys(std::move(list)) {
  std::stable_sort(keys.begin(), keys.end(), ByTime);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  // NaN fails both range checks below and would send the search to end(), which must not be
  // dereferenced.
  if (std::isnan(time)) return keys.front().value;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // First key strictly after time; the segment is [it - 1, it].
  auto it =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k0 = *(it - 1);
  const Keyframe& k1 = *it;
  // Checked before the blend, where an infinite slope would yield infinity or NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  double dt = static_cast<double>(k1.time) - k0.time;
  double s = (time - k0.time) / dt;
  double dv = static_cast<double>(k1.value) - k0.value;
  // Hermite written as the straight line plus each tangent's departure from the chord, so a curve whose
  // tangents match its chord is exactly linear.
  double s2 = s * s, s3 = s2 * s;
  double h10 = s3 - 2.0 * s2 + s;
  double h11 = s3 - s2;
  // Flat keys (0, 0) and (1, 1) at time 0.25 give h10 = 0.140625 and h11 = -0.046875, so v = 0.25
  // - 0.140625 + 0.046875 = 0.15625.
  double v = k0.value + s * dv + h10 * (k0.outTangent * dt - dv) + h11 * (k1.inTangent * dt - dv);
  return static_cast<float>(v);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto it = std::lower_bound(keys.begin(), keys.end(), key, ByTime);
  if (it != keys.end() && it->time == key.time) return -1;
  it = keys.insert(it, key);
  return static_cast<int>(it - keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys.erase(keys.begin() + index);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve{Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
  return AnimationCurve{Keyframe(t0, v0, 0.0f, 0.0f), Keyframe(t1, v1, 0.0f, 0.0f)};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  if (t0 == t1) return AnimationCurve{Keyframe(t0, v)};
  return AnimationCurve{Keyframe(t0, v, 0.0f, 0.0f), Keyframe(t1, v, 0.0f, 0.0f)};
}

}  // namespace engine
