#pragma once
// A full disk for the time the object lives: files of this process can't grow past `bytes` (writes past it
// fail with EFBIG instead of raising SIGXFSZ), as they would on a disk with no room left. Output to
// pipes and terminals is not limited.
#include <sys/resource.h>
#include <sys/types.h>

namespace sftest {

class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes = 0);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  struct rlimit before_ {};
  void (*handler_)(int) = nullptr;
};

}  // namespace sftest
