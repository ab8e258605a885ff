#pragma once
// Level measurements of a rendered or decoded sound: sample peak, RMS, DC, loudness after K-weighting
// (ITU-R BS.1770 style: 400 ms blocks, absolute and relative gates), and how cleanly it starts, ends and
// loops.
#include "tools/soundgen/dsp.h"

namespace soundgen {

struct Levels {
  float seconds = 0;
  float peakDb = -200;           // largest |sample|, dBFS
  float rmsDb = -200;            // over both channels and the whole length
  float integratedLufs = -70;    // gated, whole length
  float momentaryMaxLufs = -70;  // loudest 400 ms window (the whole sound when shorter)
  float dc = 0;                  // mean sample value, the larger of the two channels
  float edgeStart = 0;           // |first sample|, the larger channel
  float edgeEnd = 0;             // |last sample|
  float seamJump = 0;            // |first − last| sample step if played as a loop
  float typicalStep = 0;         // 99.9th percentile of |x[i] − x[i−1]| over the sound
  float seamLevelDb = 0;         // RMS of the last 20 ms minus RMS of the first 20 ms, dB
};

Levels Measure(const Stereo& s);

}  // namespace soundgen
