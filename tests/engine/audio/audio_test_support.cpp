// Helpers of the audio tests.
#include "tests/engine/audio/audio_test_support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"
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

bool WaitForMix(float seconds) {
  engine::AudioDevice& device = engine::AudioDevice::Ins();
  if (!device.hasOutput()) {
    const float step = 1.0f / 60;
    for (float t = 0; t < seconds; t += step)
      device.Update(step);
    return true;
  }
  const double rate = device.sampleRate();
  const std::uint64_t start = device.mixedFrames();
  const std::uint64_t target = start + std::uint64_t(double(seconds) * rate);
  std::uint64_t seen = start;
  // The limit only catches a mixer that stopped: ten times the sound asked for, and half a minute more.
  auto limit = std::chrono::milliseconds(int(30000 + 10000 * seconds));
  bool mixed = WaitFor(
      [&] {
        std::uint64_t now = device.mixedFrames();
        if (now > seen) device.Update(float(double(now - seen) / rate));
        seen = now;
        return now >= target;
      },
      std::chrono::duration_cast<std::chrono::milliseconds>(limit));
  EXPECT_TRUE(mixed) << "the mixer made no progress: " << (seen - start) << " of " << (target - start)
                     << " frames";
  return mixed;
}

std::vector<float> Listen(float seconds) {
  WaitForMix(0.1f);
  engine::AudioDevice::Ins().StartCapture(seconds);
  WaitForMix(seconds + 0.05f);  // and one mixing pass more, so the capture is full
  return engine::AudioDevice::Ins().StopCapture();
}

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float x : samples)
    peak = std::max(peak, std::abs(x));
  return peak;
}

float ToneLevel(const std::vector<float>& samples, float hz) {
  // Goertzel over the left channel.
  double w = 2 * M_PI * hz / 44100, c = 2 * std::cos(w), s1 = 0, s2 = 0;
  std::size_t n = samples.size() / 2;
  if (n == 0) return 0;
  for (std::size_t i = 0; i < n; ++i) {
    double s0 = samples[2 * i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return float(2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / double(n));
}

std::shared_ptr<engine::AudioClip> ToneClip(float hz, float amplitude, bool streamed) {
  auto clip = engine::AudioClip::FromMp3(ToneMp3(1.0f, hz, amplitude, true), "tone", streamed);
  EXPECT_TRUE(clip);
  return clip;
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

std::string BackendName(const ::testing::TestParamInfo<engine::AudioBackend>& info) {
  // The result becomes part of the test's name, where googletest takes only letters, digits and
  // underscores.
  return info.param == engine::AudioBackend::Mixer ? "Mixer" : "Null";
}

}  // namespace sftest
