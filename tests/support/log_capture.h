#pragma once
// Collects every engine log line while alive, so a test can check what was reported.
#include <string>
#include <vector>

#include "engine/platform/log.h"

namespace sftest {

class LogCapture {
 public:
  struct Line {
    engine::LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // True if some line contains `text` (at `level`, when given).
  bool Contains(const std::string& text) const;
  bool Contains(engine::LogLevel level, const std::string& text) const;
  int Count(engine::LogLevel level) const;
  std::vector<Line> Lines() const;
  void Clear();

 private:
  int handle_ = 0;
  struct Shared;
  Shared* shared_;
};

}  // namespace sftest
