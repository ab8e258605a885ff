#include "app/desktop_habits.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/render/render_system.h"
#include "game/core/language_manager.h"
#include "game/data/data_links.h"

namespace app {

namespace {

constexpr const char* kWidthKey = "WindowWidth";
constexpr const char* kHeightKey = "WindowHeight";

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// XDG_PICTURES_DIR="$HOME/Pictures" from ~/.config/user-dirs.dirs; "" when it names none (or only $HOME,
// which is how the file says a folder is turned off).
std::string PicturesFromUserDirs() {
  std::string home = Environment("HOME");
  std::filesystem::path config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) {
    if (home.empty()) return {};
    config = std::filesystem::path(home) / ".config";
  }
  std::ifstream in(config / "user-dirs.dirs");
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    while (value.size() > 1 && value.back() == '/')
      value.pop_back();
    if (value.empty() || value.front() != '/' || value == home) return {};
    return value;
  }
  return {};
}

// The home folder written as "~", so a tip stays short.
std::string ShortPath(const std::filesystem::path& path) {
  std::string text = path.string(), home = Environment("HOME");
  if (!home.empty() && text.rfind(home + "/", 0) == 0) return "~" + text.substr(home.size());
  return text;
}

// Alt+Enter as the keys came, in order: a quick chord can go down and up within one frame.
bool AltEnterPressed() {
  using engine::KeyCode;
  // Alt as it was before this frame's events: its state now, undone by each of them, last first.
  const auto& events = engine::Input::frameEvents();
  bool left = engine::Input::GetKey(KeyCode::LeftAlt), right = engine::Input::GetKey(KeyCode::RightAlt);
  for (auto e = events.rbegin(); e != events.rend(); ++e)
    if (e->type == engine::InputEvent::Type::Key &&
        (e->key == KeyCode::LeftAlt || e->key == KeyCode::RightAlt))
      (e->key == KeyCode::LeftAlt ? left : right) = !e->down;
  for (const engine::InputEvent& e : events) {
    if (e.type != engine::InputEvent::Type::Key) continue;
    if (e.key == KeyCode::LeftAlt) left = e.down;
    if (e.key == KeyCode::RightAlt) right = e.down;
    if (e.down && (e.key == KeyCode::Return || e.key == KeyCode::KeypadEnter) && (left || right)) return true;
  }
  return false;
}

void TakeScreenshot(engine::RenderSystem& render, const std::filesystem::path& dataDir) {
  std::filesystem::path path = NewScreenshotPath(ScreenshotFolder(dataDir));
  // The log names the file (the render system says where it was written); the tip names the folder.
  render.RequestScreenshot(path, [path](bool written) {
    if (written) {
      DataLinks::ShowTip(Common::Tr("截图已保存到") + "\n" + ShortPath(path.parent_path()));
    } else {
      engine::Log::Error("Screenshot not saved: " + path.string() + " could not be written");
      DataLinks::ShowTip(Common::Tr("截图保存失败"));
    }
  });
}

}  // namespace

engine::Vector2Int RememberedWindowSize(const engine::Settings& settings) {
  int w = settings.GetInt(kWidthKey, 0), h = settings.GetInt(kHeightKey, 0);
  return w > 0 && h > 0 ? engine::Vector2Int{w, h} : engine::Vector2Int{};
}

std::filesystem::path ScreenshotFolder(const std::filesystem::path& dataDir) {
  std::string pictures = Environment("XDG_PICTURES_DIR");
  if (pictures.empty() || pictures.front() != '/') pictures = PicturesFromUserDirs();
  if (pictures.empty()) return dataDir;
  return std::filesystem::path(pictures) / "serpentforge";
}

std::filesystem::path NewScreenshotPath(const std::filesystem::path& folder) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = folder / (std::string("serpentforge-") + stamp + ".png");
  for (int n = 2; std::filesystem::exists(path); ++n)
    path = folder / (std::string("serpentforge-") + stamp + "-" + std::to_string(n) + ".png");
  return path;
}

void InstallDesktopHabits(engine::App& app, engine::RenderSystem& render, const DesktopOptions& options) {
  engine::RenderSystem* system = &render;
  std::filesystem::path dataDir = options.dataDir;
  // After the input step, so this frame's keys are known.
  app.AddHook(engine::FramePhase::Input, [system, dataDir] {
    if (engine::RenderSystem::Current() != system) return;  // the system went before the app
    using engine::Input::GetKeyDown;
    using engine::KeyCode;
    engine::RenderDevice& device = system->device();
    if (GetKeyDown(KeyCode::F11) || AltEnterPressed()) device.SetFullscreen(!device.fullscreen());
    if (GetKeyDown(KeyCode::F12)) TakeScreenshot(*system, dataDir);
  });
  // The windowed size is kept as the player leaves it (not while fullscreen or maximised).
  app.AddHook(engine::FramePhase::EndOfFrame, [system, &app] {
    if (engine::RenderSystem::Current() != system) return;
    engine::Vector2Int size = system->device().windowSize();
    if (size.x <= 0 || size.y <= 0 || size == RememberedWindowSize(app.settings())) return;
    app.settings().SetInt(kWidthKey, size.x);
    app.settings().SetInt(kHeightKey, size.y);
  });
}

}  // namespace app
