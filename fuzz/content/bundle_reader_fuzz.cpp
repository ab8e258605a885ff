// A bundle file from arbitrary bytes: unscrambled, opened and every entry read and made into an asset, both
// directly and through the asset loader reading it from disk. Errors are fine; crashes, leaks and
// undefined behaviour are not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_kinds.h"
#include "engine/assets/bundle_archive.h"
#include "engine/platform/log.h"
#include "game/content/app_config.h"
#include "game/content/assets_manager.h"
#include "game/content/file_helper.h"

// Takes each input down two paths. In memory, the bytes are unscrambled and opened as an archive,
// and each entry that reads is handed to the asset factory. The untouched input then goes to disk
// as the one bundle named by a resource map, and the asset loader is asked for the names found in
// memory. The temporary content root and its map are set up once per process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path root = [] {
    engine::Log::SetStderrLevel(engine::LogLevel(int(engine::LogLevel::Error) + 1));  // nothing to stderr
    // The process id keeps fuzzers running side by side out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("sf-fuzz-bundle-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Bundle");
    std::string map =
        Common::FileHelper::TextEncrypt("ui|fuzz.bundle", Common::AppConfig::kDefaultAssetSecretKey);
    std::ofstream(dir / "Bundle/resMap.txt", std::ios::binary) << map;
    Common::AppConfig::SetContentRoot(dir.string());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(root, ec);
    });
    return dir;
  }();
  const std::string key = Common::AppConfig::kDefaultAssetSecretKey;

  std::vector<uint8_t> bytes(data, data + size);
  Common::FileHelper::Decrypt(bytes, key);
  std::string error;
  // Stays empty when the archive is refused, so the loader is then asked only for a.txt.
  std::vector<std::string> names;
  if (auto archive = engine::BundleArchive::Open(bytes, error)) {
    names = archive->EntryNames();
    for (const std::string& name : names) {
      auto entry = archive->Read(name, error);
      if (entry && entry->size() != archive->EntrySize(name)) __builtin_trap();
      if (entry)
        engine::AssetKinds::Create(
            name, std::string_view(reinterpret_cast<const char*>(entry->data()), entry->size()), error);
    }
  }

  {
    // The inner scope closes the stream, so the whole file is written before the loader opens it.
    std::ofstream out(root / "Bundle/fuzz.bundle", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  Common::AssetsManager::Reset();
  Common::AssetsManager::LoadAsset("BundleRes/UI/a.txt");
  for (size_t i = 0; i < names.size() && i < 8; ++i)
    Common::AssetsManager::LoadAsset("BundleRes/UI/" + names[i]);
  Common::AssetsManager::UnLoadAllBundle(true);
  return 0;
}
