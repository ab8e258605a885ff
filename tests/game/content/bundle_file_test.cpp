// Bundles read in place from scrambled files: every entry reads back whatever the key's length and wherever
// the file's last, partial block falls; a wrong key, a missing file or a folder opens nothing.
#include "game/content/bundle_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/content/file_helper.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t size, int seed) {
  Bytes out(size);
  for (size_t i = 0; i < size; ++i)
    out[i] = uint8_t(i * 31 + size_t(seed) * 7 + i / 113);
  return out;
}

TEST(BundleFile, EntriesOfAScrambledFileReadBackInPlace) {
  sftest::TempDir dir;
  const std::vector<std::pair<std::string, Bytes>> entries = {
      {"a.png", Pattern(70001, 1)}, {"b.txt", Pattern(13, 2)}, {"c.obj", Pattern(5003, 3)}};
  for (std::string key : {"12345678", "abcde", ""}) {
    for (bool compress : {false, true}) {
      SCOPED_TRACE(key + (compress ? " compressed" : " stored"));
      engine::BundleWriter writer;
      for (const auto& [name, bytes] : entries)
        writer.Add(name, bytes, compress);
      std::string error;
      Bytes file = *writer.Finish(error);
      if (!key.empty()) {
        EXPECT_NE(file.size() % key.size(), 0u) << "a partial last block to unscramble";
      }
      Common::FileHelper::EncryptInPlace(file, key);
      const std::string path = (dir / "x.bundle").string();
      ASSERT_TRUE(Common::FileHelper::WriteBytesToFile(path, file, false));
      auto archive = Common::OpenBundleFile(path, key, error);
      ASSERT_TRUE(archive) << error;
      for (const auto& [name, bytes] : entries)
        EXPECT_EQ(archive->Read(name, error), bytes) << name << ": " << error;
      if (!key.empty()) {
        EXPECT_EQ(Common::OpenBundleFile(path, "wrongkey", error), nullptr);
      }
    }
  }
}

TEST(BundleFile, WhatIsNoBundleFileOpensNothingAndSaysWhy) {
  sftest::TempDir dir;
  std::string error;
  EXPECT_EQ(Common::OpenBundleFile((dir / "missing.bundle").string(), "12345678", error), nullptr);
  EXPECT_FALSE(error.empty());
  std::filesystem::create_directories(dir / "folder.bundle");
  EXPECT_EQ(Common::OpenBundleFile((dir / "folder.bundle").string(), "12345678", error), nullptr);
  EXPECT_EQ(error, "not a regular file");
}

}  // namespace
