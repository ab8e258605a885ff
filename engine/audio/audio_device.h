#pragma once
// The process-wide audio output. Open() starts the real mixer (SDL2_mixer, 44.1 kHz stereo) or, when no
// sound device can be had, a null backend that keeps every piece of state (voices, volumes, pause, end of
// play after the clip's length) without making sound, so the game runs the same with or without audio.
// Closed behaves like the null backend. Opened while an app runs, it closes with the app's teardown. Main
// thread only; close it before anything calls SDL_Quit().
//
//   AudioDevice::Open();                      // once at start
//   AudioDevice::Ins().SetMasterVolume(0.5);  // the listener volume, scales everything
//   AudioDevice::Ins().Update(dt);            // once per frame: retires finished voices
//   AudioDevice::Close();                     // at exit; back to a fresh state
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class AudioClip;

enum class AudioBackend { Closed, Null, Mixer };

struct AudioDeviceSettings {
  int sampleRate = 44100;
  int mixChannels = 16;     // effect channels to start with; more are added when all are busy
  int bufferFrames = 1024;  // per mixing pass
  bool forceNull = false;   // use the silent backend even if a device is there
};

class AudioDevice {
 public:
  // Returns true when real output is running; false means the null backend (with a warning that says why,
  // unless settings.forceNull asked for it).
  // Opening an open device changes nothing and reports what is running.
  static bool Open(const AudioDeviceSettings& settings = {});
  // Stops every voice, frees every clip's decoded data and resets volumes: the state of a fresh process.
  static void Close();
  static AudioDevice& Ins();

  AudioBackend backend() const { return backend_; }
  bool hasOutput() const { return backend_ == AudioBackend::Mixer; }
  int sampleRate() const { return sampleRate_; }

  // The listener volume in [0, 1] (clamped), applied at once to everything playing and to come.
  void SetMasterVolume(float volume);
  float masterVolume() const { return master_; }

  // Advances voice clocks by dt seconds (the caller's unscaled frame time) and retires finished voices.
  // The null backend ends a one-shot once its clip's length has passed here.
  void Update(float dt);

  int activeVoices() const;  // voices started and not yet ended (paused ones count)
  int mixChannels() const;   // effect channels allocated (0 without a mixer)

  // Records what the mixer outputs (interleaved stereo, -1..1) from now on, up to maxSeconds; for tests
  // and tools that check what was heard. Nothing is recorded without a mixer.
  void StartCapture(float maxSeconds);
  std::vector<float> StopCapture();
  // Sample frames the mixer has produced since it opened (0 without a mixer): its own clock, for those that
  // wait on its progress rather than on the wall clock. Safe from any thread.
  std::uint64_t mixedFrames() const;

  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

 private:
  friend class AudioSource;
  friend class AudioClip;
  using VoiceId = std::uint64_t;  // 0 is no voice; ids are never reused

  struct Voice {
    std::shared_ptr<AudioClip> clip;  // keeps the decoded data alive while it sounds
    float volume = 1;                 // before the master volume
    bool loop = false;
    bool paused = false;
    bool music = false;
    int channel = -1;  // effect channel of the mixer, -1 otherwise
    double elapsed = 0;
  };

  AudioDevice() = default;
  VoiceId StartVoice(std::shared_ptr<AudioClip> clip, float volume, bool loop);
  void StopVoice(VoiceId id);
  void SetVoicePaused(VoiceId id, bool paused);
  void SetVoiceVolume(VoiceId id, float volume);
  bool VoiceAlive(VoiceId id) const;  // started, not ended; paused voices are alive
  bool VoicePaused(VoiceId id) const;
  float VoiceTime(VoiceId id) const;

  bool Alive(VoiceId id, const Voice& v) const;
  void RetireEnded();
  void EndVoice(VoiceId id);
  int FreeChannel();
  void ApplyMusicVolume();

  void Register(AudioClip* clip) { clips_.insert(clip); }
  void Unregister(AudioClip* clip) { clips_.erase(clip); }

  AudioBackend backend_ = AudioBackend::Closed;
  bool audioSubsystem_ = false;  // SDL's audio initialised by Open, quit by Close
  int sampleRate_ = 44100;
  float master_ = 1;
  VoiceId nextVoice_ = 1;
  VoiceId musicVoice_ = 0;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelOwner_;  // per mixer channel, the voice that last started on it
  std::unordered_set<AudioClip*> clips_;
};

}  // namespace engine
