// Where content lives, and the asset key setting.
#include "game/content/app_config.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/app/app.h"
#include "engine/platform/settings.h"

namespace Common {

namespace {

// Settles the folder that content is read from and hands out the asset key. The override, the
// environment and the running app are asked again on each ContentRoot call, so a change shows in
// the next call, while a path built from an earlier result stays as it was.
std::string& RootOverride() {
  static std::string root;
  return root;
}

std::string ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace

std::string AppConfig::AssetSecretKey() {
  return engine::Settings::Current().GetString(kAssetSecretKeySetting, kDefaultAssetSecretKey);
}

std::string AppConfig::ConfigPath() {
  return ContentRoot() + "/Config/";
}

const char* AppConfig::GetPlatformFolder() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return "iOS";
#else
  return "OSX";
#endif
#elif defined(_WIN32)
  return "Windows";
#else
  return nullptr;
#endif
}

std::string AppConfig::ContentRoot() {
  if (!RootOverride().empty()) return RootOverride();
  // A variable that is set but empty counts as unset, and the search goes on.
  if (const char* env = std::getenv(kContentDirVariable); env && *env) return env;
  if (engine::App* app = engine::App::TryCurrent(); app && !app->options().contentDir.empty())
    return app->options().contentDir.string();
  // Last resort, and "." if the link to the program can't be read.
  return ExecutableFolder();
}

void AppConfig::SetContentRoot(std::string root) {
  RootOverride() = std::move(root);
}

}  // namespace Common
