// The sound table and the finishing pass: DC removal, clean edges and loudness normalisation under a peak
// ceiling. Loops are finished without anything that has memory, so their ends still meet.
#include "tools/soundgen/sounds.h"

#include <algorithm>

#include "tools/soundgen/loudness.h"

namespace soundgen {

const std::vector<SoundSpec>& Sounds() {
  static const std::vector<SoundSpec> sounds = {
      {"BGM1.mp3", true, 160, MenuMusic},    {"BGM2.mp3", true, 160, PlayMusic},
      {"Click.mp3", false, 128, ClickSound}, {"Eat.mp3", false, 128, EatSound},
      {"Error.mp3", false, 128, ErrorSound}, {"Over.mp3", false, 128, OverSound},
      {"Score.mp3", false, 128, ScoreSound}, {"Unlock.mp3", false, 128, UnlockSound},
      {"Hp.mp3", false, 128, HpSound},       {"Clear.mp3", false, 128, ClearSound},
  };
  return sounds;
}

namespace {

void FinishEffect(Stereo& s) {
  OnePole dcL, dcR;
  for (int i = 0; i < s.frames(); ++i) {
    s.l[std::size_t(i)] = dcL.Highpass(s.l[std::size_t(i)], 20);
    s.r[std::size_t(i)] = dcR.Highpass(s.r[std::size_t(i)], 20);
  }
  // End where the sound has fallen 50 dB below its peak, but by 1.5 s at the latest, ringing out with a
  // longer fade when it is cut there.
  const float floor = s.Peak() * DbGain(-50);
  int last = 0;
  for (int i = 0; i < s.frames(); ++i)
    if (std::abs(s.l[std::size_t(i)]) > floor || std::abs(s.r[std::size_t(i)]) > floor) last = i;
  int end = std::max(last + Samples(0.02), std::min(s.frames(), Samples(kMinEffectSeconds)));
  bool capped = end > Samples(kMaxEffectSeconds);
  s.Resize(std::min(end, Samples(kMaxEffectSeconds)));
  FadeEdges(s, 0.0015f, capped ? 0.3f : 0.03f);
  Levels m = Measure(s);
  float gainDb = std::min(kEffectLufs - m.momentaryMaxLufs, kPeakCeilingDb - m.peakDb);
  s.Scale(DbGain(gainDb));
}

void FinishLoop(Stereo& s) {
  // Removing the mean keeps the loop periodic (a filter would not).
  double meanL = 0, meanR = 0;
  for (int i = 0; i < s.frames(); ++i)
    meanL += s.l[std::size_t(i)], meanR += s.r[std::size_t(i)];
  meanL /= s.frames();
  meanR /= s.frames();
  for (int i = 0; i < s.frames(); ++i) {
    s.l[std::size_t(i)] -= float(meanL);
    s.r[std::size_t(i)] -= float(meanR);
  }
  Levels m = Measure(s);
  s.Scale(DbGain(kMusicLufs - m.integratedLufs));
  // The rare peaks above the ceiling are rounded off by a memoryless curve, so the loop stays seamless.
  float ceiling = DbGain(kPeakCeilingDb);
  for (int i = 0; i < s.frames(); ++i) {
    s.l[std::size_t(i)] = ceiling * SoftClip(s.l[std::size_t(i)] / ceiling, 0.7f);
    s.r[std::size_t(i)] = ceiling * SoftClip(s.r[std::size_t(i)] / ceiling, 0.7f);
  }
}

}  // namespace

Stereo RenderSound(const SoundSpec& sound) {
  Stereo s = sound.render();
  if (sound.music)
    FinishLoop(s);
  else
    FinishEffect(s);
  return s;
}

}  // namespace soundgen
