// Clip creation: the bytes are checked by their frame headers first (a clear error, and no decoder noise for
// junk), then decoded by SDL_mixer when a mixer is open.
#include "engine/audio/audio_clip.h"

#include "engine/assets/asset_kinds.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer_data.h"
#include "engine/audio/mp3_info.h"
#include "engine/platform/log.h"

namespace engine {

// Turns MP3 bytes into clips and manages the decoder objects that belong to them. Both FromMp3
// overloads end in Create, which reads the stream's headers, trims the bytes to the frames and
// registers the clip with the audio device. Decoding goes through EnsureMixerData, at creation if
// the mixer is open and otherwise when a play first needs it. The device can drop the decoded data
// again, as the clip keeps its bytes.
std::shared_ptr<AudioClip> AudioClip::FromMp3(std::span<const std::uint8_t> bytes, std::string name,
                                              bool streamed) {
  return Create(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::move(name), streamed);
}

// Takes over the caller's buffer, where the span overload has to copy it.
std::shared_ptr<AudioClip> AudioClip::FromMp3(std::vector<std::uint8_t>&& bytes, std::string name,
                                              bool streamed) {
  return Create(std::move(bytes), std::move(name), streamed);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::vector<std::uint8_t> bytes, std::string name,
                                             bool streamed) {
  std::string why;
  auto info = ReadMp3Info(bytes, &why);
  if (!info) {
    Log::Error(Cat("audio clip \"", name, "\": not an MP3 stream (", why, ")"));
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name)));
  clip->streamed_ = streamed;
  clip->sampleRate_ = info->sampleRate;
  clip->channels_ = info->channels;
  clip->length_ = float(info->seconds());
  // Keep only the frames: the decoder then never meets tags or trailing junk.
  if (info->dataOffset > 0 || info->dataOffset + info->dataSize < bytes.size()) {
    bytes.erase(bytes.begin() + std::ptrdiff_t(info->dataOffset + info->dataSize), bytes.end());
    bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(info->dataOffset));
  }
  clip->bytes_ = std::move(bytes);
  AudioDevice::Ins().Register(clip.get());
  if (AudioDevice::Ins().hasOutput() && !clip->EnsureMixerData()) return nullptr;
  return clip;
}

AudioClip::AudioClip(std::string name) : Asset(std::move(name)) {}

AudioClip::~AudioClip() {
  AudioDevice::Ins().Unregister(this);
}

bool AudioClip::EnsureMixerData() {
  if (mixer_) return true;
  if (decodeFailed_ || !AudioDevice::Ins().hasOutput()) return false;
  auto data = std::make_unique<MixerData>();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), int(bytes_.size()));
  if (streamed_) {
    data->music = rw ? Mix_LoadMUSType_RW(rw, MUS_MP3, 1) : nullptr;
    if (data->music) {
      double duration = Mix_MusicDuration(data->music);
      if (duration > 0) length_ = float(duration);
    }
  } else {
    data->chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (data->chunk && Mix_QuerySpec(&rate, &format, &channels) && rate > 0 && channels > 0) {
      int bytesPerFrame = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
      length_ = float(double(data->chunk->alen) / bytesPerFrame / rate);
    }
  }
  if (!data->chunk && !data->music) {
    decodeFailed_ = true;
    Log::Error(Cat("audio clip \"", name(), "\": cannot decode (", Mix_GetError(), ")"));
    return false;
  }
  mixer_ = std::move(data);
  return true;
}

// Keeps bytes_ and the last known length, so EnsureMixerData can decode again after a reopen.
void AudioClip::ReleaseMixerData() {
  mixer_.reset();
}

void RegisterAudioAssetKind() {
  AssetKinds::Register(
      ".mp3",
      [](const std::string& path, std::string_view bytes, std::string& error) -> std::shared_ptr<Asset> {
        std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        std::string why;
        // Parsed here for the duration and a precise error text; Create parses the bytes again for
        // the clip's own fields.
        auto info = ReadMp3Info(data, &why);
        if (!info) {
          error = "not an MP3 stream (" + why + ")";
          return nullptr;
        }
        auto clip = AudioClip::FromMp3(data, path, /*streamed=*/info->seconds() > 10.0);
        if (!clip) error = "the MP3 stream could not be read";
        return clip;
      });
}

}  // namespace engine
