#include "engine/platform/window_area.h"

#include <mutex>

namespace engine::WindowArea {

namespace {
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
Area& Current() {
  static Area area;
  return area;
}
}  // namespace

void Set(const Area& area) {
  std::lock_guard lock(Lock());
  Current() = area;
}

Area Get() {
  std::lock_guard lock(Lock());
  return Current();
}

}  // namespace engine::WindowArea
