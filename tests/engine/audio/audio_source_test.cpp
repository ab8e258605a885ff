// Source and device state, the same on the mixer and on the silent backend: overlapping one-shots, pause,
// resume and stop, restarts, loops, the single music stream, volumes, and tear-down.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/app/app.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using engine::AudioBackend;
using engine::AudioClip;
using engine::AudioSource;

// Plays shipped sounds through AudioSource objects and checks each source's own state against the
// voice count of the shared device. Every TEST_P body runs once per backend: the fixture opens the
// device first and closes it afterwards, and the sources are locals of the body, so they are gone
// before that close. Clips come from Load, and time moves on through Run, so a sound can only be
// expected to end after a Run that outlasts it. The two NullAudio tests stand outside the fixture
// and open and close the device themselves.
class AudioSourceTest : public sftest::AudioFixture {
 protected:
  std::shared_ptr<AudioClip> Load(const std::string& name, bool streamed = false) {
    auto clip = AudioClip::FromMp3(sftest::ShippedSound(name + ".mp3"), name, streamed);
    EXPECT_TRUE(clip) << name;
    return clip;
  }
};

TEST_P(AudioSourceTest, OneShotsStartedInTheSameFrameAllSoundAndEndOnTheirOwn) {
  auto eat = Load("Eat");    // 0.4 s
  auto over = Load("Over");  // 1.5 s
  AudioSource source;
  source.PlayOneShot(eat);
  source.PlayOneShot(over);
  source.PlayOneShot(eat, 0.5f);
  EXPECT_TRUE(source.isPlaying());
  // The second Eat is a voice of its own, so two clips give three voices.
  EXPECT_EQ(source.voiceCount(), 3);
  EXPECT_EQ(device().activeVoices(), 3);
  if (mixer()) {
    // A lower bound, since the device may hold more channels than sounding voices.
    EXPECT_GE(device().mixChannels(), 3);
  }

  // 0.9 s falls well between the two lengths, and the next 1.2 s bring the total to 2.1 s, past
  // the end of Over. The wide margins matter on the mixer, which runs in real time.
  Run(0.9f);
  EXPECT_EQ(source.voiceCount(), 1);  // both Eats are over, Over is still sounding
  EXPECT_TRUE(source.isPlaying());
  Run(1.2f);
  EXPECT_EQ(source.voiceCount(), 0);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(device().activeVoices(), 0);
}

TEST_P(AudioSourceTest, MoreOneShotsThanChannelsGetChannelsAdded) {
  auto eat = Load("Eat");
  AudioSource source;
  // No Run comes between the starts, so the first Eat should still be sounding when the last one
  // needs a channel.
  for (int i = 0; i < 40; ++i)
    source.PlayOneShot(eat);
  EXPECT_EQ(source.voiceCount(), 40);
  if (mixer()) {
    EXPECT_GE(device().mixChannels(), 40);
  }
}

TEST_P(AudioSourceTest, PauseHoldsEverySoundUntilUnPauseAndStopEndsThem) {
  AudioSource source;
  source.SetClip(Load("Over"));
  source.Play();
  source.PlayOneShot(Load("Score"));
  Run(0.2f);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  float heldAt = source.time();
  Run(1.8f);  // longer than either clip: paused sounds do not run out
  // Paused voices still count as voices, although isPlaying() is false.
  EXPECT_EQ(source.voiceCount(), 2);
  EXPECT_TRUE(source.isPaused());
  EXPECT_NEAR(source.time(), heldAt, 0.05f);

  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FALSE(source.isPaused());
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(source.isPaused());
  EXPECT_EQ(source.voiceCount(), 0);
  EXPECT_EQ(device().activeVoices(), 0);
  // Stop also rewinds, unlike Pause, which keeps the position.
  EXPECT_EQ(source.time(), 0.0f);
}

TEST_P(AudioSourceTest, PlayRestartsTheClipInsteadOfLayeringIt) {
  AudioSource source;
  source.SetClip(Load("Over"));
  source.Play();
  Run(0.5f);
  EXPECT_GT(source.time(), 0.3f);
  source.Play();
  // A second voice would leave the count at 2, and a Play that was ignored would leave the clock
  // near 0.5 s.
  EXPECT_LT(source.time(), 0.1f);
  EXPECT_EQ(source.voiceCount(), 1);
}

TEST_P(AudioSourceTest, ALoopingClipKeepsPlayingPastItsLength) {
  AudioSource source;
  source.SetClip(Load("Click"));  // 0.1 s
  source.SetLoop(true);
  source.Play();
  // Five lengths of the clip: a clock that did not wrap would read about 0.5 s here.
  Run(0.5f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_LT(source.time(), 0.11f);  // the clock wraps with the clip
}

TEST_P(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
  // Kept in a variable so that the very same clip object can be set twice.
  auto over = Load("Over");
  AudioSource source;
  source.SetClip(over);
  source.Play();
  source.SetClip(over);  // the same clip: it plays on
  EXPECT_TRUE(source.isPlaying());
  // A different clip stops the sound but does not start by itself; it needs its own Play.
  source.SetClip(Load("Score"));
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  EXPECT_TRUE(source.isPlaying());
}

TEST_P(AudioSourceTest, OnlyOneStreamedClipPlaysAtATimeBesideAnyEffects) {
  AudioSource menu, play, effects;
  menu.SetClip(Load("BGM1", true));
  menu.SetLoop(true);
  play.SetClip(Load("BGM2", true));
  menu.Play();
  // Score is not streamed, so it takes no part in the contest for the music stream.
  effects.PlayOneShot(Load("Score"));
  EXPECT_TRUE(menu.isPlaying());
  EXPECT_TRUE(effects.isPlaying());

  play.Play();
  EXPECT_FALSE(menu.isPlaying());  // the music stream went to the other source
  EXPECT_TRUE(play.isPlaying());
  EXPECT_TRUE(effects.isPlaying());
  // The music of `play` and the one-shot of `effects`; the voice of `menu` is gone, not just
  // silent.
  EXPECT_EQ(device().activeVoices(), 2);
}

TEST_P(AudioSourceTest, VolumesAreClampedToTheUnitRange) {
  AudioSource source;
  struct Case {
    float in, out;
  };
  // NaN has to come out as 0: every ordered comparison with it is false, so a bare min/max clamp
  // could let it through.
  for (Case c :
       {Case{0.25f, 0.25f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}, Case{NAN, 0.0f}, Case{1.0f, 1.0f}}) {
    SCOPED_TRACE(c.in);
    source.SetVolume(c.in);
    EXPECT_EQ(source.volume(), c.out);
    device().SetMasterVolume(c.in);
    EXPECT_EQ(device().masterVolume(), c.out);
  }
}

TEST_P(AudioSourceTest, NothingToPlayIsNoError) {
  AudioSource source;
  source.Play();
  source.PlayOneShot(nullptr);
  source.Pause();
  source.UnPause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
}

TEST_P(AudioSourceTest, ADestroyedSourceStopsItsSounds) {
  // Held by pointer so the source can end while the device is still open to be asked for its
  // count.
  auto source = std::make_unique<AudioSource>();
  source->SetClip(Load("Over"));
  // A looping clip does not run out, so only the destruction can bring the count to zero.
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(Load("Score"));
  EXPECT_EQ(device().activeVoices(), 2);
  source.reset();
  EXPECT_EQ(device().activeVoices(), 0);
}

TEST_P(AudioSourceTest, ClosingTheDeviceEndsEverySoundAndResetsTheMasterVolume) {
  AudioSource source;
  source.SetClip(Load("BGM2", true));
  source.Play();
  source.PlayOneShot(Load("Score"));
  device().SetMasterVolume(0.3f);
  // The source outlives the device here and must still answer. TearDown closes the device a second
  // time, so Close has to bear being repeated.
  engine::AudioDevice::Close();
  EXPECT_EQ(device().backend(), AudioBackend::Closed);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(device().activeVoices(), 0);
  EXPECT_EQ(device().masterVolume(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest,
                         ::testing::Values(AudioBackend::Mixer, AudioBackend::Null), sftest::BackendName);

// Without a sound device the game carries on silently, with one warning saying why.
TEST(NullAudio, NoSoundDeviceMeansTheSilentBackendAndOneWarning) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  sftest::LogCapture log;
  EXPECT_FALSE(engine::AudioDevice::Open());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(engine::AudioDevice::Ins().backend(), AudioBackend::Null);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no sound output"));

  AudioSource source;
  auto clip = AudioClip::FromMp3(sftest::ShippedSound("Score.mp3"), "Score", false);
  ASSERT_TRUE(clip);
  source.PlayOneShot(clip);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);  // once, not per sound
  engine::AudioDevice::Close();
}

// Opened while an app runs, the device closes with it: the next app starts from a fresh one.
TEST(AppLifetime, TheAudioDeviceClosesWithTheAppThatOpenedIt) {
  {
    engine::App app;
    engine::AudioDevice::Open({.forceNull = true});
    engine::AudioDevice::Ins().SetMasterVolume(0.3f);
  }
  EXPECT_EQ(engine::AudioDevice::Ins().backend(), AudioBackend::Closed);
  EXPECT_EQ(engine::AudioDevice::Ins().masterVolume(), 1.0f);
}

// The silent backend ends a one-shot once its clip's length has passed on the device clock.
TEST(NullAudio, AOneShotEndsAfterItsClipsLength) {
  engine::AudioDeviceSettings settings;
  settings.forceNull = true;
  EXPECT_FALSE(engine::AudioDevice::Open(settings));
  auto eat = AudioClip::FromMp3(sftest::ShippedSound("Eat.mp3"), "Eat", false);
  ASSERT_TRUE(eat);
  AudioSource source;
  source.PlayOneShot(eat);
  engine::AudioDevice::Ins().Update(eat->length() - 0.01f);
  EXPECT_TRUE(source.isPlaying());
  engine::AudioDevice::Ins().Update(0.02f);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(engine::AudioDevice::Ins().activeVoices(), 0);
  engine::AudioDevice::Close();
}

}  // namespace
