#pragma once
// What the program benchmarks share: the program composed as serpentforge composes it, over the built
// content and a scratch data folder of its own; the process's memory as the system and the allocator see
// it; and a tally of the warnings and errors a run logged.
//
//   programbench::Program program({.noGpu = true});
//   program.app().scenes().LoadSceneNow("Boot");
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/program_setup.h"
#include "game/bot/own_snake.h"

namespace engine {
class App;
class RenderSystem;
}  // namespace engine
class PlayerSnake;

namespace programbench {

struct Memory {
  double residentMB = 0;  // pages in RAM (/proc/self/statm) ...
  double fileMB = 0;      // ... of them backed by files (the libraries' code and data, mapped files)
  double heapMB = 0;      // bytes the allocator has handed out and not had back (mallinfo2)
  double heapFreeMB =
      0;  // free bytes the allocator's main arena holds on to (fragmentation, unreturned tops)
};
Memory ReadMemory();

// A fresh data folder under the system's temporary folder, removed with its contents at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The app on a fixed 1/30 s clock with the program's services, render side and UI. Teardown follows the
// program's: renderer, app, then the process-wide services.
class Program {
 public:
  explicit Program(const app::ProgramOptions& options, uint64_t seed = 1);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  engine::App& app() { return *app_; }
  engine::RenderSystem* render() { return render_.get(); }

 private:
  ScratchFolder data_;
  std::unique_ptr<engine::App> app_;
  std::unique_ptr<engine::RenderSystem> render_;
};

// The own snake in play, or null.
using bot::OwnSnake;

// Counts every warning and error line by its text while it lives; only errors still reach stderr.
class LogTally {
 public:
  LogTally();
  ~LogTally();
  LogTally(const LogTally&) = delete;
  LogTally& operator=(const LogTally&) = delete;

  size_t total() const;
  // The `count` most frequent lines, most frequent first.
  std::vector<std::pair<std::string, size_t>> Top(size_t count) const;

 private:
  static constexpr size_t kMaxDistinctLines = 200;
  mutable std::mutex mutex_;
  std::map<std::string, size_t, std::less<>> lines_;
  size_t total_ = 0;
  int sink_ = 0;
};

}  // namespace programbench
