#pragma once
// The game's ten sounds: how each is made, and the finishing every sound gets (clean edges, loudness
// normalisation, a peak ceiling). Music loops are rendered circularly so their ends join without a seam.
#include <string>
#include <vector>

#include "tools/soundgen/dsp.h"

namespace soundgen {

// Effects are normalised to this loudest-400-ms loudness; music to this integrated loudness.
constexpr float kEffectLufs = -16.0f;
constexpr float kMusicLufs = -16.0f;
constexpr float kPeakCeilingDb = -1.5f;  // before encoding; MP3 overshoot stays under -1 dBFS
constexpr float kMinEffectSeconds = 0.1f;
constexpr float kMaxEffectSeconds = 1.5f;

struct SoundSpec {
  const char* file;
  bool music;
  int kbps;
  Stereo (*render)();
};

const std::vector<SoundSpec>& Sounds();

// Renders and finishes one sound, ready to encode.
Stereo RenderSound(const SoundSpec& sound);

// The raw recipes (before finishing), in effects.cpp and music.cpp.
Stereo MenuMusic();
Stereo PlayMusic();
Stereo ClickSound();
Stereo EatSound();
Stereo ErrorSound();
Stereo OverSound();
Stereo ScoreSound();
Stereo UnlockSound();
Stereo HpSound();
Stereo ClearSound();

}  // namespace soundgen
