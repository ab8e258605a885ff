#pragma once
// A player of clips, like a speaker placed in the scene: one main clip (Play, with loop and volume) and any
// number of overlapping one-shots. A streamed clip plays on the mixer's single music stream, so starting
// one ends whatever other streamed clip was playing; effect clips each take their own mixer channel.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

namespace engine {

class AudioSource {
 public:
  AudioSource() = default;
  ~AudioSource();  // stops its sounds
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // A different clip stops the one playing; Play() starts the new one.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Takes effect at the next Play().
  void SetLoop(bool loop) { loop_ = loop; }
  bool loop() const { return loop_; }
  // In [0, 1] (clamped); also scales the one-shots already sounding.
  void SetVolume(float volume);
  float volume() const { return volume_; }

  // Plays the clip from its start, replacing the main clip's earlier play; nothing without a clip.
  void Play();
  // Plays `clip` once on top of whatever sounds, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  // Stops the main clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  // Something of this source is sounding (paused sounds are not).
  bool isPlaying() const;
  // Something of this source is paused and can be resumed.
  bool isPaused() const;
  // Seconds into the main clip's play (0 when it is not playing).
  float time() const;
  // Sounds of this source alive now: the main clip and one-shots, paused ones included.
  int voiceCount() const;

 private:
  using VoiceId = std::uint64_t;
  template <class F>
  void ForEachVoice(F&& f) const;
  void Prune();

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  VoiceId main_ = 0;
  struct OneShot {
    VoiceId id;
    float scale;
  };
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
