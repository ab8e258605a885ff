// Helpers of the audio tests.
#include "tests/engine/audio/audio_test_support.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/temp_dir.h"
#include "tools/soundgen/mp3_codec.h"

namespace sftest {

// Supplies the audio tests with sound bytes and with an open device. Shipped sounds are read from
// the build root when SF_BUILD_ROOT is set, else from the directory compiled in, while tones are
// computed as samples and encoded on the spot. The fixture picks SDL's driver before it opens the
// device, because SDL looks at the variable when audio starts, and its Run hides that one backend
// needs real waiting and the other does not.
std::filesystem::path ShippedAudioDir() {
  if (std::getenv("SF_BUILD_ROOT")) return BuildRoot() / "generated/BundleRes/Audio";
  return SF_GENERATED_AUDIO_DIR;
}

void UseDummyAudioDriver() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // tests never play on a real sound card, even when run by hand
}

// A file that cannot be opened gives an empty vector, which ShippedSound turns into a test
// failure.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ShippedSound(const std::string& name) {
  auto bytes = ReadBytes(ShippedAudioDir() / name);
  EXPECT_FALSE(bytes.empty()) << "missing " << (ShippedAudioDir() / name)
                              << " (the generated_audio target makes it)";
  return bytes;
}

std::vector<std::uint8_t> ToneMp3(float seconds, float hz, float amplitude, bool loopable) {
  // Rounded, so that float error just below a whole number does not cost a sample.
  int frames = int(std::lround(seconds * soundgen::kRate));
  soundgen::Stereo pcm(frames);
  for (int i = 0; i < frames; ++i) {
    float v = amplitude * float(std::sin(2 * soundgen::kPi * hz * i / soundgen::kRate));
    pcm.l[std::size_t(i)] = pcm.r[std::size_t(i)] = v;
  }
  // Five milliseconds at either end, so a tone cut in mid-cycle does not click.
  if (!loopable) soundgen::FadeEdges(pcm, 0.005f, 0.005f);
  return soundgen::EncodeMp3(pcm, 160);
}

void AudioFixture::SetUp() {
  UseDummyAudioDriver();
  engine::AudioDeviceSettings settings;
  settings.forceNull = !mixer();
  bool output = engine::AudioDevice::Open(settings);
  // Open reports whether there is sound output, so false is the right answer for the null backend.
  // A fatal failure here keeps the test body from running.
  ASSERT_EQ(output, mixer())
      << "the mixer did not open on SDL's dummy driver (is SDL_AUDIODRIVER=dummy set?)";
  ASSERT_EQ(device().backend(), GetParam());
}

void AudioFixture::TearDown() {
  engine::AudioDevice::Close();
}

void AudioFixture::Run(float seconds) {
  const float step = 1.0f / 60;
  if (mixer()) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      device().Update(0.005f);
    }
    return;
  }
  // The last step may carry the clock past `seconds`, by up to about 1/60 s.
  for (float t = 0; t < seconds; t += step)
    device().Update(step);
}

std::string BackendName(const ::testing::TestParamInfo<engine::AudioBackend>& info) {
  // The result becomes part of the test's name, where googletest takes only letters, digits and
  // underscores.
  return info.param == engine::AudioBackend::Mixer ? "Mixer" : "Null";
}

}  // namespace sftest
