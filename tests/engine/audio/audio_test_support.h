#pragma once
// Shared pieces of the audio tests: the shipped sound files, MP3 test tones made with the sound generator's
// encoder, waiting on the mixer's own progress and listening to what it outputs, and a fixture that opens
// the device with either backend and closes it afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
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

// Waits until the mixer has produced `seconds` more of sound (never on the wall clock: a loaded machine
// only makes it slower), advancing the device's voice clocks by just that; the null backend's clock is
// advanced in frame-sized steps. False (with a test failure) if the mixer stops making progress.
bool WaitForMix(float seconds);
// Lets the mixer settle on what was just started, then returns `seconds` of its output.
std::vector<float> Listen(float seconds);
// The largest sample, and the strength of one frequency in the left channel (as an amplitude).
float Peak(const std::vector<float>& samples);
float ToneLevel(const std::vector<float>& samples, float hz);
// A one-second looping sine clip of `hz`, streamed (music) or not (an effect).
std::shared_ptr<engine::AudioClip> ToneClip(float hz, float amplitude, bool streamed);

// Opens the mixer (SDL's dummy driver under CTest) or the null backend, and closes it after the test.
class AudioFixture : public ::testing::TestWithParam<engine::AudioBackend> {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool mixer() const { return GetParam() == engine::AudioBackend::Mixer; }
  engine::AudioDevice& device() { return engine::AudioDevice::Ins(); }
  // Advances the device by `seconds` of its own clock (WaitForMix).
  void Run(float seconds) { WaitForMix(seconds); }
};

std::string BackendName(const ::testing::TestParamInfo<engine::AudioBackend>& info);

}  // namespace sftest
