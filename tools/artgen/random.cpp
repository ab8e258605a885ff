// Deterministic random numbers and value noise.
#include "tools/artgen/random.h"

#include <cmath>

namespace artgen {

// The state steps by an odd constant before mixing, so it visits all 2^64 values before repeating,
// and a seed of 0 works like any other.
uint64_t Rng::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A float holds 24 bits exactly, so the largest result is (2^24 - 1) / 2^24 and rounding never
// lifts it to 1.
float Rng::Unit() {
  return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
}

// Needs lo <= hi: the span is then at least 1, so Int(3, 3) returns 3.
int Rng::Int(int lo, int hi) {
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  return lo + static_cast<int>(Next() % span);
}

float HashUnit(int x, int y, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

namespace {
// In C++ the remainder takes the sign of `v`, so Wrap(-1, 4) gets -1 and must add the period to
// reach 3.
int Wrap(int v, int period) {
  if (period <= 0) return v;
  int r = v % period;
  return r < 0 ? r + period : r;
}
}  // namespace

float ValueNoise(float x, float y, uint32_t seed, int period) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period), y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
  float a = HashUnit(x0, y0, seed), b = HashUnit(x1, y0, seed);
  float c = HashUnit(x0, y1, seed), d = HashUnit(x1, y1, seed);
  float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

// The period doubles along with the coordinates, which keeps the finer octaves tiling over the
// same stretch. Three octaves weigh 1 + 0.5 + 0.25, so the sum is divided by 1.75. Needs at least
// one octave.
float Fbm(float x, float y, uint32_t seed, int octaves, int period) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(x, y, seed + static_cast<uint32_t>(o) * 101u, period);
    norm += amp;
    amp *= 0.5f;
    x *= 2;
    y *= 2;
    if (period > 0) period *= 2;
  }
  return sum / norm;
}

}  // namespace artgen
