#pragma once
// AudioManager: one looping music track that can fade in, and one channel of overlapping short effects.
// Lives on the "[AudioManager]" holder, which survives scene loads; the first Instance() makes it.
// The overall loudness is the engine's master volume (AudioDevice::SetMasterVolume), not handled here.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"

namespace Common {

class AudioManager final : public engine::Component {
  SF_COMPONENT(AudioManager)
 public:
  static AudioManager& Instance();
  static bool Exists();

  // Music.
  void PlayBGM(const std::string& path);
  void PlayBGM(std::shared_ptr<engine::AudioClip> clip);
  // Fades to `volume` at `setSpeed` per second when isLerp (from 0), else jumps there.
  void SetBGMVolume(float volume, float setSpeed, bool isLerp);
  void LoopBGM(bool isloop);
  void StopBGM();
  void PauseBGM();
  void UnPauseBGM();

  // Effects, each once; several overlap.
  void PlaySound(const std::string& path);
  void PlaySound(std::shared_ptr<engine::AudioClip> clip);
  void StopSound();

  engine::AudioSource& bgm() { return *bgm_; }
  engine::AudioSource& sound() { return *sound_; }
  float bgmVolume() const { return bgmVolume_; }
  float lerpTime() const { return lerpTime_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<engine::AudioSource> bgm_;
  std::unique_ptr<engine::AudioSource> sound_;
  float bgmVolume_ = 0;
  float lerpTime_ = 0;
  float lerpSpeed_ = 1;
};

}  // namespace Common
