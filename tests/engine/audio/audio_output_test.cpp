// What the mixer really outputs (SDL's dummy driver runs the mixing in real time with no sound card):
// overlapping one-shots are both heard, the master volume scales effects and music alike, paused sound is
// silent, and a looping music clip joins end to start without a gap.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "tests/engine/audio/audio_test_support.h"

namespace {

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;

using sftest::Listen;
using sftest::Peak;

class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sftest::UseDummyAudioDriver();
    ASSERT_TRUE(AudioDevice::Open());
  }
  void TearDown() override { AudioDevice::Close(); }

  static float Tone(const std::vector<float>& s, float hz) { return sftest::ToneLevel(s, hz); }
  static std::shared_ptr<AudioClip> Tone(float hz, float amplitude, bool streamed) {
    return sftest::ToneClip(hz, amplitude, streamed);
  }
};

TEST_F(AudioOutputTest, TwoOneShotsStartedTogetherAreBothHeard) {
  AudioSource source;
  source.PlayOneShot(Tone(441, 0.3f, false));
  source.PlayOneShot(Tone(1323, 0.3f, false));
  auto out = Listen(0.3f);
  ASSERT_GT(out.size(), 10000u);
  EXPECT_NEAR(Tone(out, 441), 0.3f, 0.05f);
  EXPECT_NEAR(Tone(out, 1323), 0.3f, 0.05f);
  EXPECT_LT(Tone(out, 882), 0.02f);
}

TEST_F(AudioOutputTest, TheMasterVolumeScalesEffectsAndMusic) {
  for (bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "music" : "effect");
    AudioSource source;
    source.SetClip(Tone(441, 0.5f, streamed));
    source.SetLoop(true);
    source.Play();
    struct Case {
      float master, volume, expected;
    };
    for (Case c : {Case{1, 1, 0.5f}, Case{0.5f, 1, 0.25f}, Case{0.5f, 0.5f, 0.125f}, Case{0, 1, 0}}) {
      SCOPED_TRACE(testing::Message() << "master " << c.master << " volume " << c.volume);
      AudioDevice::Ins().SetMasterVolume(c.master);
      source.SetVolume(c.volume);
      EXPECT_NEAR(Peak(Listen(0.2f)), c.expected, 0.04f);
    }
    AudioDevice::Ins().SetMasterVolume(1);
  }
}

TEST_F(AudioOutputTest, PausedSoundIsSilentAndResumes) {
  AudioSource source;
  source.SetClip(Tone(441, 0.5f, false));
  source.SetLoop(true);
  source.Play();
  source.Pause();
  EXPECT_LT(Peak(Listen(0.2f)), 0.01f);
  source.UnPause();
  EXPECT_GT(Peak(Listen(0.2f)), 0.4f);
}

TEST_F(AudioOutputTest, LoopingMusicJoinsEndToStartWithoutAGap) {
  // One second of whole sine cycles: repeated gaplessly it is one unbroken sine.
  const float amplitude = 0.5f;
  AudioSource source;
  source.SetClip(Tone(441, amplitude, true));
  source.SetLoop(true);
  AudioDevice::Ins().StartCapture(2.6f);
  source.Play();
  sftest::WaitForMix(2.5f);
  auto out = AudioDevice::Ins().StopCapture();
  std::size_t frames = out.size() / 2, first = 0;
  while (first < frames && std::abs(out[2 * first]) < 0.01f)
    ++first;
  ASSERT_LT(first + 44100 * 2, frames) << "the music did not play through a loop";

  // A gap or a jump shows as a sample step far larger than the sine's steepest, or as a run of silence.
  const float steepest = float(2 * M_PI * 441 / 44100) * amplitude;
  float worstStep = 0;
  int quiet = 0, longestQuiet = 0;
  for (std::size_t i = first + 1; i < first + 44100 * 2; ++i) {
    worstStep = std::max(worstStep, std::abs(out[2 * i] - out[2 * i - 2]));
    quiet = std::abs(out[2 * i]) < 0.02f ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  EXPECT_LT(worstStep, steepest * 1.3f);
  EXPECT_LE(longestQuiet, 2);
}

}  // namespace
