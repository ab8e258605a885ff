#pragma once
// Builds content folders by hand for loader tests: scrambled bundle files and a scrambled resource map in
// <root>/Bundle/, with any file names and map text a test wants.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/bundle_archive.h"
#include "game/content/app_config.h"
#include "game/content/file_helper.h"

namespace sftest {

struct ContentFolder {
  using Entries = std::vector<std::pair<std::string, std::string>>;  // entry name, content

  std::filesystem::path root;
  std::string key = Common::AppConfig::kDefaultAssetSecretKey;

  std::filesystem::path bundleDir() const { return root / "Bundle"; }

  // The archive of `entries`, scrambled under the key (or plain, with scramble false).
  std::vector<uint8_t> BundleBytes(const Entries& entries, bool scramble = true) const {
    engine::BundleWriter writer;
    for (const auto& [name, content] : entries)
      writer.Add(name, std::vector<uint8_t>(content.begin(), content.end()));
    std::string error;
    std::vector<uint8_t> bytes = writer.Finish(error).value();
    if (scramble) Common::FileHelper::EncryptInPlace(bytes, key);
    return bytes;
  }
  void WriteFile(const std::string& file, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories(bundleDir());
    Common::FileHelper::WriteBytesToFile((bundleDir() / file).string(), bytes, false);
  }
  void WriteBundle(const std::string& file, const Entries& entries, bool scramble = true) const {
    WriteFile(file, BundleBytes(entries, scramble));
  }
  // The map text as given, scrambled under the key.
  void WriteMap(const std::string& text) const {
    std::string scrambled = Common::FileHelper::TextEncrypt(text, key);
    WriteFile("resMap.txt", std::vector<uint8_t>(scrambled.begin(), scrambled.end()));
  }
};

}  // namespace sftest
