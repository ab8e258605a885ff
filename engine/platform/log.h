#pragma once
// The engine log: four levels, to stderr and to a file in the data folder, plus sinks that tests and tools
// attach to read what was logged. Messages are UTF-8 and stand as given. Safe from any thread.
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

namespace Log {

void Write(LogLevel level, std::string_view message);
inline void Debug(std::string_view message) {
  Write(LogLevel::Debug, message);
}
inline void Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
inline void Warning(std::string_view message) {
  Write(LogLevel::Warning, message);
}
inline void Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

// Lines at or above this level go to stderr (default Warning; SF_LOG_LEVEL=debug|info|warning|error
// overrides).
void SetStderrLevel(LogLevel level);
// Appends every line (all levels) to this file; an empty path closes it. Returns false if it cannot be
// opened.
bool SetFile(const std::filesystem::path& file);
std::filesystem::path File();

// A sink sees every line of every level. Returns a handle for RemoveSink.
using Sink = std::function<void(LogLevel, std::string_view)>;
int AddSink(Sink sink);
void RemoveSink(int handle);

}  // namespace Log

// Concatenates anything streamable: Cat("loaded ", n, " rows").
template <class... Parts>
std::string Cat(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

}  // namespace engine
