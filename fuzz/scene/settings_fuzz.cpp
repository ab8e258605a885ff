// The settings file from arbitrary bytes: read or kept aside, never a crash; a read store saves and reloads
// with every value as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "engine/platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::filesystem::path dir = [] {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    auto d = std::filesystem::temp_directory_path() / ("sf-fuzz-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  auto file = dir / "settings.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  engine::Settings s;
  if (s.Open(file)) {
    // Every value that read is written back so that it reads the same.
    auto before = nlohmann::json::parse(data, data + size, nullptr, false);
    s.SetInt("fuzz", 1);
    s.Save();
    engine::Settings again;
    if (!again.Open(file) || again.GetInt("fuzz") != 1) __builtin_trap();
    auto after = nlohmann::json::parse(std::ifstream(file), nullptr, false);
    if (before.is_object() && before.contains("values")) {
      auto values = before["values"], written = after["values"];
      values.erase("fuzz");
      written.erase("fuzz");
      if (values != written) __builtin_trap();
    }
  }
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove(e.path(), ec);
  return 0;
}
