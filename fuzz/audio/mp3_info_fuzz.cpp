// Fuzzes the MP3 frame-header reader, and clip creation on the silent backend (which relies on it alone):
// any bytes either give a consistent description or are refused, with the clip null and the error logged.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/mp3_info.h"
#include "engine/platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    // Every malformed input logs an error; writing them all to stderr would only slow the run.
    engine::Log::SetStderrLevel(static_cast<engine::LogLevel>(int(engine::LogLevel::Error) + 1));
    engine::AudioDeviceSettings settings;
    settings.forceNull = true;
    engine::AudioDevice::Open(settings);
    return true;
  }();
  (void)ready;
  std::span<const std::uint8_t> bytes(data, size);
  auto info = engine::ReadMp3Info(bytes);
  if (info) {
    if (info->dataOffset + info->dataSize > size || info->samples <= 0 || info->frames <= 0) __builtin_trap();
    if (info->sampleRate < 8000 || info->sampleRate > 48000 || (info->channels != 1 && info->channels != 2))
      __builtin_trap();
  }
  auto clip = engine::AudioClip::FromMp3(bytes, "fuzz", size % 2 == 1);
  if (bool(clip) != bool(info)) __builtin_trap();
  if (clip && !(clip->length() > 0)) __builtin_trap();
  return 0;
}
