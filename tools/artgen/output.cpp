// Writes generated files below the output root.
#include "tools/artgen/output.h"

#include <cstdio>
#include <fstream>

namespace artgen {

// Sends text and bytes through one Write, which creates folders, replaces an existing file and
// records the path once the write succeeds. A failure stays in ok_, so callers can check once at
// the end.
bool Output::WriteText(const std::string& relPath, const std::string& text) {
  return Write(relPath, text.data(), text.size());
}

bool Output::WriteBytes(const std::string& relPath, const std::vector<uint8_t>& bytes) {
  return Write(relPath, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool Output::Write(const std::string& relPath, const char* data, size_t size) {
  std::filesystem::path path = root_ / relPath;
  std::error_code ec;
  // The error code prevents an exception; a missing folder then shows up when the stream fails to
  // open.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(data, static_cast<std::streamsize>(size));
  if (!file) {
    std::fprintf(stderr, "sf-artgen: cannot write %s\n", path.string().c_str());
    ok_ = false;
    return false;
  }
  files_.push_back(relPath);
  return true;
}

}  // namespace artgen
