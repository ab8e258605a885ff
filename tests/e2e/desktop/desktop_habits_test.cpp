// The desktop's keys on a running app: F12 writes a PNG into the pictures folder and says where (or says
// that it could not), and where that folder is.
#include "app/desktop_habits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/input/input.h"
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
  void SetUp() override {
    app = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 1.0 / 30, .dataDir = data.path()});
    engine::DeviceSettings settings;
    settings.width = 90;
    settings.height = 160;
    auto device = engine::CreateRenderDevice(settings);
    if (!device) GTEST_SKIP() << "no headless GL here";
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

}  // namespace
