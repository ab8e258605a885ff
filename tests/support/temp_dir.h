#pragma once
// A fresh, empty folder under the system's temporary folder, removed when the object goes.
#include <filesystem>
#include <string>
#include <string_view>

namespace sftest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The whole content of a file ("" if it cannot be read), and a file written whole (its folders made).
std::string ReadWholeFile(const std::filesystem::path& file);
void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

// The source asset folder (assets/) and the build folder of this build (SF_ASSET_ROOT / SF_BUILD_ROOT
// override).
std::filesystem::path AssetRoot();
std::filesystem::path BuildRoot();

}  // namespace sftest
