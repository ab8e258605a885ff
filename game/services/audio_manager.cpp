/*
 * Plays the music and the sound effects through two audio sources, one looping and one for
 * one-shot sounds. The single instance is made on first use, on an object that outlives scene
 * changes, and Awake must have created both sources before anything else is called. Volume changes
 * set a target and a speed, and the per-frame update then raises the music toward it.
 */
#include "game/services/audio_manager.h"

#include <algorithm>

#include "engine/app/time.h"
#include "engine/assets/asset_kinds.h"
#include "engine/scene/game_object.h"
#include "game/content/assets_manager.h"

namespace Common {

namespace {
AudioManager* ins = nullptr;
}

AudioManager& AudioManager::Instance() {
  if (!ins) {
    engine::GameObject* holder = engine::GameObject::Create("[AudioManager]");
    engine::DontDestroyOnLoad(holder);
    holder->AddComponent<AudioManager>();  // Awake stores the instance
  }
  return *ins;
}

bool AudioManager::Exists() {
  return ins != nullptr;
}

void AudioManager::Awake() {
  ins = this;
  if (!engine::AssetKinds::Has(".mp3")) engine::RegisterAudioAssetKind();
  engine::AudioDevice::Open();  // no-op when open; falls back to the silent backend without a device
  bgm_ = std::make_unique<engine::AudioSource>();
  bgm_->SetLoop(true);
  bgm_->SetVolume(0);
  sound_ = std::make_unique<engine::AudioSource>();
}

void AudioManager::OnDestroy() {
  bgm_.reset();
  sound_.reset();
  // The test keeps a second instance's end from clearing the current one. Once cleared, the next
  // Instance call makes a new manager.
  if (ins == this) ins = nullptr;
}

void AudioManager::Update() {
  // The fade runs on game time, so it halts while the game is paused.
  if (bgm_->volume() >= bgmVolume_) return;
  lerpTime_ = std::clamp(lerpTime_ + engine::Time::deltaTime() * lerpSpeed_, 0.0f, 1.0f);
  bgm_->SetVolume(bgmVolume_ * lerpTime_);
}

void AudioManager::PlayBGM(const std::string& path) {
  if (auto clip = AssetsManager::Load<engine::AudioClip>(path)) PlayBGM(clip);
}

void AudioManager::PlayBGM(std::shared_ptr<engine::AudioClip> clip) {
  // A null clip keeps the one already set and plays that; a path that fails to load never gets
  // here.
  if (clip) bgm_->SetClip(std::move(clip));
  if (bgm_->clip()) bgm_->Play();
}

// With isLerp the music restarts from silence and rises linearly: volume 0.5 at setSpeed 2 reaches
// 0.25 after 0.25 s and 0.5 after 0.5 s. Without it the target is set at once, and Update finds
// nothing to do.
void AudioManager::SetBGMVolume(float volume, float setSpeed, bool isLerp) {
  lerpSpeed_ = setSpeed;
  lerpTime_ = 0;
  bgmVolume_ = volume;
  bgm_->SetVolume(isLerp ? 0.0f : volume);
}

void AudioManager::LoopBGM(bool isloop) {
  bgm_->SetLoop(isloop);
}

void AudioManager::StopBGM() {
  if (bgm_->isPlaying()) bgm_->Stop();
}

void AudioManager::PauseBGM() {
  if (bgm_->isPlaying()) bgm_->Pause();
}

void AudioManager::UnPauseBGM() {
  if (bgm_->clip()) bgm_->UnPause();
}

void AudioManager::PlaySound(const std::string& path) {
  if (auto clip = AssetsManager::Load<engine::AudioClip>(path)) PlaySound(clip);
}

void AudioManager::PlaySound(std::shared_ptr<engine::AudioClip> clip) {
  if (clip) sound_->PlayOneShot(std::move(clip));
}

void AudioManager::StopSound() {
  if (sound_->isPlaying()) sound_->Stop();
}

}  // namespace Common
