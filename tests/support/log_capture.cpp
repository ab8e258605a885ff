/*
 * Registers a sink with the engine log, copies each line the sink receives into a list and answers
 * queries over that list. The sink and the queries take the same mutex, so lines may arrive from
 * another thread while a test reads.
 */
#include "tests/support/log_capture.h"

#include <mutex>

namespace sftest {

struct LogCapture::Shared {
  std::mutex mutex;
  std::vector<Line> lines;
};

LogCapture::LogCapture() : shared_(new Shared) {
  Shared* s = shared_;
  handle_ = engine::Log::AddSink([s](engine::LogLevel level, std::string_view text) {
    std::lock_guard lock(s->mutex);
    s->lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  // The sink writes through a raw pointer to the shared block, so it has to be gone before the
  // block is deleted.
  engine::Log::RemoveSink(handle_);
  delete shared_;
}

bool LogCapture::Contains(const std::string& text) const {
  std::lock_guard lock(shared_->mutex);
  for (auto& l : shared_->lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(engine::LogLevel level, const std::string& text) const {
  std::lock_guard lock(shared_->mutex);
  for (auto& l : shared_->lines)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(engine::LogLevel level) const {
  std::lock_guard lock(shared_->mutex);
  int n = 0;
  for (auto& l : shared_->lines)
    n += l.level == level;
  return n;
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->lines;
}

void LogCapture::Clear() {
  std::lock_guard lock(shared_->mutex);
  shared_->lines.clear();
}

}  // namespace sftest
