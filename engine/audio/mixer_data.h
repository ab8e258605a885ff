#pragma once
// Inside of AudioClip for the mixer; included only by the audio .cpp files so SDL stays out of headers.
#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/audio_clip.h"

namespace engine {

struct AudioClip::MixerData {
  Mix_Chunk* chunk = nullptr;  // effect clips: the whole sound in the mixer's format
  Mix_Music* music = nullptr;  // streamed clips: a decoder reading the clip's bytes
  ~MixerData() {
    if (chunk) Mix_FreeChunk(chunk);
    if (music) Mix_FreeMusic(music);
  }
};

}  // namespace engine
