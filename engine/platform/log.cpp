#include "engine/platform/log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>

namespace engine {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

namespace {

// The terminal hears only what needs a look by default; the log file keeps every line.
LogLevel LevelFromEnv() {
  const char* v = std::getenv("SF_LOG_LEVEL");
  if (!v) return LogLevel::Warning;
  std::string s(v);
  if (s == "debug") return LogLevel::Debug;
  if (s == "info") return LogLevel::Info;
  if (s == "error") return LogLevel::Error;
  return LogLevel::Warning;
}

struct LogState {
  std::mutex mutex;
  LogLevel stderrLevel = LevelFromEnv();
  std::ofstream file;
  std::filesystem::path filePath;
  std::map<int, Log::Sink> sinks;
  int nextSink = 1;
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging stays valid during static teardown
  return *state;
}

std::string TimeStamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Keeps only the part below a second: 5042 ms leaves 42, printed as 042.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, int(ms));
  return buf;
}

}  // namespace

namespace Log {

// Sinks get the bare message without time or level text. They run while the mutex is held, and it
// is not recursive, so a sink must not call back into Log.
void Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::string line = TimeStamp() + " [" + LogLevelName(level) + "] " + std::string(message);
  if (level >= s.stderrLevel) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file.is_open()) {
    s.file << line << '\n';
    s.file.flush();
  }
  for (auto& [handle, sink] : s.sinks)
    sink(level, message);
}

void SetStderrLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().stderrLevel = level;
}

// The old file is closed first, so after a failure there is no log file and File() is empty. An
// error creating the folder shows up as a failed open.
bool SetFile(const std::filesystem::path& file) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  s.filePath.clear();
  if (file.empty()) return true;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  s.file.open(file, std::ios::app);
  if (!s.file.is_open()) return false;
  s.filePath = file;
  return true;
}

std::filesystem::path File() {
  std::lock_guard lock(State().mutex);
  return State().filePath;
}

int AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Handles count up from 1 and are not reused, so a stale one removes nothing.
  int handle = s.nextSink++;
  s.sinks[handle] = std::move(sink);
  return handle;
}

void RemoveSink(int handle) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(handle);
}

}  // namespace Log
}  // namespace engine
