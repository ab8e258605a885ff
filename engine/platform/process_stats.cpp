// Process start time and memory from /proc/self.
#include "engine/platform/process_stats.h"

#include <time.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace engine {

namespace {

// The start time field of /proc/self/stat: the 22nd, counted after the command name's closing parenthesis
// (the name may hold spaces and parentheses of its own).
long long StartTicks() {
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  for (int index = 3; fields >> field; ++index)
    if (index == 22) return std::stoll(field);
  return -1;
}

double StatusKiB(const std::string& text, const char* key) {
  size_t at = text.find(key);
  if (at == std::string::npos) return -1;
  return std::stod(text.substr(at + std::char_traits<char>::length(key)));
}

}  // namespace

double MillisSinceProcessStart() {
  static const long long startTicks = StartTicks();  // fixed for the process: read once
  long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (startTicks < 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
  return nowMs - double(startTicks) * 1000.0 / double(ticksPerSecond);
}

ProcessMemory ReadProcessMemory() {
  std::ifstream in("/proc/self/status");
  std::stringstream text;
  text << in.rdbuf();
  const std::string status = text.str();
  auto mib = [&](const char* key) {
    double kib = StatusKiB(status, key);
    return kib < 0 ? -1 : kib / 1024.0;
  };
  return {mib("VmRSS:"), mib("VmHWM:"), mib("RssAnon:")};
}

void ReturnFreeHeapToSystem() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

size_t FreeHeapBytes() {
#if defined(__GLIBC__)
  return mallinfo2().fordblks;
#else
  return 0;
#endif
}

}  // namespace engine
