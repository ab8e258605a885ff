// The desktop's keys on a running app: F12 writes a PNG into the pictures folder and says where (or says
// that it could not), and where that folder is; F11 and Alt+Enter switch a window to fullscreen and back.
#include "app/desktop_habits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/input/input_mapping.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "game/data/data_links.h"
#include "tests/support/log_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Pngs(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".png") out.push_back(entry.path());
  return out;
}

class DesktopKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(engine::DeviceBackend::Headless); }
  void Start(engine::DeviceBackend backend) {
    app = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 1.0 / 30, .dataDir = data.path()});
    engine::DeviceSettings settings;
    settings.backend = backend;
    settings.width = 90;
    settings.height = 160;
    auto device = engine::CreateRenderDevice(settings);
    if (!device)
      GTEST_SKIP() << "no " << (backend == engine::DeviceBackend::Window ? "window" : "headless GL")
                   << " here";
    render = std::make_unique<engine::RenderSystem>(std::move(device));
    render->AttachTo(*app);
    engine::Input::Install(*app);
    app::InstallDesktopHabits(*app, *render, {.dataDir = data.path()});
    DataLinks::SetTipBox([this](const std::string& text) { tips.push_back(text); });
  }
  void TearDown() override {
    render.reset();
    app.reset();
  }
  void PressF12() {
    engine::Input::InjectKey(engine::KeyCode::F12, true);
    engine::Input::InjectKey(engine::KeyCode::F12, false);
    app->RunFrame();
  }
  // Keys going down (true) and up in order, within one frame.
  void Keys(std::initializer_list<std::pair<engine::KeyCode, bool>> keys) {
    for (auto [key, down] : keys)
      engine::Input::InjectKey(key, down);
    app->RunFrame();
  }

  sftest::TempDir data, home;
  sftest::ScopedEnv homeEnv{"HOME", home.path().c_str()};
  sftest::ScopedEnv configEnv{"XDG_CONFIG_HOME", nullptr};
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::RenderSystem> render;
  std::vector<std::string> tips;
  sftest::LogCapture log;
};

TEST_F(DesktopKeysTest, F12WritesAPngIntoThePicturesFolderAndSaysWhere) {
  sftest::ScopedEnv pictures("XDG_PICTURES_DIR", (home.path() / "Pictures").c_str());
  PressF12();
  PressF12();  // a second shot in the same second gets a name of its own
  auto shots = Pngs(home.path() / "Pictures" / "serpentforge");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_GT(fs::file_size(shots[0]), 100u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Screenshot written to " + shots[0].string()) ||
              log.Contains(engine::LogLevel::Info, "Screenshot written to " + shots[1].string()));
  ASSERT_EQ(tips.size(), 2u);
  EXPECT_EQ(tips[0], "截图已保存到\n~/Pictures/serpentforge");
}

TEST_F(DesktopKeysTest, AShotThatCannotBeWrittenIsAnErrorNotASuccess) {
  // The pictures folder names a file, so nothing can go below it.
  sftest::WriteWholeFile(home.path() / "Pictures", "not a folder");
  sftest::ScopedEnv pictures("XDG_PICTURES_DIR", (home.path() / "Pictures").c_str());
  PressF12();
  EXPECT_EQ(log.Count(engine::LogLevel::Error) > 0, true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Screenshot not saved"));
  EXPECT_FALSE(log.Contains("Screenshot written"));
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0], "截图保存失败");
}

TEST_F(DesktopKeysTest, ThePicturesFolderComesFromTheEnvironmentOrUserDirsElseTheDataFolder) {
  {
    sftest::ScopedEnv unset("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(app::ScreenshotFolder(data.path()), data.path()) << "no user-dirs.dirs";
    sftest::WriteWholeFile(home.path() / ".config" / "user-dirs.dirs",
                           "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(app::ScreenshotFolder(data.path()), home.path() / "Bilder" / "serpentforge");
    // The file's way of turning a folder off.
    sftest::WriteWholeFile(home.path() / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n");
    EXPECT_EQ(app::ScreenshotFolder(data.path()), data.path());
  }
  sftest::ScopedEnv pictures("XDG_PICTURES_DIR", "/srv/shots");
  EXPECT_EQ(app::ScreenshotFolder(data.path()), fs::path("/srv/shots/serpentforge"));
}

// The same keys on a window (SDL's offscreen video), which can go fullscreen.
class DesktopWindowKeysTest : public DesktopKeysTest {
 protected:
  void SetUp() override {
    // SDL unloads Mesa when its video stops, orphaning the driver's allocations (a leak report under
    // ASan); a live headless device keeps the driver loaded, as the game's own process does.
    engine::DeviceSettings headless;
    headless.width = headless.height = 8;
    keepDriver = engine::CreateRenderDevice(headless);
    Start(engine::DeviceBackend::Window);
  }
  std::unique_ptr<engine::RenderDevice> keepDriver;
  sftest::ScopedEnv video{"SDL_VIDEODRIVER", "offscreen"};
};

TEST_F(DesktopWindowKeysTest, F11AndAltEnterToggleFullscreenAndAltDodgesNothing) {
  using engine::KeyCode;
  engine::RenderDevice& device = render->device();
  ASSERT_FALSE(device.fullscreen());
  Keys({{KeyCode::F11, true}, {KeyCode::F11, false}});
  EXPECT_TRUE(device.fullscreen());
  Keys({{KeyCode::F11, true}, {KeyCode::F11, false}});
  EXPECT_FALSE(device.fullscreen());

  // Alt+Enter as a player presses it, frame by frame: Alt first, on its own, is no button of the game's.
  Keys({{KeyCode::LeftAlt, true}});
  EXPECT_FALSE(device.fullscreen());
  for (const engine::ButtonMapping& button : engine::Input::mapping().buttons)
    EXPECT_FALSE(engine::Input::GetButtonDown(button.name)) << "left Alt pressed " << button.name;
  Keys({{KeyCode::Return, true}});
  EXPECT_TRUE(device.fullscreen());
  Keys({{KeyCode::Return, false}, {KeyCode::LeftAlt, false}});
  EXPECT_TRUE(device.fullscreen());
  // A quick chord within one frame, with the right Alt; Enter alone toggles nothing.
  Keys({{KeyCode::RightAlt, true},
        {KeyCode::Return, true},
        {KeyCode::Return, false},
        {KeyCode::RightAlt, false}});
  EXPECT_FALSE(device.fullscreen());
  Keys({{KeyCode::Return, true}, {KeyCode::Return, false}});
  EXPECT_FALSE(device.fullscreen());
}

}  // namespace
