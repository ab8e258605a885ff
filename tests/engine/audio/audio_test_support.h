#pragma once
// Shared pieces of the audio tests: the shipped sound files, MP3 test tones made with the sound generator's
// encoder, and a fixture that opens the device with either backend and closes it afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

namespace sftest {

std::filesystem::path ShippedAudioDir();
// Points SDL at its dummy driver unless a driver was chosen: the mixing is real, no sound card is needed.
void UseDummyAudioDriver();
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
std::vector<std::uint8_t> ShippedSound(const std::string& name);

// A sine of `hz` at `amplitude` on both channels, encoded like the shipped sounds. Whole cycles and no fades
// when `loopable`, so it can repeat seamlessly; else faded in and out.
std::vector<std::uint8_t> ToneMp3(float seconds, float hz, float amplitude, bool loopable);

// Opens the mixer (SDL's dummy driver under CTest) or the null backend, and closes it after the test.
class AudioFixture : public ::testing::TestWithParam<engine::AudioBackend> {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool mixer() const { return GetParam() == engine::AudioBackend::Mixer; }
  engine::AudioDevice& device() { return engine::AudioDevice::Get(); }
  // Advances the device by `seconds`: real time with the mixer (its clock is the sound card's), the null
  // backend's clock otherwise, in frame-sized steps.
  void Run(float seconds);
};

std::string BackendName(const ::testing::TestParamInfo<engine::AudioBackend>& info);

}  // namespace sftest
