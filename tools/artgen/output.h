#pragma once
// The generator's output folder: writes files below a root, creating folders, and remembers what it
// wrote (relative paths, in order) for the listing and the tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

class Output {
 public:
  explicit Output(std::filesystem::path root) : root_(std::move(root)) {}

  // Both return false (and log to stderr) when the file can't be written.
  bool WriteText(const std::string& relPath, const std::string& text);
  bool WriteBytes(const std::string& relPath, const std::vector<uint8_t>& bytes);

  const std::filesystem::path& Root() const { return root_; }
  const std::vector<std::string>& Files() const { return files_; }
  bool Ok() const { return ok_; }

 private:
  bool Write(const std::string& relPath, const char* data, size_t size);
  std::filesystem::path root_;
  std::vector<std::string> files_;
  bool ok_ = true;
};

}  // namespace artgen
