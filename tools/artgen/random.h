#pragma once
// Deterministic random numbers and noise for the art generator. Everything is integer hashing and
// plain float arithmetic, so a fixed seed gives the same art on every run (no std distributions, whose
// results differ between standard libraries).
#include <cstdint>

namespace artgen {

// SplitMix64: tiny, fast and good enough for scattering and jitter.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // Uniform in [0, 1).
  float Unit();
  // Uniform in [lo, hi).
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // Uniform int in [lo, hi] (both included).
  int Int(int lo, int hi);

 private:
  uint64_t state_;
};

// Hash of a lattice point to [0, 1).
float HashUnit(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1]; with period > 0 the lattice wraps every `period` cells (tileable).
float ValueNoise(float x, float y, uint32_t seed, int period = 0);

// Fractal sum of value noise, normalised back to [0, 1].
float Fbm(float x, float y, uint32_t seed, int octaves, int period = 0);

}  // namespace artgen
