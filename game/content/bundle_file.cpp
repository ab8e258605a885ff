// Bundles read in place: a file descriptor per bundle, each read widened to whole scrambler blocks.
#include "game/content/bundle_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "game/content/file_helper.h"

namespace Common {

namespace {

class ScrambledFile : public engine::BundleArchive::ByteSource {
 public:
  ScrambledFile(int fd, uint64_t size, std::string_view key) : fd_(fd), size_(size), key_(key) {}
  ~ScrambledFile() override { close(fd_); }
  uint64_t size() const override { return size_; }

  bool ReadAt(uint64_t offset, std::span<uint8_t> out, std::string& error) override {
    if (offset + out.size() > size_) {
      error = "a read past the end of the bundle";
      return false;
    }
    if (key_.empty()) return ReadExactly(offset, out, error);
    // Whole blocks from a block's start; a stretch that reaches into the last, partial block takes it all.
    const uint64_t n = key_.size(), whole = size_ / n * n;
    const uint64_t begin = offset / n * n;
    uint64_t end = (offset + out.size() + n - 1) / n * n;
    if (end > whole) end = size_;
    scratch_.resize(size_t(end - begin));
    if (!ReadExactly(begin, scratch_, error)) return false;
    FileHelper::DecryptInPlace(scratch_, key_);
    std::memcpy(out.data(), scratch_.data() + (offset - begin), out.size());
    return true;
  }

 private:
  bool ReadExactly(uint64_t offset, std::span<uint8_t> out, std::string& error) {
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = pread(fd_, out.data() + done, out.size() - done, off_t(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? std::strerror(errno) : "the bundle file got shorter";
        return false;
      }
      done += size_t(n);
    }
    return true;
  }

  int fd_;
  uint64_t size_;
  std::string key_;
  std::vector<uint8_t> scratch_;
};

}  // namespace

std::unique_ptr<engine::BundleArchive> OpenBundleFile(const std::string& path, std::string_view key,
                                                      std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    close(fd);
    return nullptr;
  }
  return engine::BundleArchive::Open(std::make_unique<ScrambledFile>(fd, uint64_t(info.st_size), key), error);
}

}  // namespace Common
