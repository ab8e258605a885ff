// The eight sound effects, each a short recipe of voices, sweeps and a touch of room.
#include <algorithm>

#include "tools/soundgen/instruments.h"
#include "tools/soundgen/sounds.h"

namespace soundgen {
namespace {

// Adds a small room to a dry effect: wet × level, tail included.
Stereo WithRoom(const Stereo& dry, float roomSize, float level, float tailSeconds) {
  Reverb room(roomSize, 0.45f);
  Stereo out = dry;
  out.Resize(dry.frames() + Samples(tailSeconds));
  out.Mix(room.Process(dry, Samples(tailSeconds)), 0, level);
  return out;
}

Stereo Frames(double seconds) {
  return Stereo(Samples(seconds));
}

}  // namespace

// A short wooden tick: two damped partials and a breath of noise.
Stereo ClickSound() {
  Stereo s = Frames(0.1);
  Rng rng(0xC11C);
  Osc a, b;
  Svf air;
  std::vector<float> m(std::size_t(s.frames()), 0.0f);
  for (std::size_t i = 0; i < m.size(); ++i) {
    float t = float(i) / kRate;
    float pitch = 1 + 0.15f * std::exp(-t / 0.004f);  // a tiny downward blip on the strike
    float tone = 0.7f * a.Sine(1750 * pitch) * std::exp(-t / 0.014f) +
                 0.35f * b.Sine(3100 * pitch) * std::exp(-t / 0.007f);
    float noise = air.Process(rng.Bipolar(), 5000, 0.8f).band * std::exp(-t / 0.0025f);
    m[i] = (tone + 0.5f * noise) * std::min(1.0f, t / 0.0007f);
  }
  s.MixMono(m, 0, 1, 0);
  return s;
}

// A bright "bloop": a quick rising sine with a second, higher blip right after (a little gulp).
Stereo EatSound() {
  Stereo s = Frames(0.26);
  auto blip = [](float from, float to, float sweep, float length, float tau) {
    Osc o, h;
    std::vector<float> m(std::size_t(Samples(length)), 0.0f);
    for (std::size_t i = 0; i < m.size(); ++i) {
      float t = float(i) / kRate;
      float hz = to + (from - to) * std::exp(-t / sweep);
      float env = std::min(1.0f, t / 0.002f) * std::exp(-t / tau);
      m[i] = (o.Sine(hz) + 0.25f * h.Sine(hz * 2)) * env;
    }
    return m;
  };
  s.MixMono(blip(380, 1050, 0.025f, 0.16f, 0.045f), 0, 0.9f, -0.1f);
  s.MixMono(blip(650, 1500, 0.02f, 0.14f, 0.035f), Samples(0.065), 0.6f, 0.1f);
  return WithRoom(s, 0.3f, 0.25f, 0.12f);
}

// Hurt: a low, buzzy thud that drops in pitch. The buzz sits in the low mids, where a phone speaker still
// plays, over a short knock and a body that bigger speakers add.
Stereo ErrorSound() {
  Stereo s = Frames(0.48);
  Rng rng(0xE5505);
  Osc saw, sq, thump, trem;
  Svf filter, knockFilter;
  std::vector<float> m(std::size_t(s.frames()), 0.0f);
  for (std::size_t i = 0; i < m.size(); ++i) {
    float t = float(i) / kRate;
    float hz = 70 + 75 * std::exp(-t / 0.09f);
    float buzz = 0.6f * saw.Saw(hz) + 0.4f * sq.Square(hz * 1.01f, 0.45f);
    buzz *= 0.7f + 0.3f * trem.Sine(28);  // a growl
    buzz = std::tanh(3.0f * buzz) / 3.0f * 2.2f;
    float cut = 500 + 1800 * std::exp(-t / 0.08f);
    buzz = filter.Process(buzz, cut, 1.1f).low;
    float body = thump.Sine(60 + 60 * std::exp(-t / 0.03f)) * std::exp(-t / 0.08f);
    float knock = knockFilter.Process(rng.Bipolar(), 420, 1.5f).band * std::exp(-t / 0.025f);
    float env = std::min(1.0f, t / 0.003f) * std::exp(-t / 0.14f);
    m[i] = 0.9f * buzz * env + 0.45f * body + 0.9f * knock;
  }
  s.MixMono(m, 0, 0.9f, 0);
  return s;
}

// Hitting the edge: a descending "wah wah wah waaah" on a muted horn, the last note sagging with vibrato.
Stereo OverSound() {
  Stereo s = Frames(1.5);
  struct N {
    double at, gate;
    int note;
  };
  static constexpr N kNotes[] = {{0.0, 0.2, 67}, {0.26, 0.2, 66}, {0.52, 0.2, 65}, {0.78, 0.45, 64}};
  for (const N& n : kNotes) {
    bool last = &n == &kNotes[3];
    Osc a(0.5), b(0.5), vib;  // a saw that starts mid-cycle starts at zero: no thump of DC on the onset
    Svf wah;
    std::vector<float> m(std::size_t(Samples(n.gate + 0.3)), 0.0f);
    for (std::size_t i = 0; i < m.size(); ++i) {
      float t = float(i) / kRate;
      float sag =
          last ? std::pow(2.0f, -std::max(0.0f, t - 0.2f) * 0.9f / 12.0f) : 1.0f;  // falls ~1 semitone
      float depth = last ? std::min(1.0f, t / 0.25f) * 0.018f : 0.0f;
      float hz = MidiHz(float(n.note)) * sag * (1 + depth * vib.Sine(5.0f));
      float x = 0.6f * a.Saw(hz) + 0.4f * b.Square(hz, 0.35f);
      float gateEnv = t < float(n.gate) ? 1.0f : std::exp(-(t - float(n.gate)) / 0.07f);
      float attack = std::min(1.0f, t / 0.02f);
      // The mute opens then closes on each note: the "wah".
      float open = std::sin(float(kPi) * std::min(1.0f, t / float(n.gate + 0.1)));
      m[i] = wah.Process(x, 350 + 1500 * open, 2.2f).low * attack * gateEnv;
    }
    s.MixMono(m, Samples(n.at), 0.55f, 0);
  }
  return WithRoom(s, 0.4f, 0.3f, 0.3f);
}

// The merge: a rising arpeggio of glass chimes into a bright chord, with glitter above it.
Stereo ScoreSound() {
  Stereo s = Frames(1.05);
  Rng rng(0x5C0E);
  static constexpr int kNotes[] = {72, 76, 79, 84, 88};
  for (int k = 0; k < 5; ++k) {
    float v = 0.6f + 0.1f * float(k);
    float pan = -0.5f + 0.25f * float(k);
    s.MixMono(Bell({MidiHz(float(kNotes[k])), 0.4f, v}, 0.45f + 0.05f * float(k), 0.9f), Samples(0.045 * k),
              0.8f, pan);
  }
  // Glitter: tiny high sine grains on the notes of the chord, scattered after the arpeggio lands.
  static constexpr int kSparkle[] = {96, 100, 103, 108};
  for (int g = 0; g < 14; ++g) {
    float at = 0.16f + 0.5f * rng.Uniform() * rng.Uniform();  // denser early, thinning out
    float hz = MidiHz(float(kSparkle[rng.Next() % 4]));
    float len = rng.Range(0.03f, 0.07f);
    Osc o;
    std::vector<float> m(std::size_t(Samples(len)), 0.0f);
    for (std::size_t i = 0; i < m.size(); ++i) {
      float t = float(i) / kRate;
      m[i] = o.Sine(hz) * std::sin(float(kPi) * t / len);
    }
    s.MixMono(m, Samples(at), 0.09f * (1 - (at - 0.16f)), rng.Bipolar() * 0.8f);
  }
  // A soft shimmer: the top chord tone trembling quietly under the glitter.
  Osc shimmer, trem;
  std::vector<float> m(std::size_t(Samples(0.8)), 0.0f);
  for (std::size_t i = 0; i < m.size(); ++i) {
    float t = float(i) / kRate;
    float env = std::min(1.0f, t / 0.15f) * std::exp(-t / 0.25f);
    m[i] = shimmer.Sine(MidiHz(91)) * env * (0.6f + 0.4f * trem.Sine(11));
  }
  FadeOut(m, 0.05f);
  s.MixMono(m, Samples(0.15), 0.12f, 0.3f);
  return WithRoom(s, 0.55f, 0.35f, 0.4f);
}

// Level up: a quick brass arpeggio up to a held major chord that sparkles.
Stereo UnlockSound() {
  Stereo s = Frames(1.35);
  static constexpr int kRun[] = {67, 72, 76};
  for (int k = 0; k < 3; ++k)
    s.MixMono(Brass({MidiHz(float(kRun[k])), 0.08f, 0.75f}), Samples(0.085 * k), 0.5f,
              -0.3f + 0.3f * float(k));
  static constexpr int kChord[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k)
    s.MixMono(Brass({MidiHz(float(kChord[k])), 0.5f, 0.8f}), Samples(0.255), 0.32f, -0.45f + 0.3f * float(k));
  for (int k = 0; k < 3; ++k)
    s.MixMono(Bell({MidiHz(float(kChord[k + 1] + 12)), 0.3f, 0.6f}, 0.4f, 0.8f), Samples(0.27 + 0.06 * k),
              0.35f, 0.4f - 0.4f * float(k));
  return WithRoom(s, 0.5f, 0.3f, 0.4f);
}

// Heal: a warm tone gliding up a fifth, chorused, with soft rising pings.
Stereo HpSound() {
  Stereo s = Frames(1.0);
  for (int ch = 0; ch < 2; ++ch) {
    Osc a, b, c;
    Svf filter;
    std::vector<float>& dst = ch == 0 ? s.l : s.r;
    float detune = ch == 0 ? 0.996f : 1.004f;
    for (int i = 0; i < s.frames(); ++i) {
      float t = float(i) / kRate;
      float rise = std::min(1.0f, t / 0.45f);
      float glide = rise * rise * (3 - 2 * rise);  // smooth step from A4 up to E5
      float hz = MidiHz(69 + 7 * glide) * detune;
      float x =
          0.6f * a.Sine(hz) + 0.2f * b.Saw(hz) + 0.35f * c.Sine(hz * 0.5f);  // an octave under for warmth
      float env = std::min(1.0f, t / 0.06f) * (t < 0.55f ? 1.0f : std::exp(-(t - 0.55f) / 0.12f));
      dst[std::size_t(i)] += filter.Process(x, 1400 + 1200 * glide, 0.7f).low * env * 0.5f;
    }
  }
  static constexpr int kPings[] = {69, 73, 76, 81};
  for (int k = 0; k < 4; ++k)
    s.MixMono(Bell({MidiHz(float(kPings[k] + 12)), 0.2f, 0.5f}, 0.3f, 0.5f), Samples(0.1 + 0.11 * k), 0.35f,
              -0.3f + 0.2f * float(k));
  return WithRoom(s, 0.5f, 0.3f, 0.4f);
}

// Clear: a whoosh of noise sweeping up and across, landing on a chime chord.
Stereo ClearSound() {
  Stereo s = Frames(1.4);
  Rng rng(0xC1EA);
  Svf bandL, bandR;
  for (int i = 0; i < Samples(0.85); ++i) {
    float t = float(i) / kRate;
    float u = t / 0.85f;
    float hz = 300 * std::pow(24.0f, u);  // 300 Hz to 7.2 kHz
    float env = std::sin(float(kPi) * u) * std::sin(float(kPi) * u);
    float pan = -0.8f + 1.6f * u;
    float angle = float((pan + 1) * kPi / 4);
    float nl = bandL.Process(rng.Bipolar(), hz, 1.6f).band;
    float nr = bandR.Process(rng.Bipolar(), hz * 1.05f, 1.6f).band;
    s.l[std::size_t(i)] += nl * env * std::cos(angle) * 0.9f;
    s.r[std::size_t(i)] += nr * env * std::sin(angle) * 0.9f;
  }
  static constexpr int kChime[] = {88, 92, 95};
  for (int k = 0; k < 3; ++k)
    s.MixMono(Bell({MidiHz(float(kChime[k])), 0.3f, 0.7f}, 0.5f, 0.8f), Samples(0.62 + 0.03 * k), 0.5f,
              0.5f - 0.35f * float(k));
  return WithRoom(s, 0.6f, 0.35f, 0.4f);
}

}  // namespace soundgen
