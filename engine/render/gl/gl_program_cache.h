#pragma once
// Compiled shader programs kept on disk between runs, where the driver hands them out (program binaries):
// one file per program, named by a digest of the driver and the program's full source text, in a folder
// of the driver's own below the cache folder (so an updated driver starts afresh; folders of other drivers
// are removed when the cache opens). A file that is short, damaged or written for other text is ignored.
// Internal to engine/render; no GL calls here.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gl {

class ProgramCache {
 public:
  struct Binary {
    uint32_t format = 0;  // the driver's binary format
    std::vector<uint8_t> bytes;
  };

  ProgramCache() = default;  // disabled
  // Disabled (finds and stores nothing) when `folder` is empty or can't be made.
  ProgramCache(const std::filesystem::path& folder, std::string_view driver);

  bool enabled() const { return !folder_.empty(); }
  const std::filesystem::path& folder() const { return folder_; }
  std::optional<Binary> Find(std::string_view vertex, std::string_view fragment) const;
  // Written whole or not at all (a temporary file renamed into place).
  void Store(std::string_view vertex, std::string_view fragment, const Binary& binary) const;
  // Removes the program's file (the driver refused it).
  void Forget(std::string_view vertex, std::string_view fragment) const;

 private:
  struct Key {
    uint64_t name, check;  // two digests of the same text with different seeds
  };
  Key KeyOf(std::string_view vertex, std::string_view fragment) const;
  std::filesystem::path FileOf(const Key& key) const;

  std::filesystem::path folder_;
  std::string driver_;
};

}  // namespace engine::gl
