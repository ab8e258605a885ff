/*
 * Makes a randomly named temporary folder and deletes it with its content, reads and writes whole
 * files as raw bytes, and finds the asset and build folders from the environment or a built-in
 * default.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace sftest {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("sftest-" + std::to_string(rd()) + std::to_string(attempt));
    std::error_code ec;
    // False also when the folder already exists, so a taken name leads to another attempt instead
    // of a shared folder.
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
  path_ = base / "sftest-fallback";
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal is dropped instead of thrown out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

static std::filesystem::path FromEnv(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  // A variable set to an empty text counts as unset.
  return v && *v ? std::filesystem::path(v) : std::filesystem::path(fallback);
}

std::filesystem::path AssetRoot() {
  return FromEnv("SF_ASSET_ROOT", SF_DEFAULT_ASSET_ROOT);
}
std::filesystem::path BuildRoot() {
  return FromEnv("SF_BUILD_ROOT", SF_DEFAULT_BUILD_ROOT);
}

}  // namespace sftest
