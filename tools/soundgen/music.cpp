// The two music loops. A small sequencer places notes on a beat grid into a dry bus and two send buses
// (reverb, echo); the finished loop is folded so every tail that runs past the end sounds again at the
// start, exactly as it would when the loop repeats.
#include <algorithm>
#include <initializer_list>

#include "tools/soundgen/instruments.h"
#include "tools/soundgen/sounds.h"

namespace soundgen {
namespace {

class Song {
 public:
  Song(double bpm, int bars) : bpm_(bpm), loopFrames_(Samples(bars * 4 * 60.0 / bpm)) {}

  int At(double beat) const { return Samples(beat * 60.0 / bpm_); }
  double Seconds(double beats) const { return beats * 60.0 / bpm_; }

  void Place(const Stereo& voice, double beat, float gain, float reverb, float echo = 0) {
    int at = At(beat);
    dry_.Mix(voice, at, gain);
    if (reverb > 0) reverb_.Mix(voice, at, gain * reverb);
    if (echo > 0) echo_.Mix(voice, at, gain * echo);
  }
  void Place(const Mono& voice, double beat, float gain, float pan, float reverb, float echo = 0) {
    Stereo s;
    s.MixMono(voice, 0, 1, pan);
    Place(s, beat, gain, reverb, echo);
  }

  // Mixes the buses and folds everything past the loop's end back onto its start.
  Stereo Finish(float roomSize, float damping, float reverbLevel, double echoBeats, float echoFeedback,
                float echoLevel) {
    int tail = Samples(6.0);
    Stereo mix = dry_;
    mix.Resize(dry_.frames() + tail);
    Reverb room(roomSize, damping);
    mix.Mix(room.Process(reverb_, tail), 0, reverbLevel);
    if (echo_.frames() > 0)
      mix.Mix(PingPongDelay(echo_, float(Seconds(echoBeats)), echoFeedback, 3500, tail), 0, echoLevel);
    // Rumble below 30 Hz only costs headroom (and phone speakers cannot play it).
    OnePole lowL, lowR;
    for (int i = 0; i < mix.frames(); ++i) {
      mix.l[std::size_t(i)] = lowL.Highpass(mix.l[std::size_t(i)], 30);
      mix.r[std::size_t(i)] = lowR.Highpass(mix.r[std::size_t(i)], 30);
    }
    Stereo loop(loopFrames_);
    for (int i = 0; i < mix.frames(); ++i) {
      std::size_t j = std::size_t(i % loopFrames_);
      loop.l[j] += mix.l[std::size_t(i)];
      loop.r[j] += mix.r[std::size_t(i)];
    }
    return loop;
  }

 private:
  double bpm_;
  int loopFrames_;
  Stereo dry_, reverb_, echo_;
};

struct Chord {
  int bass;                // MIDI note of the bass root
  std::vector<int> notes;  // the voicing
};

std::vector<float> Hz(const std::vector<int>& notes, int transpose = 0) {
  std::vector<float> hz;
  for (int n : notes)
    hz.push_back(MidiHz(float(n + transpose)));
  return hz;
}

// A small deterministic wobble in time and strength, so repeated patterns breathe.
struct Humanise {
  Rng rng;
  double Time(double beat, double spreadBeats) { return std::max(0.0, beat + spreadBeats * rng.Bipolar()); }
  float Velocity(float v, float spread) { return std::clamp(v * (1 + spread * rng.Bipolar()), 0.0f, 1.2f); }
};

}  // namespace

// Menu: F major at 80 bpm, 16 bars (48 s). Soft pads, a plucked arpeggio with echoes, a bell melody in the
// second half, a round bass and a quiet shaker.
Stereo MenuMusic() {
  Song song(80, 16);
  Rng rng(0x5EED0001);
  Humanise human{Rng(0x5EED0002)};
  const Chord fmaj7{41, {53, 57, 60, 64}}, am7{45, {52, 55, 57, 60}}, bbmaj7{46, {53, 57, 58, 62}},
      cadd9{48, {52, 55, 60, 62}}, dm7{38, {53, 57, 60, 62}}, gm7{43, {53, 55, 58, 62}},
      csus{48, {53, 55, 60, 65}}, cmaj{48, {52, 55, 60, 64}};
  // One chord per bar.
  const std::vector<const Chord*> bars = {&fmaj7, &fmaj7, &am7, &am7, &bbmaj7, &bbmaj7, &cadd9, &cadd9,
                                          &dm7,   &dm7,   &am7, &am7, &bbmaj7, &gm7,    &csus,  &cmaj};
  for (std::size_t bar = 0; bar < bars.size(); ++bar) {
    const Chord& c = *bars[bar];
    double b0 = double(bar) * 4;
    bool sameAsNext = bar + 1 < bars.size() && bars[bar + 1] == bars[bar];
    bool sameAsPrev = bar > 0 && bars[bar - 1] == bars[bar];
    // Pads: one long chord over repeated bars.
    if (!sameAsPrev) {
      double beats = sameAsNext ? 8 : 4;
      Stereo pad = Pad(Hz(c.notes), float(song.Seconds(beats - 0.2)), 0.8f, rng, 1500, 0.9f, 1.6f);
      song.Place(pad, b0, 0.16f, 0.6f);
    }
    // Bass: root on one, fifth (or octave) on three.
    song.Place(SoftBass({MidiHz(float(c.bass)), float(song.Seconds(1.8)), 0.9f}), b0, 0.25f, 0, 0.1f);
    song.Place(SoftBass({MidiHz(float(c.bass + (bar % 2 ? 12 : 7))), float(song.Seconds(1.6)), 0.7f}), b0 + 2,
               0.22f, 0, 0.1f);
    // Arpeggio in eighths over the chord two octaves up, rising then turning.
    std::vector<int> tones;
    for (int octave : {12, 24})
      for (int note : c.notes)
        tones.push_back(note + octave);
    static constexpr int kPattern[8] = {0, 1, 2, 3, 4, 3, 2, 5};
    for (int step = 0; step < 8; ++step) {
      double beat = human.Time(b0 + step * 0.5, 0.008);
      float velocity = human.Velocity(step % 2 == 0 ? 0.8f : 0.6f, 0.12f);
      int note = tones[std::size_t(kPattern[step]) % tones.size()];
      float pan = step % 2 == 0 ? -0.35f : 0.35f;
      song.Place(StringPluck({MidiHz(float(note)), float(song.Seconds(0.9)), velocity}, rng, 0.5f, 1.1f),
                 beat, 0.4f, pan, 0.45f, 0.35f);
    }
    // Shaker on the eighths, a soft rim on beat three of every other bar.
    for (int step = 0; step < 8; ++step) {
      float v = human.Velocity(step % 2 ? 0.55f : 0.35f, 0.2f);
      song.Place(Shaker(rng, v), human.Time(b0 + step * 0.5, 0.006), 0.18f, 0.25f, 0.15f);
    }
    if (bar % 2 == 1) song.Place(Rim(0.6f), b0 + 2, 0.16f, -0.2f, 0.35f);
  }
  // Bell melody over the second half: (bar, beat, beats, note).
  struct M {
    int bar;
    double beat, beats;
    int note;
  };
  static constexpr M kMelody[] = {{8, 0, 2, 81},  {8, 2, 1, 79},  {8, 3, 1, 77},  {9, 0, 3, 74},
                                  {10, 0, 2, 76}, {10, 2, 2, 79}, {11, 0, 3, 81}, {12, 0, 2, 77},
                                  {12, 2, 2, 81}, {13, 0, 2, 79}, {13, 2, 1, 77}, {13, 3, 1, 74},
                                  {14, 0, 2, 77}, {14, 2, 2, 79}, {15, 0, 3, 76}};
  for (const M& m : kMelody) {
    double beat = m.bar * 4 + m.beat;
    song.Place(Bell({MidiHz(float(m.note)), float(song.Seconds(m.beats)), 0.8f}, 1.6f, 0.6f), beat, 0.36f,
               0.15f, 0.7f, 0.3f);
  }
  return song.Finish(0.85f, 0.35f, 0.9f, 1.5, 0.35f, 0.5f);
}

// Play: G major at 120 bpm, 16 bars (32 s). Drums, a plucky bass in eighths, off-beat chord stabs, a pad,
// a pulse lead with a bell double, and a sixteenth arpeggio in the second half; a snare fill in the last
// bar leads back to the top.
Stereo PlayMusic() {
  Song song(120, 16);
  Rng rng(0x5EED0101);
  Humanise human{Rng(0x5EED0102)};
  const Chord g{43, {59, 62, 67}}, d{38, {57, 62, 66}}, em{40, {59, 64, 67}}, c{36, {60, 64, 67}};
  const std::vector<const Chord*> bars = {&g, &d, &em, &c, &g, &d, &em, &c, &em, &c, &g, &d, &em, &c, &g, &d};
  for (std::size_t bar = 0; bar < bars.size(); ++bar) {
    const Chord& ch = *bars[bar];
    double b0 = double(bar) * 4;
    bool second = bar >= 8;
    bool last = bar + 1 == bars.size();
    // Drums: kick on one and three (and the "and" of three), snare on two and four, hats in eighths with
    // sixteenth ghosts in the second half, an open hat closing every other bar.
    for (double k : {0.0, 2.0, 2.5})
      song.Place(Kick(k == 2.5 ? 0.7f : 1.0f), b0 + k, 0.5f, 0, 0.05f);
    for (double s : {1.0, 3.0})
      song.Place(Snare(rng, human.Velocity(0.9f, 0.05f)), b0 + s, 0.5f, 0.05f, 0.35f);
    for (int step = 0; step < 16; ++step) {
      bool eighth = step % 2 == 0;
      if (!eighth && !second) continue;
      if (step == 14 && bar % 2 == 1) {
        song.Place(HiHat(rng, 0.7f, true), b0 + 3.5, 0.3f, 0.25f, 0.2f);
        continue;
      }
      float v = human.Velocity(eighth ? (step % 4 == 0 ? 0.7f : 0.9f) : 0.35f, 0.1f);
      song.Place(HiHat(rng, v, false), human.Time(b0 + step * 0.25, 0.004), 0.3f, step % 4 == 2 ? 0.3f : 0.2f,
                 0.1f);
    }
    if (last)
      for (double s : {3.25, 3.5, 3.75})
        song.Place(Snare(rng, float(0.45 + 0.15 * (s - 3.25) * 4)), b0 + s, 0.45f, 0.1f, 0.3f);
    // Bass in eighths: root, with an octave pop and a fifth for movement.
    static constexpr int kBass[8] = {0, 0, 12, 0, 0, 12, 7, 12};
    for (int step = 0; step < 8; ++step) {
      float v = human.Velocity(step % 2 == 0 ? 1.0f : 0.8f, 0.06f);
      song.Place(PluckBass({MidiHz(float(ch.bass + kBass[step])), float(song.Seconds(0.4)), v}),
                 b0 + step * 0.5, 0.38f, 0, 0.05f);
    }
    // Off-beat stabs.
    for (double s : {0.5, 1.5, 2.5, 3.5})
      for (int note : ch.notes)
        song.Place(Stab({MidiHz(float(note)), float(song.Seconds(0.2)), human.Velocity(0.8f, 0.08f)}), b0 + s,
                   0.14f, note % 2 ? -0.4f : 0.4f, 0.3f);
    // Pad under everything.
    song.Place(Pad(Hz(ch.notes, -12), float(song.Seconds(3.9)), 0.7f, rng, 1400, 0.15f, 0.6f), b0, 0.07f,
               0.4f);
    // Sixteenth arpeggio in the second half.
    if (second) {
      for (int step = 0; step < 16; ++step) {
        int note = ch.notes[std::size_t(step % 3)] + 24 - (step / 8) * 12;
        Note n{MidiHz(float(note)), float(song.Seconds(0.2)),
               human.Velocity(step % 4 == 0 ? 0.7f : 0.5f, 0.1f)};
        song.Place(StringPluck(n, rng, 0.7f, 0.35f), b0 + step * 0.25, 0.16f, step % 2 ? 0.55f : -0.55f, 0.2f,
                   0.25f);
      }
    }
  }
  // Lead melody: (bar, beat, beats, note).
  struct M {
    int bar;
    double beat, beats;
    int note;
  };
  static constexpr M kMelody[] = {
      {0, 0, 0.5, 74},   {0, 0.5, 0.5, 79}, {0, 1, 1, 83},      {0, 2, 0.5, 81},    {0, 2.5, 0.5, 79},
      {0, 3, 1, 74},     {1, 0, 1.5, 78},   {1, 1.5, 0.5, 76},  {1, 2, 1, 74},      {1, 3, 1, 69},
      {2, 0, 0.5, 71},   {2, 0.5, 0.5, 76}, {2, 1, 1, 79},      {2, 2, 0.5, 78},    {2, 2.5, 0.5, 76},
      {2, 3, 1, 71},     {3, 0, 1, 72},     {3, 1, 1, 76},      {3, 2, 1.5, 79},    {4, 0, 0.5, 74},
      {4, 0.5, 0.5, 79}, {4, 1, 1, 83},     {4, 2, 0.5, 81},    {4, 2.5, 0.5, 83},  {4, 3, 1, 86},
      {5, 0, 1.5, 81},   {5, 1.5, 0.5, 78}, {5, 2, 1, 74},      {5, 3, 1, 78},      {6, 0, 1, 79},
      {6, 1, 0.5, 76},   {6, 1.5, 0.5, 79}, {6, 2, 1, 83},      {6, 3, 1, 81},      {7, 0, 2, 79},
      {7, 2, 1, 76},     {7, 3, 1, 74},     {8, 0, 1, 76},      {8, 1, 0.5, 79},    {8, 1.5, 1.5, 83},
      {8, 3, 1, 81},     {9, 0, 1, 79},     {9, 1, 1, 76},      {9, 2, 1, 72},      {9, 3, 1, 76},
      {10, 0, 1, 74},    {10, 1, 1, 79},    {10, 2, 1, 83},     {10, 3, 1, 86},     {11, 0, 2, 81},
      {11, 2, 1, 78},    {11, 3, 1, 81},    {12, 0, 1.5, 83},   {12, 1.5, 0.5, 81}, {12, 2, 1, 79},
      {12, 3, 1, 76},    {13, 0, 0.5, 76},  {13, 0.5, 0.5, 79}, {13, 1, 1.5, 84},   {13, 2.5, 0.5, 83},
      {13, 3, 1, 79},    {14, 0, 1, 83},    {14, 1, 1, 81},     {14, 2, 1, 79},     {14, 3, 1, 83},
      {15, 0, 2, 81},    {15, 2, 0.5, 78},  {15, 2.5, 0.5, 76}, {15, 3, 1, 74}};
  for (const M& m : kMelody) {
    double beat = m.bar * 4 + m.beat;
    float gate = float(song.Seconds(m.beats * 0.9));
    float v = human.Velocity(m.beat == 0 ? 0.95f : 0.8f, 0.05f);
    song.Place(PulseLead({MidiHz(float(m.note)), gate, v}), beat, 0.3f, 0.1f, 0.3f, 0.35f);
    song.Place(Bell({MidiHz(float(m.note + 12)), gate, v}, 0.6f, 0.5f), beat, 0.08f, -0.2f, 0.4f);
  }
  return song.Finish(0.6f, 0.4f, 0.7f, 0.75, 0.3f, 0.35f);
}

}  // namespace soundgen
