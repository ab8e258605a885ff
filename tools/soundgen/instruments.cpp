// The instrument voices. Levels are roughly matched (peaks near 0.5 at velocity 1) so mixes start sane.
#include "tools/soundgen/instruments.h"

#include <algorithm>

namespace soundgen {

// Synthesises single notes and drum hits, each in a per-sample loop that shapes oscillators, noise
// or a delay line with filters and decays, then scales by velocity and a fixed level. Buffers are
// sized up front from the held time or decay plus room for a tail, and the mono voices end in a 10
// ms fade so that cutting the tail does not click. Oscillators and filters are local, so calls
// share nothing but the Rng passed in. Its draws advance that generator, so reordering calls
// changes the sound of later notes.
Stereo Pad(const std::vector<float>& chordHz, float gate, float velocity, Rng& rng, float cutoffHz,
           float attack, float release) {
  int frames = Samples(gate + release * 4.5f);
  Stereo out(frames);
  // This has to come before min_element below, whose result cannot be dereferenced for an empty
  // chord.
  if (chordHz.empty()) return out;
  // Each note gets three saws per channel, and the different offsets left and right make the
  // width. At +11 cents, 440 Hz becomes about 442.8 Hz.
  static constexpr float kDetuneCents[2][3] = {{-9, 2, 11}, {-12, -1, 8}};
  Adsr env{attack, 0.8f, 0.85f, release};
  float lowest = *std::min_element(chordHz.begin(), chordHz.end());
  for (int ch = 0; ch < 2; ++ch) {
    std::vector<Osc> osc;
    std::vector<float> hz;
    for (float f : chordHz)
      for (float cents : kDetuneCents[ch]) {
        // Both vectors grow in the same step because the render loop pairs osc[v] with hz[v].
        osc.emplace_back(rng.Uniform());
        hz.push_back(f * std::pow(2.0f, cents / 1200.0f));
      }
    Osc sub(rng.Uniform());
    Svf filter;  // one filter for the whole chord: the notes share their envelope
    std::vector<float>& dst = ch == 0 ? out.l : out.r;
    for (int i = 0; i < frames; ++i) {
      float t = float(i) / kRate;
      float e = env(t, gate);
      // The gate test matters: the envelope can also be near zero as the attack begins, and the
      // loop must not stop there.
      if (t > gate && e < 1e-4f) break;  // the release has faded out
      float x = 0;
      for (std::size_t v = 0; v < osc.size(); ++v)
        x += osc[v].Saw(hz[v]);
      // The saw level is fixed rather than divided by the voice count, so a four-note chord sums
      // twelve saws and comes out stronger than a triad's nine.
      x = x * 0.22f + 0.08f * sub.Sine(lowest * 0.5f);
      // The filter opens a little with the attack: the pad "breathes in".
      float cut = cutoffHz * (0.6f + 0.4f * e);
      dst[std::size_t(i)] = filter.Process(x, cut, 0.6f).low * e * velocity * 0.5f;
    }
  }
  FadeEdges(out, 0, 0.05f);
  return out;
}

// A noise burst circulates in a ring about one period long. Each sample read is both output and
// written back, slightly averaged and attenuated, so the highs die first. Brightness acts twice,
// on the burst and on the averaging. The pitch and decay time must be above zero.
Mono StringPluck(const Note& n, Rng& rng, float brightness, float decaySeconds) {
  // The shorter limit wins: a gate of 0.675 s with a 1.1 s decay gives min(1.075, 2.75) + 0.05 =
  // 1.125 s.
  int frames = Samples(std::min(n.gate + 0.4f, decaySeconds * 2.5f) + 0.05f);
  double period = double(kRate) / n.hz;
  int len = std::max(2, int(period));
  // The part of the period that whole samples cannot hold: 100.25 samples split into len 100 and
  // frac 0.25.
  double frac = period - len;
  // The interpolated read reaches len + 1 samples back, so a ring of just len cells would be too
  // short.
  std::vector<float> line(std::size_t(len) + 2, 0.0f);
  // Excitation: low-passed noise, so the string starts soft rather than scratchy.
  OnePole shape;
  double mean = 0;
  for (std::size_t i = 0; i < line.size(); ++i)
    mean += line[i] = shape.Lowpass(rng.Bipolar(), 800 + 7000 * brightness);
  // Without its mean the string carries no DC, which would otherwise ring as long as the note.
  for (float& x : line)
    x -= float(mean / double(line.size()));
  // Loop gain per period for a 60 dB fall in decaySeconds.
  float loss = std::pow(0.001f, float(period / (decaySeconds * kRate)));
  Mono out(std::size_t(frames), 0.0f);
  std::size_t pos = 0, size = line.size();
  float last = 0;
  float blend = 0.35f + 0.3f * brightness;  // weight of the newest sample in the averaging filter
  for (int i = 0; i < frames; ++i) {
    // Read with a fractional delay (linear interpolation) so the pitch is in tune.
    std::size_t a = (pos + size - std::size_t(len)) % size;
    // One sample older than a. Adding size first keeps the unsigned index from wrapping below
    // zero.
    std::size_t b = (a + size - 1) % size;
    // For a period of 100.25 this takes 0.75 of the sample 100 back and 0.25 of the one 101 back.
    float y = float((1 - frac) * line[a] + frac * line[b]);
    float filtered = blend * y + (1 - blend) * last;
    // Keeps the unfiltered sample, so the filter stays a plain two-point average instead of
    // feeding back on itself.
    last = y;
    line[pos] = filtered * loss;
    pos = (pos + 1) % size;
    float t = float(i) / kRate;
    // Damping touches the output only, not the ring. The 0.4 s allowed after the gate is five time
    // constants, which leaves under 1%.
    float damp = t < n.gate ? 1.0f : std::exp(-(t - n.gate) / 0.08f);
    out[std::size_t(i)] = y * damp * n.velocity * 0.6f;
  }
  // A few milliseconds of attack take the edge off the first sample.
  for (int i = 0; i < std::min(frames, 40); ++i)
    out[std::size_t(i)] *= float(i) / 40;
  FadeOut(out, 0.01f);
  return out;
}

// Sums five decaying sines, with a short burst of phase modulation on the lowest.
Mono Bell(const Note& n, float decaySeconds, float brightness) {
  // Length follows the decay alone and n.gate is not used, so a bell rings on past its written
  // note: a 1.6 s decay renders 8 s.
  int frames = Samples(decaySeconds * 5.0f);
  Mono out(std::size_t(frames), 0.0f);
  // Partials of a struck glass: ratio, level, decay relative to the fundamental's.
  static constexpr float kPartials[][3] = {{1.0f, 1.0f, 1.0f},
                                           {2.0f, 0.35f, 0.55f},
                                           {2.76f, 0.42f, 0.45f},
                                           {5.40f, 0.20f, 0.22f},
                                           {8.93f, 0.08f, 0.12f}};
  Osc modulator;
  Osc partials[5];
  // Per-sample decay factors instead of an exp() per partial and sample.
  float level[5], fall[5];
  for (int p = 0; p < 5; ++p) {
    // Partials too close to half the sample rate are muted, since above it they would fold back as
    // false pitches.
    bool audible = n.hz * kPartials[p][0] < kRate * 0.45f;
    level[p] = audible ? kPartials[p][1] * (p == 0 ? 1.0f : brightness) : 0.0f;
    // Multiplying by this once per sample brings the level to 1/e after the partial's own decay
    // time, for example 1.6 * 0.55 = 0.88 s for the second one.
    fall[p] = std::exp(-1.0f / (decaySeconds * kPartials[p][2] * kRate));
  }
  float index = 2.2f * brightness;  // FM on the fundamental gives the strike its "ping"
  const float indexFall = std::exp(-1.0f / (0.04f * kRate));
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    float mod = index * modulator.Sine(n.hz * 3.5f);
    index *= indexFall;
    float x = 0;
    for (int p = 0; p < 5; ++p) {
      double phase = partials[p].Phase(n.hz * kPartials[p][0]);
      if (level[p] == 0) continue;
      // The modulation is in radians while SinCycle counts whole cycles, hence the division by 2
      // pi.
      x += level[p] * SinCycle(phase + (p == 0 ? mod / (2 * kPi) : 0.0));
      level[p] *= fall[p];
      if (level[p] < 1e-6f) level[p] = 0;  // inaudible; also keeps the arithmetic out of denormals
    }
    float attack = std::min(1.0f, t / 0.002f);
    out[std::size_t(i)] = x * attack * n.velocity * 0.3f;
  }
  FadeOut(out, 0.01f);
  return out;
}

Mono SoftBass(const Note& n) {
  int frames = Samples(n.gate + 0.6f);
  Mono out(std::size_t(frames), 0.0f);
  Osc a, b;
  Adsr env{0.02f, 0.4f, 0.7f, 0.12f};
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    float x = a.Sine(n.hz) + 0.15f * b.Triangle(n.hz * 2);
    out[std::size_t(i)] = x * env(t, n.gate) * n.velocity * 0.5f;
  }
  FadeOut(out, 0.01f);
  return out;
}

// The cutoff starts at 1960 Hz and falls towards 260 Hz, passing about 885 Hz after 70 ms.
Mono PluckBass(const Note& n) {
  int frames = Samples(n.gate + 0.3f);
  Mono out(std::size_t(frames), 0.0f);
  Osc saw, sq, sub;
  Svf filter;
  Adsr env{0.004f, 0.25f, 0.55f, 0.05f};
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    float x = 0.55f * saw.Saw(n.hz) + 0.25f * sq.Square(n.hz * 1.003f, 0.4f) + 0.15f * sub.Sine(n.hz);
    float cut = 260 + 1700 * std::exp(-t / 0.07f);
    out[std::size_t(i)] = filter.Process(x, cut, 0.9f).low * env(t, n.gate) * n.velocity * 0.55f;
  }
  FadeOut(out, 0.01f);
  return out;
}

Mono Stab(const Note& n) {
  int frames = Samples(n.gate + 0.35f);
  Mono out(std::size_t(frames), 0.0f);
  // Fixed starting values instead of random ones make equal notes render identically.
  Osc saw(0.1), sq(0.6);
  Svf filter;
  Adsr env{0.003f, 0.12f, 0.35f, 0.09f};
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    float x = 0.5f * saw.Saw(n.hz) + 0.3f * sq.Square(n.hz * 1.004f, 0.3f);
    float cut = 700 + 2600 * std::exp(-t / 0.06f);
    out[std::size_t(i)] = filter.Process(x, cut, 0.8f).low * env(t, n.gate) * n.velocity * 0.5f;
  }
  FadeOut(out, 0.01f);
  return out;
}

Mono PulseLead(const Note& n) {
  int frames = Samples(n.gate + 0.6f);
  Mono out(std::size_t(frames), 0.0f);
  Osc pulse, vib, body;
  Svf filter;
  Adsr env{0.008f, 0.2f, 0.7f, 0.12f};
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    // No vibrato before 0.18 s, full depth from 0.43 s: 0.6%, or about 10 cents either way.
    float depth = std::clamp((t - 0.18f) / 0.25f, 0.0f, 1.0f) * 0.006f;  // vibrato grows on held notes
    float hz = n.hz * (1 + depth * vib.Sine(5.5f));
    float x = 0.6f * pulse.Square(hz, 0.28f) + 0.4f * body.Triangle(hz);
    out[std::size_t(i)] = filter.Process(x, 3200, 0.7f).low * env(t, n.gate) * n.velocity * 0.45f;
  }
  FadeOut(out, 0.01f);
  return out;
}

Mono Brass(const Note& n) {
  int frames = Samples(n.gate + 0.75f);
  Mono out(std::size_t(frames), 0.0f);
  Osc a, b, vib;
  Svf filter;
  Adsr env{0.025f, 0.15f, 0.8f, 0.15f};
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    float depth = std::clamp((t - 0.15f) / 0.2f, 0.0f, 1.0f) * 0.005f;
    float hz = n.hz * (1 + depth * vib.Sine(6.0f));
    // Taken once because it drives both the loudness and the filter cutoff below.
    float e = env(t, n.gate);
    float x = 0.5f * a.Saw(hz) + 0.5f * b.Saw(hz * 1.005f);
    // Brass brightens as it gets louder.
    float cut = 600 + 3800 * e * std::min(1.0f, t / 0.04f);
    out[std::size_t(i)] = filter.Process(x, cut, 0.7f).low * e * n.velocity * 0.5f;
  }
  FadeOut(out, 0.01f);
  return out;
}

Mono Kick(float velocity) {
  int frames = Samples(0.8);
  Mono out(std::size_t(frames), 0.0f);
  double phase = 0;
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    float hz = 55 + 105 * std::exp(-t / 0.035f);
    // The pitch glides from 160 Hz towards 55 Hz, so phase has to be accumulated; multiplying the
    // current hz by t would give wrong pitches during the glide.
    phase += hz / kRate;
    float body = SinCycle(phase) * std::exp(-t / 0.12f);
    float click = std::exp(-t / 0.003f) * SinCycle(1800.0 * t) * 0.25f;
    float attack = std::min(1.0f, t / 0.001f);
    out[std::size_t(i)] = (body + click) * attack * velocity * 0.8f;
  }
  FadeOut(out, 0.01f);
  return out;
}

Mono Snare(Rng& rng, float velocity) {
  int frames = Samples(0.3);
  Mono out(std::size_t(frames), 0.0f);
  Svf noiseFilter;
  Osc t1, t2;
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    float noise = noiseFilter.Process(rng.Bipolar(), 3500, 0.6f).band * std::exp(-t / 0.07f);
    // The two tones fade faster than the noise (45 ms against 70 ms), leaving the hit to end as
    // noise.
    float tone = (0.6f * t1.Sine(185) + 0.4f * t2.Sine(330)) * std::exp(-t / 0.045f);
    float attack = std::min(1.0f, t / 0.0015f);
    out[std::size_t(i)] = (1.1f * noise + 0.5f * tone) * attack * velocity * 0.6f;
  }
  FadeOut(out, 0.01f);
  return out;
}

Mono HiHat(Rng& rng, float velocity, bool open) {
  int frames = Samples(open ? 0.5 : 0.08);
  Mono out(std::size_t(frames), 0.0f);
  Svf filter;
  // Decay time, matched to the buffer lengths above: both leave roughly 4.5 time constants.
  float tau = open ? 0.11f : 0.018f;
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    float x = filter.Process(rng.Bipolar(), 8500, 0.7f).high;
    float attack = std::min(1.0f, t / 0.0008f);
    out[std::size_t(i)] = x * std::exp(-t / tau) * attack * velocity * 0.35f;
  }
  FadeOut(out, 0.01f);
  return out;
}

Mono Shaker(Rng& rng, float velocity) {
  int frames = Samples(0.15);
  Mono out(std::size_t(frames), 0.0f);
  Svf filter;
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    float x = filter.Process(rng.Bipolar(), 6500, 1.2f).band;
    // The slow 12 ms rise overlaps the decay, so the envelope peaks at about 0.71 rather than 1.
    float env = std::min(1.0f, t / 0.012f) * std::exp(-t / 0.035f);
    out[std::size_t(i)] = x * env * velocity * 0.4f;
  }
  FadeOut(out, 0.01f);
  return out;
}

// Uses no noise, so hits of equal velocity are identical.
Mono Rim(float velocity) {
  int frames = Samples(0.12);
  Mono out(std::size_t(frames), 0.0f);
  Osc a, b;
  for (int i = 0; i < frames; ++i) {
    float t = float(i) / kRate;
    float x = 0.6f * a.Sine(820) + 0.4f * b.Sine(1390);
    out[std::size_t(i)] = x * std::min(1.0f, t / 0.0008f) * std::exp(-t / 0.022f) * velocity * 0.4f;
  }
  FadeOut(out, 0.01f);
  return out;
}

}  // namespace soundgen
