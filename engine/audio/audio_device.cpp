// The audio device: SDL2_mixer set-up and tear-down, and the voice table shared by the mixer and the null
// backend. A voice is one play of one clip; the mixer's channels and music stream are polled (never called
// back) so all state changes happen on the main thread.
#include "engine/audio/audio_device.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>

#include "engine/app/app.h"
#include "engine/audio/alsa_messages.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_data.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// Plays clips as numbered voices, through SDL_mixer or silently on a clock. StartVoice picks the
// music stream or an effect channel and enters the voice in a table; the other calls find it there
// by id and ask Alive whether it still sounds. Update advances the clocks and removes ended
// voices. channelOwner_ and musicVoice_ tie the mixer's outputs to voices and must change together
// with the table. Only the capture buffer is shared with the mixer's thread, under its own lock.
constexpr int kMaxChannels = 256;

// The output capture, filled on the mixer's thread.
struct Capture {
  std::mutex mutex;
  std::atomic<bool> on{false};
  std::size_t limit = 0;
  std::vector<float> samples;
};

// Allocated once and never freed, so a mixer callback during static teardown still finds it.
Capture& OutputCapture() {
  static Capture* capture = new Capture();
  return *capture;
}

std::atomic<std::uint64_t> mixed{0};  // frames mixed since the mixer opened

void CaptureOutput(void*, Uint8* stream, int len) {
  mixed.fetch_add(std::uint64_t(len) / (2 * sizeof(Sint16)), std::memory_order_release);
  Capture& c = OutputCapture();
  if (!c.on.load(std::memory_order_acquire)) return;
  const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
  std::lock_guard lock(c.mutex);
  for (int i = 0; i < len / 2 && c.samples.size() < c.limit; ++i)
    c.samples.push_back(float(samples[i]) / 32768.0f);
}

float Clamp01(float v) {
  return v >= 0 ? std::min(v, 1.0f) : 0.0f;  // NaN counts as silence
}

// Maps 0..1 to SDL_mixer's 0..128: 0.5 gives 64.
int MixerVolume(float v) {
  return int(std::lround(Clamp01(v) * MIX_MAX_VOLUME));
}

}  // namespace

AudioDevice& AudioDevice::Ins() {
  static AudioDevice* device = new AudioDevice();  // never destroyed: clips may outlive static teardown
  return *device;
}

bool AudioDevice::Open(const AudioDeviceSettings& settings) {
  AudioDevice& d = Ins();
  if (d.backend_ != AudioBackend::Closed) return d.hasOutput();
  // Opened for the app's run: its teardown closes it, so the next app starts from a fresh device.
  if (App* app = App::TryCurrent()) app->OnTeardown([] { Close(); });
  d.sampleRate_ = settings.sampleRate;
  std::string why;
  if (!settings.forceNull) {
    RouteAlsaMessagesToLog();  // the probe of a machine without sound says so once, below
    // SDL's audio, once up, stays up until Close even without output: quitting it waits for the ALSA
    // driver's device watch to wake (up to a tenth of a second), which a start on a machine without a sound
    // card would pay before its first frame.
    d.audioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!d.audioSubsystem_) {
      why = SDL_GetError();
    } else if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
      why = Mix_GetError();
      Mix_Quit();
    } else if (Mix_OpenAudio(settings.sampleRate, AUDIO_S16SYS, 2, settings.bufferFrames) != 0) {
      why = Mix_GetError();
      Mix_Quit();
    } else {
      int channels = Mix_AllocateChannels(std::clamp(settings.mixChannels, 1, kMaxChannels));
      d.channelOwner_.assign(std::size_t(channels), 0);
      d.backend_ = AudioBackend::Mixer;
      Mix_MasterVolume(MixerVolume(d.master_));
      Mix_VolumeMusic(MIX_MAX_VOLUME);
      mixed = 0;
      Mix_SetPostMix(CaptureOutput, nullptr);
      Log::Info(Cat("audio: ", SDL_GetCurrentAudioDriver(), " output, ", settings.sampleRate, " Hz stereo, ",
                    channels, " channels"));
    }
  }
  if (d.backend_ == AudioBackend::Mixer) return true;
  d.backend_ = AudioBackend::Null;
  if (settings.forceNull)
    Log::Info("audio: sound output turned off; playing silently");
  else
    Log::Warning(Cat("audio: no sound output (", why, "); playing silently"));
  return false;
}

void AudioDevice::Close() {
  AudioDevice& d = Ins();
  if (d.backend_ == AudioBackend::Mixer) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  d.voices_.clear();
  d.musicVoice_ = 0;
  d.channelOwner_.clear();
  for (AudioClip* clip : d.clips_)
    clip->ReleaseMixerData();  // before the decoders go away with Mix_Quit
  if (d.backend_ == AudioBackend::Mixer) {
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (d.audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.audioSubsystem_ = false;
  d.backend_ = AudioBackend::Closed;
  d.master_ = 1;
  OutputCapture().on = false;
}

void AudioDevice::SetMasterVolume(float volume) {
  master_ = Clamp01(volume);
  if (!hasOutput()) return;
  Mix_MasterVolume(MixerVolume(master_));  // effect channels
  ApplyMusicVolume();                      // the master volume does not reach the music stream by itself
}

// The music stream has one volume, so both factors go into it: master 0.5 and voice 0.5 give 0.25,
// or 32 of 128. With no music, musicVoice_ is 0, an id no voice has, and nothing happens.
void AudioDevice::ApplyMusicVolume() {
  auto it = voices_.find(musicVoice_);
  if (hasOutput() && it != voices_.end()) Mix_VolumeMusic(MixerVolume(master_ * it->second.volume));
}

void AudioDevice::Update(float dt) {
  // Written this way round so that NaN also counts as 0, like a negative step.
  if (!(dt > 0)) dt = 0;
  for (auto& [id, v] : voices_) {
    if (v.paused) continue;
    v.elapsed += dt;
    double length = v.clip->length();
    // Wraps a loop's clock, even over several rounds: 5.5 s into a 2 s clip becomes 1.5 s.
    if (v.loop && length > 0 && v.elapsed >= length) v.elapsed = std::fmod(v.elapsed, length);
  }
  RetireEnded();
}

// Decides whether a voice still counts as playing. With a mixer, the mixer is asked, but only if
// the voice still owns its channel or the music stream, since a later sound there would otherwise
// keep it alive. Without one, a loop lives until stopped and a one-shot until its clock reaches
// the clip's length.
bool AudioDevice::Alive(VoiceId id, const Voice& v) const {
  if (v.music && musicVoice_ != id) return false;
  if (hasOutput()) {
    if (v.paused) return true;
    if (v.music) return Mix_PlayingMusic() != 0;
    return v.channel >= 0 && std::size_t(v.channel) < channelOwner_.size() &&
           channelOwner_[v.channel] == id && Mix_Playing(v.channel) != 0;
  }
  return v.loop || v.elapsed < v.clip->length();
}

void AudioDevice::RetireEnded() {
  // Alive compares against musicVoice_, so that is reset only after the sweep.
  std::erase_if(voices_, [this](const auto& entry) { return !Alive(entry.first, entry.second); });
  if (!voices_.contains(musicVoice_)) musicVoice_ = 0;
}

// Asks Alive for each entry instead of taking the table's size, because ended voices stay in it
// until they are retired.
int AudioDevice::activeVoices() const {
  int n = 0;
  for (auto& [id, v] : voices_)
    n += Alive(id, v);
  return n;
}

int AudioDevice::mixChannels() const {
  return hasOutput() ? int(channelOwner_.size()) : 0;
}

void AudioDevice::StartCapture(float maxSeconds) {
  Capture& c = OutputCapture();
  std::lock_guard lock(c.mutex);
  c.samples.clear();
  // Whole frames times two channels: 0.5 s at 44100 Hz gives 22050 * 2 = 44100 samples. Reserving
  // them now spares the mixer's thread from allocating while it records.
  c.limit = maxSeconds > 0 ? std::size_t(double(maxSeconds) * sampleRate_) * 2 : 0;
  c.samples.reserve(c.limit);
  c.on = hasOutput();
}

std::uint64_t AudioDevice::mixedFrames() const {
  return hasOutput() ? mixed.load(std::memory_order_acquire) : 0;
}

std::vector<float> AudioDevice::StopCapture() {
  Capture& c = OutputCapture();
  c.on = false;
  std::lock_guard lock(c.mutex);
  std::vector<float> out;
  // The swap hands the samples over without copying and leaves the buffer empty.
  out.swap(c.samples);
  return out;
}

// Returns the first idle channel, or doubles the channel count (16 to 32, up to kMaxChannels) and
// returns the first new one, here 16. Paused channels count as playing for SDL_mixer, so they are
// not taken. It returns -1 if no channel can be added.
int AudioDevice::FreeChannel() {
  for (std::size_t i = 0; i < channelOwner_.size(); ++i) {
    if (Mix_Playing(int(i))) continue;
    if (channelOwner_[i]) voices_.erase(channelOwner_[i]);  // it finished; the channel is taken over
    channelOwner_[i] = 0;
    return int(i);
  }
  int have = int(channelOwner_.size());
  if (have >= kMaxChannels) return -1;
  int now = Mix_AllocateChannels(std::min(have * 2, kMaxChannels));
  channelOwner_.resize(std::size_t(now), 0);
  return now > have ? have : -1;
}

// Returns the new voice's id, or 0 if nothing was started. The voice enters the table only after
// the mixer has accepted it, so the failure returns leave no entry behind.
AudioDevice::VoiceId AudioDevice::StartVoice(std::shared_ptr<AudioClip> clip, float volume, bool loop) {
  if (!clip) return 0;
  RetireEnded();
  Voice v;
  v.volume = Clamp01(volume);
  v.loop = loop;
  v.music = clip->streamed();
  VoiceId id = nextVoice_++;
  if (v.music && musicVoice_) EndVoice(musicVoice_);  // one music stream at a time
  if (hasOutput()) {
    if (!clip->EnsureMixerData()) return 0;
    if (v.music) {
      // Set before the play call so that the first samples already have the right volume; the same
      // goes for Mix_Volume below.
      Mix_VolumeMusic(MixerVolume(master_ * v.volume));
      if (Mix_PlayMusic(clip->mixer_->music, loop ? -1 : 0) != 0) {
        Log::Error(Cat("audio: cannot play \"", clip->name(), "\" (", Mix_GetError(), ")"));
        return 0;
      }
    } else {
      int channel = FreeChannel();
      if (channel < 0) {
        Log::Warning(Cat("audio: all ", kMaxChannels, " channels busy; \"", clip->name(), "\" not played"));
        return 0;
      }
      Mix_Volume(channel, MixerVolume(v.volume));
      if (Mix_PlayChannel(channel, clip->mixer_->chunk, loop ? -1 : 0) < 0) {
        Log::Error(Cat("audio: cannot play \"", clip->name(), "\" (", Mix_GetError(), ")"));
        return 0;
      }
      v.channel = channel;
      channelOwner_[std::size_t(channel)] = id;
    }
  }
  if (v.music) musicVoice_ = id;
  v.clip = std::move(clip);
  voices_.emplace(id, std::move(v));
  return id;
}

// Halts the output only if the voice is still alive, then clears its owner slot and erases it.
// Erasing comes last because it may drop the last reference to the clip, whose data the mixer was
// playing.
void AudioDevice::EndVoice(VoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  const Voice& v = it->second;
  if (hasOutput() && Alive(id, v)) {
    if (v.music)
      Mix_HaltMusic();
    else
      Mix_HaltChannel(v.channel);
  }
  if (v.channel >= 0 && std::size_t(v.channel) < channelOwner_.size()) channelOwner_[v.channel] = 0;
  if (musicVoice_ == id) musicVoice_ = 0;
  voices_.erase(it);
}

void AudioDevice::StopVoice(VoiceId id) {
  EndVoice(id);
}

// Ignores ended voices and repeated requests. The flag also stops the voice's clock in Update.
void AudioDevice::SetVoicePaused(VoiceId id, bool paused) {
  auto it = voices_.find(id);
  if (it == voices_.end() || !Alive(id, it->second) || it->second.paused == paused) return;
  Voice& v = it->second;
  if (hasOutput()) {
    if (v.music)
      paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    else
      paused ? Mix_Pause(v.channel) : Mix_Resume(v.channel);
  }
  v.paused = paused;
}

void AudioDevice::SetVoiceVolume(VoiceId id, float volume) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  // Stored even without output, as the volume is part of the voice's state on the null backend
  // too.
  v.volume = Clamp01(volume);
  if (!hasOutput() || !Alive(id, v)) return;
  if (v.music)
    ApplyMusicVolume();
  else
    Mix_Volume(v.channel, MixerVolume(v.volume));
}

bool AudioDevice::VoiceAlive(VoiceId id) const {
  auto it = voices_.find(id);
  return it != voices_.end() && Alive(id, it->second);
}

bool AudioDevice::VoicePaused(VoiceId id) const {
  auto it = voices_.find(id);
  return it != voices_.end() && it->second.paused && Alive(id, it->second);
}

float AudioDevice::VoiceTime(VoiceId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end() || !Alive(id, it->second)) return 0;
  const Voice& v = it->second;
  if (hasOutput() && v.music) {
    // The decoder knows the real position; a negative result means it can't tell, and the voice's
    // own clock is used instead.
    double position = Mix_GetMusicPosition(v.clip->mixer_->music);
    if (position >= 0) return float(position);
  }
  return float(v.elapsed);
}

}  // namespace engine
