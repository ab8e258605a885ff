// AudioSource: a set of voice ids on the device (the main clip's and the one-shots'); the device owns the
// voices, so a source only asks it about them and forgets the ids once they have ended.
#include "engine/audio/audio_source.h"

#include <algorithm>

namespace engine {
namespace {

// NaN fails the `>= 0` test and so becomes 0 along with the negatives: 1.5 gives 1, -0.2 gives 0.
float ClampVolume(float v) {
  return v >= 0 ? std::min(v, 1.0f) : 0.0f;
}

}  // namespace

AudioSource::~AudioSource() {
  Stop();
}

template <class F>
void AudioSource::ForEachVoice(F&& f) const {
  if (main_) f(main_);
  for (const OneShot& s : oneShots_)
    f(s.id);
}

void AudioSource::Prune() {
  AudioDevice& device = AudioDevice::Ins();
  if (main_ && !device.VoiceAlive(main_)) main_ = 0;
  std::erase_if(oneShots_, [&](const OneShot& s) { return !device.VoiceAlive(s.id); });
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (main_) AudioDevice::Ins().StopVoice(main_);
  main_ = 0;
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = ClampVolume(volume);
  Prune();
  AudioDevice& device = AudioDevice::Ins();
  if (main_) device.SetVoiceVolume(main_, volume_);
  for (const OneShot& s : oneShots_)
    device.SetVoiceVolume(s.id, volume_ * s.scale);
}

void AudioSource::Play() {
  AudioDevice& device = AudioDevice::Ins();
  if (main_) device.StopVoice(main_);
  main_ = clip_ ? device.StartVoice(clip_, volume_, loop_) : 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  Prune();
  float scale = volumeScale >= 0 ? volumeScale : 0.0f;  // NaN counts as silence
  AudioDevice::VoiceId id = AudioDevice::Ins().StartVoice(std::move(clip), volume_ * scale, false);
  if (id) oneShots_.push_back({id, scale});
}

void AudioSource::Stop() {
  AudioDevice& device = AudioDevice::Ins();
  ForEachVoice([&](VoiceId id) { device.StopVoice(id); });
  main_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  AudioDevice& device = AudioDevice::Ins();
  ForEachVoice([&](VoiceId id) { device.SetVoicePaused(id, true); });
}

void AudioSource::UnPause() {
  AudioDevice& device = AudioDevice::Ins();
  ForEachVoice([&](VoiceId id) { device.SetVoicePaused(id, false); });
}

bool AudioSource::isPlaying() const {
  const AudioDevice& device = AudioDevice::Ins();
  bool playing = false;
  ForEachVoice([&](VoiceId id) { playing |= device.VoiceAlive(id) && !device.VoicePaused(id); });
  return playing;
}

bool AudioSource::isPaused() const {
  const AudioDevice& device = AudioDevice::Ins();
  bool paused = false;
  ForEachVoice([&](VoiceId id) { paused |= device.VoicePaused(id); });
  return paused;
}

float AudioSource::time() const {
  return main_ ? AudioDevice::Ins().VoiceTime(main_) : 0.0f;
}

int AudioSource::voiceCount() const {
  const AudioDevice& device = AudioDevice::Ins();
  int n = 0;
  ForEachVoice([&](VoiceId id) { n += device.VoiceAlive(id); });
  return n;
}

}  // namespace engine
