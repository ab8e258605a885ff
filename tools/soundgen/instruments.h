#pragma once
// Voices of the generator's instruments. Each renders one note as a buffer that starts at the note's onset
// and runs to the end of its release; the sequencer and the effect recipes place them in time.
#include <vector>

#include "tools/soundgen/dsp.h"

namespace soundgen {

using Mono = std::vector<float>;

struct Note {
  float hz;
  float gate;  // seconds the note is held
  float velocity = 1;
};

// Soft detuned-saw pad chord through a gentle low-pass, with a sub an octave under its lowest note; stereo
// from differently detuned voices.
Stereo Pad(const std::vector<float>& chordHz, float gate, float velocity, Rng& rng, float cutoffHz = 1100,
           float attack = 0.6f, float release = 1.4f);
// Plucked string (Karplus-Strong) with a mellow excitation; `brightness` in (0, 1].
Mono StringPluck(const Note& n, Rng& rng, float brightness = 0.5f, float decaySeconds = 1.2f);
// Glassy FM bell: inharmonic partials, bright onset, long soft tail.
Mono Bell(const Note& n, float decaySeconds = 1.5f, float brightness = 1.0f);
// Round sine bass with a touch of harmonics.
Mono SoftBass(const Note& n);
// Plucky saw bass with a closing filter.
Mono PluckBass(const Note& n);
// Short chord-stab voice (saw + square through an enveloped low-pass).
Mono Stab(const Note& n);
// Pulse lead with delayed vibrato.
Mono PulseLead(const Note& n);
// Brass-like saw for the fanfare.
Mono Brass(const Note& n);

// Drums.
Mono Kick(float velocity);
Mono Snare(Rng& rng, float velocity);
Mono HiHat(Rng& rng, float velocity, bool open);
Mono Shaker(Rng& rng, float velocity);
Mono Rim(float velocity);

}  // namespace soundgen
