// The music fade on game time, the effects channel, the holder that survives scene loads, and the music as
// the mixer plays it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "game/services/audio_manager.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/temp_dir.h"

using Common::AudioManager;

namespace {

// Runs an app in fixed steps of 0.1 s and watches the music volume and the effects channel of the
// one shared AudioManager. The app is a member, so it is built with the fixture, before SetUp, and
// each test then fetches the manager through Instance. Time moves only when a test runs frames,
// which makes the fade values predictable.
class AudioManagerTest : public ::testing::Test {
 protected:
  // The last argument 0 keeps a driver already set in the environment; otherwise SDL's dummy
  // driver lets the tests run without sound hardware.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
  void TearDown() override {
    // The app is destroyed before the device closes, so nothing it owns outlives the device it
    // plays on.
    app.reset();
    engine::AudioDevice::Close();
  }
  // Runs frames of 0.1 s until `seconds` of game time have passed.
  void Play(float seconds) {
    // Adding 0.5 rounds to the nearest frame count: 5 s gives int(50.5) = 50 frames.
    for (int i = 0; i < int(seconds * 10 + 0.5f); ++i)
      app->RunFrame();
  }
  std::shared_ptr<engine::AudioClip> Clip(const char* file) {
    std::ifstream in(sftest::BuildRoot() / "generated/BundleRes/Audio" / file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return engine::AudioClip::FromMp3(std::move(bytes), file, false);
  }
  std::unique_ptr<engine::App> app = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 0.1});
};

}  // namespace

TEST_F(AudioManagerTest, FadeStartsAtZeroIsHalfWayAtFiveSecondsAndHoldsFromTen) {
  AudioManager& audio = AudioManager::Instance();
  // The checks fit a fade that gains 0.1 of the target per second: 0.5 * 0.3 = 0.15 after 5 s, and
  // the full 0.3 after 10 s.
  audio.SetBGMVolume(0.3f, 0.1f, true);
  EXPECT_FLOAT_EQ(audio.bgm().volume(), 0.0f);
  Play(5);
  EXPECT_NEAR(audio.bgm().volume(), 0.15f, 1e-4);
  Play(5);
  EXPECT_NEAR(audio.bgm().volume(), 0.3f, 1e-4);
  // Without a limit the fade would reach 1.3 * 0.3 = 0.39 here.
  Play(3);
  EXPECT_NEAR(audio.bgm().volume(), 0.3f, 1e-4);
}

TEST_F(AudioManagerTest, PausedTimeHoldsTheFadeAndAJumpNeverFades) {
  AudioManager& audio = AudioManager::Instance();
  audio.SetBGMVolume(0.3f, 0.1f, true);
  Play(2);
  float held = audio.bgm().volume();
  engine::Time::SetTimeScale(0);
  // Thirty frames still run, but each adds no game time.
  Play(3);
  EXPECT_FLOAT_EQ(audio.bgm().volume(), held);
  engine::Time::SetTimeScale(1);
  audio.SetBGMVolume(0.5f, 1, false);
  EXPECT_FLOAT_EQ(audio.bgm().volume(), 0.5f);
  // These frames would show the earlier fade toward 0.3 if the jump had not ended it.
  Play(2);
  EXPECT_FLOAT_EQ(audio.bgm().volume(), 0.5f);
  audio.SetBGMVolume(0.1f, 1, false);  // lowering jumps too
  Play(1);
  EXPECT_FLOAT_EQ(audio.bgm().volume(), 0.1f);
}

TEST_F(AudioManagerTest, TwoEffectsInTheSameFrameBothSound) {
  auto eat = Clip("Eat.mp3");
  auto score = Clip("Score.mp3");
  ASSERT_TRUE(eat && score);
  AudioManager& audio = AudioManager::Instance();
  audio.PlaySound(eat);
  audio.PlaySound(score);
  EXPECT_EQ(audio.sound().voiceCount(), 2);
  EXPECT_TRUE(audio.sound().isPlaying());
  audio.StopSound();
  EXPECT_FALSE(audio.sound().isPlaying());
}

TEST_F(AudioManagerTest, TheHolderSurvivesSceneLoadsAndMissingPathsPlayNothing) {
  app->scenes().SetSceneSource([](const std::string&) { return std::string(R"({"objects": []})"); });
  AudioManager& audio = AudioManager::Instance();
  app->scenes().LoadScene("Next");
  app->RunFrame();
  // Exists is asked before Instance, which might create a new holder and so hide the loss of the
  // old one.
  EXPECT_TRUE(AudioManager::Exists());
  EXPECT_EQ(&AudioManager::Instance(), &audio);
  audio.PlaySound("BundleRes/Audio/Nope.mp3");
  audio.PlayBGM("BundleRes/Audio/Nope.mp3");
  EXPECT_FALSE(audio.sound().isPlaying());
  EXPECT_FALSE(audio.bgm().isPlaying());
  audio.UnPauseBGM();  // no clip: nothing happens
  EXPECT_FALSE(audio.bgm().isPlaying());
}

// The music on the real mixer (SDL's dummy driver mixes in real time): what is heard when a track starts,
// switches, pauses, resumes and stops.
class AudioManagerMusicTest : public AudioManagerTest {
 protected:
  void SetUp() override {
    AudioManagerTest::SetUp();
    ASSERT_TRUE(engine::AudioDevice::Open()) << "no mixer on SDL's dummy driver";
  }
  static float Heard(float hz) { return sftest::ToneLevel(sftest::Listen(0.25f), hz); }
};

TEST_F(AudioManagerMusicTest, ATrackPlaysSwitchesPausesResumesAndStops) {
  AudioManager& audio = AudioManager::Instance();
  audio.SetBGMVolume(1, 1, false);
  audio.PlayBGM(sftest::ToneClip(441, 0.4f, true));
  EXPECT_NEAR(Heard(441), 0.4f, 0.06f) << "the menu's track plays";

  audio.PlayBGM(sftest::ToneClip(1323, 0.4f, true));
  auto switched = sftest::Listen(0.25f);
  EXPECT_NEAR(sftest::ToneLevel(switched, 1323), 0.4f, 0.06f) << "the play scene's track replaces it";
  EXPECT_LT(sftest::ToneLevel(switched, 441), 0.03f) << "and the old one is gone";

  audio.PauseBGM();
  EXPECT_LT(sftest::Peak(sftest::Listen(0.2f)), 0.01f) << "paused: silence";
  audio.UnPauseBGM();
  EXPECT_NEAR(Heard(1323), 0.4f, 0.06f) << "resumed";
  audio.StopBGM();
  EXPECT_LT(sftest::Peak(sftest::Listen(0.2f)), 0.01f) << "stopped: silence";
  EXPECT_FALSE(audio.bgm().isPlaying());
}

TEST_F(AudioManagerMusicTest, TheShippedTracksPlayByTheirPathsAndTheFadeIsHeard) {
  AudioManager& audio = AudioManager::Instance();
  audio.PlayBGM("BundleRes/Audio/BGM1.mp3");
  audio.SetBGMVolume(0.3f, 0.1f, true);
  ASSERT_TRUE(audio.bgm().isPlaying());
  EXPECT_LT(sftest::Peak(sftest::Listen(0.2f)), 0.005f) << "a fade starts from silence";
  Play(5);  // half the fade
  float half = sftest::Peak(sftest::Listen(0.5f));
  EXPECT_GT(half, 0.01f) << "the menu music is heard";
  audio.SetBGMVolume(0.3f, 1, false);
  EXPECT_GT(sftest::Peak(sftest::Listen(0.5f)), half * 1.3f) << "louder at its full volume";
  audio.PlayBGM("BundleRes/Audio/BGM2.mp3");
  EXPECT_GT(sftest::Peak(sftest::Listen(0.5f)), 0.01f) << "the play music is heard";
}
