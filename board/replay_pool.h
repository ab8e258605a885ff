#pragma once
// ReplayPool: proves run records by replaying them in worker processes: the service's own program started
// again in its worker mode (the game's simulation is linked into it), headless and without a GPU. At most
// `workers` replays run at once and `queue` more wait; beyond that a replay is refused as busy. Each worker
// gets the record on its standard input and answers one JSON line on its standard output; one that takes
// longer than the time limit is killed. A forged record can crash or stall only its own worker.
//
//   board::ReplayPool pool({.program = "/usr/bin/serpentforge-board", .arguments = {"--replay-worker"}});
//   board::ReplayOutcome out = pool.Replay(recordText);
//   if (out.kind == board::ReplayOutcome::Kind::Replayed) use(out.unlockLevel);
//
// Safe from any thread. Ignores SIGPIPE for the whole process (a worker may end before reading its input).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace board {

struct ReplayOutcome {
  enum class Kind { Replayed, Failed, Busy };
  Kind kind = Kind::Failed;
  std::string reason;       // why it failed or was not run
  int32_t unlockLevel = 0;  // the saved unlock level where the replay ended
  uint64_t gold = 0;        // the saved gold there
  int64_t frames = 0;       // frames replayed
  double seconds = 0;       // how long the worker took
  double cpuSeconds = 0;    // the processor time it used
};

// What proves records; the service asks it and tests may stand in their own.
class Verifier {
 public:
  virtual ~Verifier() = default;
  virtual ReplayOutcome Replay(const std::string& recordText) = 0;
};

struct ReplayPoolSettings {
  std::filesystem::path program;       // the worker program
  std::vector<std::string> arguments;  // its arguments
  int workers = 2;
  int queue = 16;
  double timeLimitSeconds = 30;
  size_t maxAnswerBytes = 64 * 1024;
};

class ReplayPool final : public Verifier {
 public:
  explicit ReplayPool(ReplayPoolSettings settings);
  ReplayOutcome Replay(const std::string& recordText) override;

  int running() const { return running_; }
  int waiting() const { return waiting_; }
  int workers() const { return settings_.workers; }
  int64_t replayed() const { return replayed_; }

 private:
  ReplayOutcome RunWorker(const std::string& recordText);

  ReplayPoolSettings settings_;
  std::mutex mutex_;
  std::condition_variable freed_;
  int running_ = 0;
  int waiting_ = 0;
  std::atomic<int64_t> replayed_{0};
};

}  // namespace board
