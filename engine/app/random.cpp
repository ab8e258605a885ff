#include "engine/app/random.h"

#include <cmath>

#include "engine/app/app.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}
}  // namespace

void Rng::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = uint32_t(a);
  s_[1] = uint32_t(a >> 32);
  s_[2] = uint32_t(b);
  s_[3] = uint32_t(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Rng::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
  // Lemire's multiply-shift: unbiased enough for games and branch-free.
  return int(int64_t(min) + int64_t((uint64_t(NextU32()) * span) >> 32));
}

float Rng::Value() {
  return float(NextU32() >> 8) * (1.0f / float((1u << 24) - 1));
}

float Rng::Range(float min, float max) {
  return min + (max - min) * Value();
}

namespace {
Rng& ProcessRng() {
  static Rng rng(12345);
  return rng;
}
}  // namespace

Rng& Random::generator() {
  if (App* app = App::TryCurrent()) return app->random();
  return ProcessRng();
}
void Random::InitState(uint64_t seed) {
  generator().Seed(seed);
}
int Random::Range(int min, int maxExclusive) {
  return generator().Range(min, maxExclusive);
}
float Random::Range(float min, float max) {
  return generator().Range(min, max);
}
float Random::value() {
  return generator().Value();
}
Vector2 Random::insideUnitCircle() {
  float angle = Range(0.0f, 6.2831853f);
  float r = std::sqrt(value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

}  // namespace engine
