// The phone's life cycle in a game, through SDL's own event queue: going to the background pauses the game
// and saves at once; in the background nothing is drawn; coming back leaves the game paused until the
// player resumes it; low memory lets go of what the bundles can give again; and a lost GPU context is made
// again with everything on it, so the next picture is the one before.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "game/content/assets_manager.h"
#include "game/core/clock_hold.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "tests/support/composed_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LifecycleTest : public sftest::ProgramTest {
 protected:
  void Start(bool gpu) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    StartProgram({.width = 270, .height = 480, .gpu = gpu, .controlsSeen = false});
    engine::Input::SetPlatformPolling(true);
    ASSERT_TRUE(app_->scenes().LoadSceneNow("Boot"));
    Until([this] { return app_->scenes().active().name() == "Main"; }, 600);
    ASSERT_EQ(app_->scenes().active().name(), "Main");
    ASSERT_TRUE(GameManager::Ins().GamePlay());
    app_->RunFrames(30);
    ASSERT_EQ(app_->scenes().active().name(), "GamePlay");
  }

  void TearDown() override {
    engine::Input::SetPlatformPolling(false);
    ProgramTest::TearDown();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  static void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  // The frame now on the screen, read back through a screenshot.
  std::shared_ptr<engine::Texture> Picture(const std::string& name) {
    const fs::path file = data_ / (name + ".png");
    render_->RequestScreenshot(file);
    app_->RunFrame();
    std::string bytes = ReadAll(file);
    return engine::Texture::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, name);
  }
};

TEST_F(LifecycleTest, TheBackgroundPausesAndSavesDrawsNothingAndTheGameWaitsForThePlayerAfter) {
  Start(false);
  ASSERT_FALSE(GameManager::Ins().IsPaused());
  UserData::Instance().AddGold(500);  // a change not yet written
  const uint64_t gold = UserData::Instance().GetGold();

  Push(SDL_APP_WILLENTERBACKGROUND);
  app_->RunFrame();
  EXPECT_TRUE(GameManager::Ins().IsPaused()) << "going away pauses the game";
  EXPECT_NE(ReadAll(data_ / "settings.json").find(std::to_string(gold)), std::string::npos)
      << "the gold is on disk before the phone may end the program";

  Push(SDL_APP_DIDENTERBACKGROUND);
  app_->RunFrame();
  EXPECT_TRUE(app_->inBackground());
  const uint64_t drawn = render_->device().frameCount();
  app_->RunFrames(3);
  EXPECT_EQ(render_->device().frameCount(), drawn) << "nothing is drawn in the background";

  Push(SDL_APP_WILLENTERFOREGROUND);
  Push(SDL_APP_DIDENTERFOREGROUND);
  app_->RunFrames(2);
  EXPECT_FALSE(app_->inBackground());
  EXPECT_GT(render_->device().frameCount(), drawn) << "back in front, the game is drawn again";
  EXPECT_TRUE(GameManager::Ins().IsPaused()) << "the game waits for the player's word to go on";
  GameManager::Ins().Resume();
  EXPECT_FALSE(GameManager::Ins().IsPaused());
}

TEST_F(LifecycleTest, LowMemoryClosesTheBundlesNobodyUsesAndTheyOpenAgainOnTheNextLoad) {
  Start(false);
  const size_t open = Common::AssetsManager::LoadedBundleNames().size();
  Push(SDL_APP_LOWMEMORY);
  app_->RunFrame();
  EXPECT_LT(Common::AssetsManager::LoadedBundleNames().size(), open);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "low memory"));
  // What was let go comes back when it is asked for.
  EXPECT_NE(Common::AssetsManager::Load<engine::TextAsset>("BundleRes/Config/Config_Food.csv"), nullptr);
  app_->RunFrames(30);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// The mean difference of two pictures of one size (0: the same, 3: black against white).
double MeanDifference(const engine::Texture& a, const engine::Texture& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      engine::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  return sum / (double(a.width()) * a.height());
}

TEST_F(LifecycleTest, ALostGpuContextIsMadeAgainWithEverythingOnIt) {
  Start(true);
  if (render_->device().backend() == engine::DeviceBackend::Null) GTEST_SKIP() << "no headless GPU here";
  // A still scene to compare: the snake set off (the ready cue gone), the first day's tip gone, the clock
  // held (the pause panel would cover the scene).
  engine::Input::InjectKey(engine::KeyCode::D, true);
  app_->RunFrames(10);
  engine::Input::InjectKey(engine::KeyCode::D, false);
  app_->RunFrames(90);
  Common::ClockHold::Take(this);
  app_->RunFrames(5);
  // Two frames in a row show what the page animations alone change from one frame to the next.
  auto earlier = Picture("earlier");
  auto before = Picture("before");
  const uint64_t serial = render_->device().serial();

  Push(SDL_RENDER_DEVICE_RESET);  // what SDL says when it had to make a new context
  auto after = Picture("after");
  EXPECT_NE(render_->device().serial(), serial) << "the device was made again";
  EXPECT_NE(render_->device().backend(), engine::DeviceBackend::Null);

  ASSERT_TRUE(earlier && before && after);
  ASSERT_EQ(before->width(), after->width());
  ASSERT_EQ(before->height(), after->height());
  const double blank = MeanDifference(*before, engine::Texture(before->width(), before->height()));
  EXPECT_GT(blank, 0.1) << "the picture before holds a scene";
  // The frame after the lost context differs from the one before no more than two frames in a row do:
  // meshes, textures, shaders, the ground's colour and the UI all came back.
  const double animation = MeanDifference(*earlier, *before);
  EXPECT_LE(MeanDifference(*before, *after), animation + 2e-4)
      << "a frame apart, the pictures differ by " << animation;
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
  Common::ClockHold::Release(this);
}

}  // namespace
