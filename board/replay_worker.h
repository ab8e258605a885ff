#pragma once
// The replay worker: the service's program started as `serpentforge-board --replay-worker`. It reads one
// run record from standard input, plays it through the game's own simulation (headless, the null renderer,
// a scratch data folder of its own) for as many frames as the record lasted, and writes one JSON line:
//   {"ok":true,"unlockLevel":7,"gold":1645,"frames":9000}   or   {"ok":false,"reason":"..."}
// Before it reads anything it limits its own processor time and memory, so a record built to stall or to
// bloat it is stopped by the system.
#include <cstddef>
#include <filesystem>

namespace board {

struct WorkerSettings {
  std::filesystem::path contentDir;  // holds Scenes/ and Bundle/
  int cpuSeconds = 60;
  size_t memoryBytes = size_t(2) << 30;
  size_t maxRecordBytes = 64u << 20;
};

// The worker's whole run; the process's exit status.
int RunReplayWorker(const WorkerSettings& settings);

}  // namespace board
