#pragma once
// Malformed inputs log errors by design; the fuzzers keep them off stderr.
#include "engine/platform/log.h"

inline void QuietFuzzLog() {
  static const bool quiet = [] {
    engine::Log::SetStderrLevel(static_cast<engine::LogLevel>(int(engine::LogLevel::Error) + 1));
    return true;
  }();
  (void)quiet;
}
