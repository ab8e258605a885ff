#pragma once
// A sound decoded from MP3 bytes. An effect clip is decoded once into memory and can sound on many mixer
// channels at once; a streamed (music) clip keeps its compressed bytes and is decoded while it plays, on the
// mixer's single music stream. Clips are shared: sources and playing voices hold them by shared_ptr.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

// Also an asset: bundles hold clips under "BundleRes/Audio/<name>.mp3"; name() is the file name without
// extension.
class AudioClip : public Asset {
 public:
  // Null (with an error logged that names the clip) when the bytes are not a playable MP3 stream.
  // With an open mixer an effect clip is decoded here; otherwise on its first play once a mixer is open.
  static std::shared_ptr<AudioClip> FromMp3(std::span<const std::uint8_t> bytes, std::string name,
                                            bool streamed);
  static std::shared_ptr<AudioClip> FromMp3(std::vector<std::uint8_t>&& bytes, std::string name,
                                            bool streamed);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Seconds: from the decoded samples when decoded, else from the stream's frame headers.
  float length() const { return length_; }
  bool streamed() const { return streamed_; }
  // A streamed clip holds its whole compressed file: kept only while something plays or holds it.
  bool keptWhileUnused() const override { return !streamed_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }

  struct MixerData;  // the decoder's objects; only the audio sources (.cpp) see inside

 private:
  explicit AudioClip(std::string name);
  friend class AudioDevice;
  static std::shared_ptr<AudioClip> Create(std::vector<std::uint8_t> bytes, std::string name, bool streamed);
  // Decodes for the open mixer if not done yet. False (logged once) if the decoder refuses the bytes.
  bool EnsureMixerData();
  // Frees the decoder's objects; called before the mixer closes.
  void ReleaseMixerData();

  bool streamed_ = false;
  float length_ = 0;
  int sampleRate_ = 0;
  int channels_ = 0;
  bool decodeFailed_ = false;
  std::vector<std::uint8_t> bytes_;  // the MP3 frames (tags stripped); streamed clips read them while playing
  std::unique_ptr<MixerData> mixer_;
};

// Registers the ".mp3" asset kind: clips longer than 10 s (music) stream, shorter ones (effects) are decoded.
void RegisterAudioAssetKind();

}  // namespace engine
