// Clips from MP3 bytes on both backends, bad bytes, decoding across device restarts, and the ten shipped
// sounds decoded by the mixer itself: sane lengths, no clipping, clean edges.
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/mp3_info.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using engine::AudioBackend;
using engine::AudioClip;
using sftest::AudioFixture;

// Each TEST_P here runs once per backend in the list below; mixer() tells which one is in use.
class AudioClipTest : public AudioFixture {};

TEST_P(AudioClipTest, DecodesMp3BytesWithTheirLength) {
  auto effect = AudioClip::FromMp3(sftest::ShippedSound("Click.mp3"), "Click", false);
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->name(), "Click");
  EXPECT_FALSE(effect->streamed());
  EXPECT_NEAR(effect->length(), 0.1f, 1e-4f);  // rendered as exactly 4410 samples
  EXPECT_EQ(effect->sampleRate(), 44100);
  EXPECT_EQ(effect->channels(), 2);

  auto music = AudioClip::FromMp3(sftest::ShippedSound("BGM2.mp3"), "BGM2", true);
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->streamed());
  EXPECT_NEAR(music->length(), 32.0f, 1e-3f);
}

TEST_P(AudioClipTest, BadBytesGiveNoClipAndAnErrorNamingIt) {
  auto good = sftest::ShippedSound("Eat.mp3");
  // Same size as the real file, but zeros after the first 64 bytes, so the start looks right and
  // only reading further shows the damage.
  std::vector<std::uint8_t> corrupt(good.size(), 0);
  std::copy(good.begin(), good.begin() + 64, corrupt.begin());  // a header, then nothing that follows it
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  for (const Case& c :
       {Case{"Empty.mp3", {}}, Case{"Text.mp3", {'n', 'o', 'p', 'e'}}, Case{"Corrupt.mp3", corrupt}}) {
    // Streamed and fully loaded clips must both refuse the bytes.
    for (bool streamed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (streamed ? " streamed" : " effect"));
      // A new capture for each case, so an error logged for an earlier one can't satisfy the
      // check.
      sftest::LogCapture log;
      EXPECT_EQ(AudioClip::FromMp3(c.bytes, c.name, streamed), nullptr);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.name));
    }
  }
}

TEST_P(AudioClipTest, AClipOutlivesTheDeviceAndPlaysAgainAfterReopening) {
  auto clip = AudioClip::FromMp3(sftest::ShippedSound("Score.mp3"), "Score", false);
  ASSERT_TRUE(clip);
  // The clip is still held while the device it was made under goes away.
  engine::AudioDevice::Close();
  engine::AudioDeviceSettings settings;
  // Reopens the same backend as this run's parameter; otherwise the Null run could come back with
  // the mixer.
  settings.forceNull = !mixer();
  engine::AudioDevice::Open(settings);
  engine::AudioSource source;
  source.PlayOneShot(clip);
  EXPECT_TRUE(source.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioClipTest, ::testing::Values(AudioBackend::Mixer, AudioBackend::Null),
                         sftest::BackendName);

TEST(AudioClipLifetime, AClipLoadedBeforeTheMixerOpensIsDecodedWhenFirstPlayed) {
  auto clip = AudioClip::FromMp3(sftest::ShippedSound("Click.mp3"), "Click", false);  // the device is closed
  ASSERT_TRUE(clip);
  sftest::UseDummyAudioDriver();
  ASSERT_TRUE(engine::AudioDevice::Open());
  engine::AudioSource source;
  source.PlayOneShot(clip);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(engine::AudioDevice::Ins().activeVoices(), 1);
  engine::AudioDevice::Close();
}

// The ten shipped sounds, decoded by SDL_mixer exactly as the game plays them.
struct Shipped {
  const char* file;
  // Selects streaming, the allowed length range and whether the edges are checked for silence.
  bool music;
};

class ShippedSoundTest : public ::testing::TestWithParam<Shipped> {
 protected:
  void SetUp() override {
    sftest::UseDummyAudioDriver();
    // If the device does not open, this fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(engine::AudioDevice::Open());
  }
  void TearDown() override { engine::AudioDevice::Close(); }
};

TEST_P(ShippedSoundTest, DecodesToASaneLengthWithoutClippingOrClicks) {
  const Shipped s = GetParam();
  auto bytes = sftest::ShippedSound(s.file);
  auto clip = AudioClip::FromMp3(bytes, s.file, s.music);
  ASSERT_TRUE(clip);
  if (s.music) {
    EXPECT_GE(clip->length(), 30.0f);
    EXPECT_LE(clip->length(), 90.0f);
  } else {
    // The small margin lets a clip of exactly 0.1 s pass despite float rounding.
    EXPECT_GE(clip->length(), 0.1f - 1e-4f);
    EXPECT_LE(clip->length(), 1.5f + 1e-4f);
  }
  // The frame headers and the decoder agree on the length (so the decoder trims the encoder's padding).
  auto info = engine::ReadMp3Info(bytes);
  ASSERT_TRUE(info);
  // Allows a difference of one sample at 44100 Hz.
  EXPECT_NEAR(clip->length(), info->seconds(), 1.0 / 44100);

  // The mixer converts the sound to the open device's format, which the code below reads as 16-bit
  // stereo. The 1 makes SDL_mixer close the reader; the bytes stay owned by this test.
  Mix_Chunk* pcm = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
  ASSERT_NE(pcm, nullptr) << Mix_GetError();
  const Sint16* samples = reinterpret_cast<const Sint16*>(pcm->abuf);
  // alen is in bytes, so half of it is the number of samples with left and right counted
  // separately. That is why info->samples is doubled below.
  std::size_t count = pcm->alen / 2;
  EXPECT_EQ(count, std::size_t(info->samples) * 2);
  int peak = 0;
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    peak = std::max(peak, std::abs(int(samples[i])));
    sum += samples[i];
  }
  // Full scale is 32768, so -1 dB is about 29204 and the -12 dB floor below about 8230.
  EXPECT_LT(peak, int(32768 * std::pow(10.0, -1.0 / 20))) << "peak above -1 dBFS";
  EXPECT_GT(peak, int(32768 * std::pow(10.0, -12.0 / 20))) << "far too quiet";
  // The average may be at most about 65 steps away from zero.
  EXPECT_LT(std::abs(sum / double(count)), 0.002 * 32768) << "DC offset";
  if (!s.music) {
    // Effects start and end at silence, so they do not click in or out (their first and last frames).
    std::size_t edge = 2 * 4;
    // Eight samples are four stereo frames. Each one, counted from the start and from the end,
    // must stay below about 655, or 2% of full scale.
    for (std::size_t i = 0; i < edge; ++i) {
      EXPECT_LT(std::abs(samples[i]), 0.02 * 32768) << "start, sample " << i;
      EXPECT_LT(std::abs(samples[count - 1 - i]), 0.02 * 32768) << "end, sample " << i;
    }
  }
  // Only EXPECT checks follow the load, so a failed one still gets here and the chunk is freed
  // before TearDown closes the device.
  Mix_FreeChunk(pcm);
}

INSTANTIATE_TEST_SUITE_P(TenSounds, ShippedSoundTest,
                         ::testing::Values(Shipped{"BGM1.mp3", true}, Shipped{"BGM2.mp3", true},
                                           Shipped{"Click.mp3", false}, Shipped{"Eat.mp3", false},
                                           Shipped{"Error.mp3", false}, Shipped{"Over.mp3", false},
                                           Shipped{"Score.mp3", false}, Shipped{"Unlock.mp3", false},
                                           Shipped{"Hp.mp3", false}, Shipped{"Clear.mp3", false}),
                         [](const auto& param) {
                           // Test names may not contain a dot, so "BGM1.mp3" becomes "BGM1".
                           std::string file = param.param.file;
                           return file.substr(0, file.find('.'));
                         });

}  // namespace
