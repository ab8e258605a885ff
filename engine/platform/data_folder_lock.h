#pragma once
// One program at a time on a data folder: an advisory lock on "<folder>/instance.lock", held while the
// object lives and let go by the system however the process ends, so a crash leaves no stale lock. The
// file names the holder's process id, for the message a second instance gives.
//
//   DataFolderLock lock(dataDir);
//   if (!lock.held()) ... run without saving; lock.holder() is the other process
#include <sys/types.h>

#include <filesystem>

namespace engine {

class DataFolderLock {
 public:
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  bool held() const { return held_; }
  // The process id the holder wrote (0 if unknown); this process's own while held.
  pid_t holder() const { return holder_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  pid_t holder_ = 0;
};

}  // namespace engine
