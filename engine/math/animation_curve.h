#pragma once
// AnimationCurve: a float curve through keyframes, cubic Hermite between neighbouring keys, held at the
// first and last key's value outside them. Tangents are slopes (value per unit of time); an infinite
// tangent on either side of a segment makes it a step that holds the left key's value.
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
  constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

class AnimationCurve {
 public:
  // Sorted by time. Code that edits keys directly keeps them sorted; AddKey does so itself.
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> list);
  explicit AnimationCurve(std::vector<Keyframe> list);

  // The value at time; 0 for a curve without keys.
  float Evaluate(float time) const;
  // Inserts in time order and returns the new key's index, or -1 (nothing added) when a key already sits
  // at that time.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  // Removes the key at index; out-of-range indexes are ignored.
  void RemoveKey(int index);
  int length() const { return static_cast<int>(keys.size()); }

  // A straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // An ease in and out between the two points (flat tangents at both ends).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // The value v from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float v);
};

}  // namespace engine
