#pragma once
// What a desktop player expects of a game's window: it opens as large as the display allows at the game's
// shape, or at the size it was left at (kept in the settings); F11 and Alt+Enter switch fullscreen; F12
// saves a screenshot into the pictures folder and says where.
//
//   auto window = app::DesktopWindowSettings(app.settings());   // the size to open at
//   ... make the window ...
//   app::InstallDesktopHabits(app, *render, {.dataDir = ...});
#include <filesystem>
#include <string>

#include "engine/math/vector.h"

namespace engine {
class App;
class RenderSystem;
class Settings;
}  // namespace engine

namespace app {

// The game's shape on a desktop: the window opens at 9:16, and the frame keeps between 9:21 and 9:16
// (phones are no wider than 9:16 and seldom taller than 9:21) whatever shape the window is dragged to.
inline constexpr engine::Vector2Int kWindowAspect{9, 16};
inline constexpr float kMinFrameAspect = 9.0f / 21.0f, kMaxFrameAspect = 9.0f / 16.0f;

// The window size the last run was left at (0 x 0 when none is kept).
engine::Vector2Int RememberedWindowSize(const engine::Settings& settings);

// The folder F12 saves into: $XDG_PICTURES_DIR (or the pictures folder of the user's user-dirs.dirs)
// followed by "serpentforge", else `dataDir`.
std::filesystem::path ScreenshotFolder(const std::filesystem::path& dataDir);
// A fresh name in `folder`: serpentforge-<yyyyMMdd-HHmmss>.png, with -2, -3, ... when taken.
std::filesystem::path NewScreenshotPath(const std::filesystem::path& folder);

struct DesktopOptions {
  std::filesystem::path dataDir;
};

// Installs the keys and the window's memory on the app's frame.
void InstallDesktopHabits(engine::App& app, engine::RenderSystem& render, const DesktopOptions& options);

}  // namespace app
