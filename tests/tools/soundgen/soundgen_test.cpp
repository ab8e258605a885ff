// The sound generator: its loudness meter against the standard's reference tone, the MP3 round trip
// (gapless trim, level kept), determinism against the files the build made, and the levels of those files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/soundgen/loudness.h"
#include "tools/soundgen/mp3_codec.h"
#include "tools/soundgen/sounds.h"

namespace {

using namespace soundgen;

std::filesystem::path ShippedDir() {
  if (const char* root = std::getenv("SF_BUILD_ROOT"))
    return std::filesystem::path(root) / "generated/BundleRes/Audio";
  return SF_GENERATED_AUDIO_DIR;
}

std::vector<std::uint8_t> ReadShipped(const std::string& file) {
  std::ifstream in(ShippedDir() / file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Stereo Sine(float seconds, float hz, float amplitude) {
  Stereo s(Samples(seconds));
  for (int i = 0; i < s.frames(); ++i)
    s.l[std::size_t(i)] = s.r[std::size_t(i)] = amplitude * SinCycle(double(hz) * i / kRate);
  return s;
}

TEST(Loudness, AReferenceToneReadsAsTheStandardSays) {
  // A 997 Hz sine at amplitude A on both channels measures 20·log10(A) LUFS.
  for (float db : {-6.0f, -20.0f}) {
    SCOPED_TRACE(db);
    Levels m = Measure(Sine(3, 997, DbGain(db)));
    EXPECT_NEAR(m.integratedLufs, db, 0.1f);
    EXPECT_NEAR(m.momentaryMaxLufs, db, 0.1f);
    EXPECT_NEAR(m.peakDb, db, 0.01f);
    EXPECT_NEAR(m.rmsDb, db - 3.01f, 0.02f);
  }
  // Low frequencies weigh less: a 40 Hz tone reads well below a 997 Hz one of the same amplitude.
  EXPECT_LT(Measure(Sine(3, 40, 0.5f)).integratedLufs, Measure(Sine(3, 997, 0.5f)).integratedLufs - 1.5f);
  // Silence is gated out entirely.
  EXPECT_EQ(Measure(Stereo(kRate)).integratedLufs, -70.0f);
}

TEST(Mp3RoundTrip, DecodesToTheSourceSampleForSample) {
  // Whole cycles, so the tone also loops: every sample must come back in place, at the same level.
  Stereo tone = Sine(1, 441, 0.5f);
  auto mp3 = EncodeMp3(tone, 128);
  ASSERT_FALSE(mp3.empty());
  auto decoded = DecodeMp3(mp3);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->sampleRate, kRate);
  EXPECT_EQ(decoded->channels, 2);
  ASSERT_EQ(decoded->pcm.frames(), tone.frames());  // encoder delay and padding trimmed exactly
  double error = 0, signal = 0;
  for (int i = 0; i < tone.frames(); ++i) {
    double e = decoded->pcm.l[std::size_t(i)] - tone.l[std::size_t(i)];
    error += e * e;
    signal += double(tone.l[std::size_t(i)]) * tone.l[std::size_t(i)];
  }
  EXPECT_GT(10 * std::log10(signal / error), 30.0) << "misaligned or rescaled";
  EXPECT_NEAR(Measure(decoded->pcm).peakDb, GainDb(0.5f), 0.3f);
}

TEST(Mp3RoundTrip, JunkDoesNotDecode) {
  std::vector<std::uint8_t> junk(3000, 0x42);
  std::string why;
  EXPECT_FALSE(DecodeMp3(junk, &why));
  EXPECT_FALSE(why.empty());
}

class GeneratedSound : public ::testing::TestWithParam<SoundSpec> {};

TEST_P(GeneratedSound, RendersTheSameBytesAsTheBuildDid) {
  const SoundSpec& sound = GetParam();
  auto shipped = ReadShipped(sound.file);
  ASSERT_FALSE(shipped.empty()) << "missing " << sound.file;
  EXPECT_TRUE(EncodeMp3(RenderSound(sound), sound.kbps) == shipped) << "the generator is not deterministic";
}

TEST_P(GeneratedSound, HasTheLevelsAndCleanEdgesItWasMadeFor) {
  const SoundSpec& sound = GetParam();
  auto decoded = DecodeMp3(ReadShipped(sound.file));
  ASSERT_TRUE(decoded);
  Levels m = Measure(decoded->pcm);
  EXPECT_LT(m.peakDb, -1.0f);
  EXPECT_LT(std::abs(m.dc), 0.002f);
  if (sound.music) {
    EXPECT_GE(m.seconds, 30.0f);
    EXPECT_NEAR(m.integratedLufs, kMusicLufs, 1.0f);
    // Played as a loop, the last sample steps to the first no harder than the music steps anywhere.
    // (Its level may change there: the loop starts on a downbeat.)
    EXPECT_LT(m.seamJump, m.typicalStep);
  } else {
    EXPECT_GE(m.seconds, kMinEffectSeconds - 1e-3f);
    EXPECT_LE(m.seconds, kMaxEffectSeconds + 1e-3f);
    EXPECT_NEAR(m.momentaryMaxLufs, kEffectLufs, 0.5f);  // loudness matched across effects
    EXPECT_LT(m.edgeStart, 0.02f);
    EXPECT_LT(m.edgeEnd, 0.02f);
  }
}

INSTANTIATE_TEST_SUITE_P(TenSounds, GeneratedSound, ::testing::ValuesIn(Sounds()), [](const auto& param) {
  std::string file = param.param.file;
  return file.substr(0, file.find('.'));
});

}  // namespace
