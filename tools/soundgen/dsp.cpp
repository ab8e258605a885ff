// Implementation of the generator's signal building blocks.
#include "tools/soundgen/dsp.h"

#include <algorithm>

namespace soundgen {

// Produces and shapes the generator's signals: random numbers, oscillator samples, envelopes,
// filters, echo and reverb, plus the stereo buffers they are mixed into. The random source,
// oscillators and filters advance their own state on every call, so independent voices need
// separate instances and samples must be asked for in time order. Buffer functions take positions
// in frames, and the reverb and delay return new buffers longer than the input by the requested
// tail.
std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Stereo::Mix(const Stereo& other, int at, float gain) {
  // A negative start drops the whole signal rather than its early part. Past the end the buffer
  // grows: 80 frames mixed at 50 into 100 make 130.
  if (at < 0) return;
  if (at + other.frames() > frames()) Resize(at + other.frames());
  for (int i = 0; i < other.frames(); ++i) {
    l[std::size_t(at + i)] += gain * other.l[std::size_t(i)];
    r[std::size_t(at + i)] += gain * other.r[std::size_t(i)];
  }
}

void Stereo::MixMono(const std::vector<float>& mono, int at, float gain, float pan) {
  if (at < 0) return;
  int n = int(mono.size());
  if (at + n > frames()) Resize(at + n);
  // Pan -1 to 1 becomes an angle from 0 to a quarter turn. The factor √2 below makes the centre
  // unity gain on both sides, while a hard pan gives about 1.414 on one side and 0 on the other.
  float angle = float((std::clamp(pan, -1.0f, 1.0f) + 1) * kPi / 4);
  float gl = gain * std::cos(angle) * float(std::sqrt(2.0)),
        gr = gain * std::sin(angle) * float(std::sqrt(2.0));
  for (int i = 0; i < n; ++i) {
    l[std::size_t(at + i)] += gl * mono[std::size_t(i)];
    r[std::size_t(at + i)] += gr * mono[std::size_t(i)];
  }
}

void Stereo::Scale(float gain) {
  for (float& x : l)
    x *= gain;
  for (float& x : r)
    x *= gain;
}

float Stereo::Peak() const {
  float p = 0;
  for (float x : l)
    p = std::max(p, std::abs(x));
  for (float x : r)
    p = std::max(p, std::abs(x));
  return p;
}

namespace {
// PolyBLEP residual that rounds off a unit step at phase 0 over one sample on each side.
double Blep(double t, double dt) {
  // A stopped oscillator has a zero step; returning here avoids dividing by it.
  if (dt <= 0) return 0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
}  // namespace

// Advance must run before Blep because it sets step_, the width of the correction. At t = 0 Blep
// is -1, which lifts the raw -1 to 0, the middle of the jump.
float Osc::Saw(float hz) {
  double t = Advance(hz);
  return float(2 * t - 1 - Blep(t, step_));
}

float Osc::Square(float hz, float width) {
  double t = Advance(hz);
  double w = std::clamp(double(width), 0.05, 0.95);
  double v = t < w ? 1.0 : -1.0;
  // Phase since the falling edge, wrapped into [0, 1): t = 0.2 with w = 0.5 gives 0.7. The rising
  // edge at 0 adds its correction and this falling one subtracts it.
  double t2 = t - w;
  t2 -= std::floor(t2);
  return float(v + Blep(t, step_) - Blep(t2, step_));
}

float Osc::Triangle(float hz) {
  double t = Advance(hz);
  return float(t < 0.5 ? 4 * t - 1 : 3 - 4 * t);  // a triangle's harmonics fall fast; no band-limiting needed
}

float Adsr::operator()(float t, float gate) const {
  if (t < 0) return 0;
  auto held = [&](float u) {
    if (u < attack) return u / attack;
    return sustain + (1 - sustain) * std::exp(-(u - attack) / std::max(decay, 1e-4f));
  };
  if (t < gate) return held(t);
  // Release starts from the level reached at the gate, so a note let go mid-attack doesn't jump:
  // attack 0.1 and gate 0.05 decay from 0.5.
  return held(gate) * std::exp(-(t - gate) / std::max(release, 1e-4f));
}

void FadeOut(std::vector<float>& m, float seconds) {
  int n = int(m.size());
  // Capped at the voice's length; a result of 0 skips the loop, so nothing is divided by zero.
  int out = std::min(n, Samples(seconds));
  for (int i = 0; i < out; ++i)
    m[std::size_t(n - 1 - i)] *= float(0.5 - 0.5 * std::cos(kPi * i / out));
}

void FadeEdges(Stereo& s, float fadeInSeconds, float fadeOutSeconds) {
  int n = s.frames();
  int in = std::min(n, Samples(fadeInSeconds));
  // In a sound shorter than both fades together they overlap, and the shared frames are multiplied
  // by both gains.
  int out = std::min(n, Samples(fadeOutSeconds));
  for (int i = 0; i < in; ++i) {
    float g = float(0.5 - 0.5 * std::cos(kPi * i / in));
    s.l[std::size_t(i)] *= g;
    s.r[std::size_t(i)] *= g;
  }
  for (int i = 0; i < out; ++i) {
    float g = float(0.5 - 0.5 * std::cos(kPi * i / out));  // i = 0 is the last frame: exactly 0
    s.l[std::size_t(n - 1 - i)] *= g;
    s.r[std::size_t(n - 1 - i)] *= g;
  }
}

Svf::Out Svf::Process(float x, float hz, float q) {
  // The comparison is with the cutoff last used for coefficients, so slow drift adds up until it
  // triggers an update. The initial -1 values force one on the first call.
  if (q != q_ || std::abs(hz - hz_) > 0.002f * hz_) {
    // The clamp stops at 19845 Hz, keeping the tangent's argument below a quarter turn, where it
    // would blow up.
    float g = float(std::tan(kPi * std::clamp(double(hz), 10.0, kRate * 0.45) / kRate));
    hz_ = hz;
    q_ = q;
    k_ = 1.0f / std::max(q, 0.05f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  const float k = k_, a1 = a1_, a2 = a2_, a3 = a3_;
  float v3 = x - ic2;
  float v1 = a1 * ic1 + a2 * v3;
  float v2 = ic2 + a2 * ic1 + a3 * v3;
  ic1 = 2 * v1 - ic1;
  ic2 = 2 * v2 - ic2;
  return {v2, v1, x - k * v1 - v2};
}

// Room sizes 0 to 1 give a feedback of 0.7 to 0.98, below 1 so the echoes die away. Delay lengths
// are in samples, and the right channel's are 23 longer.
Reverb::Reverb(float roomSize, float damping) : feedback_(0.7f + 0.28f * roomSize), damping_(damping) {
  static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr int kAllPasses[] = {556, 441, 341, 225};
  for (int ch = 0; ch < 2; ++ch) {
    int spread = ch * 23;
    for (int c : kCombs)
      combs_[ch].push_back({std::vector<float>(std::size_t(c + spread), 0.0f)});
    for (int a : kAllPasses)
      allPasses_[ch].push_back({std::vector<float>(std::size_t(a + spread), 0.0f)});
  }
}

// The delay lines are not cleared between calls, so a second call on the same object still carries
// the ringing of the first.
Stereo Reverb::Process(const Stereo& in, int tailFrames) {
  int n = in.frames() + tailFrames;
  Stereo out(n);
  for (int ch = 0; ch < 2; ++ch) {
    const std::vector<float>& src = ch == 0 ? in.l : in.r;
    std::vector<float>& dst = ch == 0 ? out.l : out.r;
    for (int i = 0; i < n; ++i) {
      float x = (i < in.frames() ? src[std::size_t(i)] : 0.0f) * 0.015f;
      float acc = 0;
      for (Comb& c : combs_[ch]) {
        float y = c.buf[c.pos];
        // Blends the delayed sample with the previous stored one, a low-pass inside the loop, so
        // high frequencies fade sooner than low ones.
        c.store = y * (1 - damping_) + c.store * damping_;
        c.buf[c.pos] = x + c.store * feedback_;
        if (++c.pos == c.buf.size()) c.pos = 0;
        acc += y;
      }
      for (AllPass& a : allPasses_[ch]) {
        float b = a.buf[a.pos];
        float y = b - acc;
        a.buf[a.pos] = acc + b * 0.5f;
        if (++a.pos == a.buf.size()) a.pos = 0;
        acc = y;
      }
      dst[std::size_t(i)] = acc;
    }
  }
  return out;
}

Stereo PingPongDelay(const Stereo& in, float seconds, float feedback, float toneHz, int tailFrames) {
  // At least one frame, so the delay lines are never empty and pos stays valid.
  int d = std::max(1, Samples(seconds));
  int n = in.frames() + tailFrames;
  Stereo out(n);
  std::vector<float> bl(std::size_t(d), 0.0f), br(std::size_t(d), 0.0f);
  OnePole tl, tr;
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    float xl = i < in.frames() ? in.l[std::size_t(i)] : 0.0f;
    float xr = i < in.frames() ? in.r[std::size_t(i)] : 0.0f;
    float yl = bl[pos], yr = br[pos];
    out.l[std::size_t(i)] = yl;
    out.r[std::size_t(i)] = yr;
    // The input enters on the left only (mono sum), so echoes alternate sides.
    bl[pos] = 0.5f * (xl + xr) + feedback * tl.Lowpass(yr, toneHz);
    // The lines feed each other crosswise: an impulse of 1 in both inputs returns left after d
    // frames, right after 2d scaled by feedback, then left after 3d by its square, before the
    // filters' loss.
    br[pos] = feedback * tr.Lowpass(yl, toneHz);
    if (++pos == std::size_t(d)) pos = 0;
  }
  return out;
}

float SoftClip(float x, float knee) {
  float a = std::abs(x);
  if (a <= knee) return x;
  float room = 1 - knee;
  float over = (a - knee) / room;
  // The curve leaves the knee with slope 1, so the join is smooth. With knee 0.8, an input of 1
  // gives 0.8 + 0.2 × tanh(1), about 0.95.
  float y = knee + room * std::tanh(over);
  return x < 0 ? -y : y;
}

}  // namespace soundgen
