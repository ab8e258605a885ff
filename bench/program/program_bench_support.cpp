// The program benchmarks' shared set-up, memory readings and log tally.
#include "bench/program/program_bench_support.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/render/render_system.h"
#include "game/content/app_config.h"

namespace programbench {

// Sets up and tears down the whole program for a benchmark, and measures what a run did to memory
// and to the log. Program owns a ScratchFolder, the App and the renderer, and its constructor and
// destructor also change process-wide services, so one should end before the next begins. OwnSnake
// looks into the game those services hold. ReadMemory and LogTally work without a Program.
Memory ReadMemory() {
  Memory memory;
  long pages = 0, resident = 0, shared = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    // The fields count pages, not bytes: total size, resident, shared. If the file can't be opened
    // or parsed, both figures used below are 0.
    if (std::fscanf(statm, "%ld %ld %ld", &pages, &resident, &shared) != 3) resident = shared = 0;
    std::fclose(statm);
  }
  const double pageMB = double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
  memory.residentMB = double(resident) * pageMB;
  memory.fileMB = double(shared) * pageMB;
  struct mallinfo2 heap = mallinfo2();
  // Large blocks that malloc maps separately are counted in hblkhd and not in uordblks, so both
  // are needed.
  memory.heapMB = double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
  memory.heapFreeMB = double(heap.fordblks) / (1024.0 * 1024.0);
  return memory;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "serpentforge-bench-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters in place, so path_ is taken from the
  // pattern only afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder in " + pattern);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing on a file system error; what can't
  // be removed stays behind.
  std::filesystem::remove_all(path_, ec);
}

Program::Program(const app::ProgramOptions& options, uint64_t seed) {
  // A headless run mixes its sound into nothing, as the program's own headless mode does.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Common::AppConfig::SetContentRoot(SF_BENCH_CONTENT_DIR);
  app_ = std::make_unique<engine::App>(engine::AppOptions{.headless = true,
                                                          .fixedDelta = 1.0 / 30.0,
                                                          .dataDir = data_.path(),
                                                          .contentDir = SF_BENCH_CONTENT_DIR,
                                                          .seed = seed});
  // The result can be null, so callers check render() before using it.
  render_ = app::SetUpProgram(*app_, options);
}

Program::~Program() {
  app::EndProgram(render_, app_);
}

LogTally::LogTally() {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  // The callback holds this object's address, which is why the tally can't be copied and must
  // remove the sink when it ends.
  sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
    if (level < engine::LogLevel::Warning) return;
    std::lock_guard lock(mutex_);
    ++total_;
    // A bounded tally, so that a run logging ever new lines doesn't grow the memory it measures.
    auto it = lines_.find(text);
    // Once 200 different lines are held, new ones share a single entry, so the map stops at 201.
    if (it != lines_.end())
      ++it->second;
    else if (lines_.size() < kMaxDistinctLines)
      lines_.emplace(std::string(text), 1);
    else
      ++lines_["(other lines)"];
  });
}

LogTally::~LogTally() {
  engine::Log::RemoveSink(sink_);
}

size_t LogTally::total() const {
  std::lock_guard lock(mutex_);
  return total_;
}

std::vector<std::pair<std::string, size_t>> LogTally::Top(size_t count) const {
  std::vector<std::pair<std::string, size_t>> lines;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock and sorted outside it, so logging isn't held up. The map is ordered by
    // text and the sort is stable, so lines with equal counts stay in text order.
    lines.assign(lines_.begin(), lines_.end());
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (lines.size() > count) lines.resize(count);
  return lines;
}

}  // namespace programbench
