// The resource map from arbitrary bytes, plain and as a scrambled file: parsed without a crash, and what was
// parsed writes back to a text that parses to the same map.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/log.h"
#include "game/content/app_config.h"
#include "game/content/file_helper.h"
#include "game/content/res_map.h"

namespace {

void Check(const std::string& text) {
  Common::ResMap map;
  int added = Common::ParseResMap(text, map);
  if (added != int(map.size())) __builtin_trap();
  for (const auto& [name, file] : map)
    if (name.empty() || !Common::IsPlainFileName(file)) __builtin_trap();
  Common::ResMap again;
  Common::ParseResMap(Common::FormatResMap(map), again);
  if (again != map) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::Log::SetStderrLevel(engine::LogLevel(int(engine::LogLevel::Error) + 1));  // nothing to stderr
    return true;
  }();
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  Check(text);
  // As the loader reads the file: bytes to text, then unscrambled under the built-in key.
  Check(Common::FileHelper::TextDecrypt(
      Common::SerializeHelper::ConvertToString(std::string_view(text), Common::Encoding::UTF8),
      Common::AppConfig::kDefaultAssetSecretKey));
  return 0;
}
