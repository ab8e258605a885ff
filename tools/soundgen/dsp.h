#pragma once
// Building blocks of the sound generator: a seeded random source, stereo buffers, band-limited oscillators,
// envelopes, filters, a stereo reverb and a ping-pong delay. Everything is plain arithmetic on floats with
// fixed seeds, so the same build renders the same samples every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

inline float MidiHz(float note) {
  return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}
inline float DbGain(float db) {
  return std::pow(10.0f, db / 20.0f);
}
inline float GainDb(float gain) {
  return gain > 0 ? 20.0f * std::log10(gain) : -200.0f;
}
inline int Samples(double seconds) {
  return int(std::lround(seconds * kRate));
}

// sin(2πx) from a short odd polynomial on a folded quarter cycle: exact arithmetic only, so it is fast and
// gives the same bits on every machine (error below 1e-7).
inline float SinCycle(double x) {
  x -= std::floor(x + 0.5);  // [-0.5, 0.5)
  if (x > 0.25)
    x = 0.5 - x;
  else if (x < -0.25)
    x = -0.5 - x;
  double z = 2 * kPi * x, z2 = z * z;
  return float(
      z * (1 - z2 / 6 * (1 - z2 / 20 * (1 - z2 / 42 * (1 - z2 / 72 * (1 - z2 / 110 * (1 - z2 / 156)))))));
}

// SplitMix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  float Uniform() { return float(Next() >> 40) / float(1 << 24); }  // [0, 1)
  float Bipolar() { return 2.0f * Uniform() - 1.0f; }               // [-1, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

 private:
  std::uint64_t state_;
};

struct Stereo {
  std::vector<float> l, r;

  Stereo() = default;
  explicit Stereo(int frames) : l(std::size_t(frames), 0.0f), r(std::size_t(frames), 0.0f) {}
  int frames() const { return int(l.size()); }
  void Resize(int frames) {
    l.resize(std::size_t(frames), 0.0f);
    r.resize(std::size_t(frames), 0.0f);
  }
  // Adds `other` × gain starting at frame `at`, growing this buffer if needed.
  void Mix(const Stereo& other, int at, float gain = 1.0f);
  // Adds a mono signal, placed with an equal-power pan in [-1, 1].
  void MixMono(const std::vector<float>& mono, int at, float gain, float pan);
  void Scale(float gain);
  float Peak() const;
};

// Phase-accumulating oscillator; saw and square are band-limited with PolyBLEP.
class Osc {
 public:
  explicit Osc(double phase = 0) : phase_(phase) {}
  float Sine(float hz) { return SinCycle(Advance(hz)); }
  float Triangle(float hz);
  float Saw(float hz);
  float Square(float hz, float width = 0.5f);
  // The phase in [0, 1) before this step, for voices that shape it themselves (FM).
  double Phase(float hz) { return Advance(hz); }

 private:
  double Advance(float hz) {
    step_ = hz > 0 ? std::min(double(hz) / kRate, 0.5) : 0.0;
    double p = phase_;
    phase_ += step_;
    if (phase_ >= 1) phase_ -= 1;  // steps are at most half a cycle
    return p;
  }
  double phase_;
  double step_ = 0;
};

// Attack (linear), decay (exponential toward sustain), hold until `gate` seconds, then exponential release.
struct Adsr {
  float attack = 0.005f, decay = 0.1f, sustain = 1.0f, release = 0.1f;
  float operator()(float t, float gate) const;
};

// Exponential decay with time constant tau after a short linear attack.
inline float Pluck(float t, float attack, float tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// Raised-cosine fade over the last frames of a voice, so a note that is cut short never ends in a step.
void FadeOut(std::vector<float>& m, float seconds);

// Raised-cosine fades over the first and last frames, so a sound starts and ends at exactly zero.
void FadeEdges(Stereo& s, float fadeInSeconds, float fadeOutSeconds);

struct OnePole {
  float z = 0;
  float Lowpass(float x, float hz) {
    float a = 1.0f - std::exp(float(-2 * kPi * hz / kRate));
    z += a * (x - z);
    return z;
  }
  float Highpass(float x, float hz) { return x - Lowpass(x, hz); }
};

// Trapezoidal state-variable filter (stable while its cutoff moves every sample).
struct Svf {
  float ic1 = 0, ic2 = 0;
  // Coefficients are recomputed only when the cutoff moves by more than 0.2 % (or q changes).
  float hz_ = -1, q_ = -1, a1_ = 0, a2_ = 0, a3_ = 0, k_ = 0;
  struct Out {
    float low, band, high;
  };
  Out Process(float x, float hz, float q);
};

// Freeverb-style stereo reverb: parallel damped combs into series all-passes, right channel detuned.
class Reverb {
 public:
  Reverb(float roomSize, float damping);
  // Returns the wet signal only.
  Stereo Process(const Stereo& in, int tailFrames);

 private:
  struct Comb {
    std::vector<float> buf;
    std::size_t pos = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> buf;
    std::size_t pos = 0;
  };
  float feedback_, damping_;
  std::vector<Comb> combs_[2];
  std::vector<AllPass> allPasses_[2];
};

// Ping-pong echo: left feeds right and back, each repeat darker than the last. Returns the wet signal.
Stereo PingPongDelay(const Stereo& in, float seconds, float feedback, float toneHz, int tailFrames);

// Soft limiting curve: linear below `knee`, bending smoothly toward 1.
float SoftClip(float x, float knee);

}  // namespace soundgen
