// A replay in a process of its own.
#include "board/replay_worker.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/program_setup.h"
#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/render/render_system.h"
#include "game/bot/run_record.h"
#include "game/bot/run_recording.h"
#include "game/data/user_data.h"

namespace board {

namespace {

void Limit(int resource, rlim_t value) {
  rlimit limit{value, value};
  setrlimit(resource, &limit);
}

int Answer(const nlohmann::json& answer) {
  std::string line = answer.dump() + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  return answer.value("ok", false) ? 0 : 1;
}

int Fail(const std::string& reason) {
  return Answer({{"ok", false}, {"reason", reason}});
}

// The run's own data folder, removed however the replay ends.
struct Scratch {
  std::filesystem::path path;
  Scratch() {
    path = std::filesystem::temp_directory_path() / ("serpentforge-board-replay-" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path, ec);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

// AddressSanitizer reserves terabytes of address space for its shadow: a cap on the address space would stop
// its next allocation, so the sanitizer build replays without one (the time limit still holds).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceCap = false;
#else
constexpr bool kAddressSpaceCap = true;
#endif
#else
constexpr bool kAddressSpaceCap = true;
#endif

int RunReplayWorker(const WorkerSettings& settings) {
  Limit(RLIMIT_CPU, rlim_t(settings.cpuSeconds));
  if (kAddressSpaceCap) Limit(RLIMIT_AS, rlim_t(settings.memoryBytes));
  Limit(RLIMIT_CORE, 0);
  engine::Log::SetStderrLevel(engine::LogLevel::Error);

  std::string text;
  {
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
      text.append(buffer, n);
      if (text.size() > settings.maxRecordBytes) return Fail("the record is too large to replay");
    }
  }
  std::string error;
  auto record = bot::RunRecord::Parse(text, error);
  if (!record) return Fail("the record is malformed: " + error);
  if (record->frames < 0) return Fail("the record has no end");
  if (record->fixedDelta <= 0 && int64_t(record->frameDeltas.size()) < record->frames)
    return Fail("the record is on the real clock without every frame's length");

  Scratch scratch;
  int frames = 0;
  nlohmann::json answer;
  {
    engine::AppOptions options;
    options.headless = true;
    options.fixedDelta = record->fixedDelta;  // 0: the real clock, its lengths given back by the replayer
    options.dataDir = scratch.path;
    options.contentDir = settings.contentDir;
    options.seed = record->seed;
    engine::App game(options);
    auto render = app::SetUpProgram(game, {.window = false,
                                           .noGpu = true,
                                           .width = record->screenWidth > 0 ? record->screenWidth : 540,
                                           .height = record->screenHeight > 0 ? record->screenHeight : 960});
    bot::ApplyStart(game, *record);
    bot::RunReplayer replayer(game, *record);
    if (!game.scenes().LoadSceneNow(record->scene)) return Fail("the record's first scene does not load");
    while (frames < record->frames && !game.quitRequested()) {
      game.RunFrame();
      ++frames;
    }
    answer = {{"ok", true},
              {"unlockLevel", UserData::Instance().GetUnlockLevel()},
              {"gold", UserData::Instance().GetGold()},
              {"frames", frames}};
    render.reset();
  }
  return Answer(answer);
}

}  // namespace board
