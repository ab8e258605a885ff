#pragma once
// A seedable uniform random source (xoshiro128**, the same sequence on every platform).
//   Range(int min, int max): min ≤ n < max.   Range(float min, float max): min ≤ x ≤ max.   value(): 0 ≤ x
//   ≤ 1.
#include <cstdint>

#include "engine/math/vector.h"

namespace engine {

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  int Range(int min, int maxExclusive);
  float Range(float min, float max);
  float Value();  // [0, 1], both ends included

 private:
  uint32_t s_[4];
};

// Static access to the current app's generator (a process-wide one when there is no app).
class Random {
 public:
  static void InitState(uint64_t seed);
  static int Range(int min, int maxExclusive);
  static float Range(float min, float max);
  static float value();
  static Vector2 insideUnitCircle();
  static Rng& generator();
};

}  // namespace engine
