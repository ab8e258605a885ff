// A long session of the whole program: the bot plays from boot through game after game on a fixed 1/30 s
// clock, headless. Reports the resident memory and the allocator's heap once the first game has started and
// after the session, their growth over the whole session and over its second half (past any warm-up), a
// reading every tenth of the way on stderr, the simulation's frames per second, and the warnings and
// errors logged, most frequent first.
//
// Two sessions: 100,000 frames (55 minutes of game) on the null renderer, and 20,000 frames (11 minutes)
// drawn on the headless GPU at the window's size, 540 x 960, whose memory settles only after the driver
// has met every state the game draws with. The GPU session records the curve: a reading every 1,000 frames.
// SF_SOAK_FRAMES=N gives both another length (quick checks).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/program/program_bench_support.h"
#include "engine/app/app.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "game/bot/auto_player.h"
#include "game/data/user_data.h"

namespace {

using programbench::Memory;

int SessionFrames(int64_t fallback) {
  const char* given = std::getenv("SF_SOAK_FRAMES");
  int frames = given ? std::atoi(given) : 0;
  return frames > 0 ? frames : int(fallback);
}

// Like a player who buys more, the bot never runs out of the item a game costs.
void KeepEnergy() {
  UserData& data = UserData::Instance();
  if (data.isInit() && data.GetGoodsCount(bot::AutoPlayer::kEnergyGoodsId) < 2)
    data.AddGoods(bot::AutoPlayer::kEnergyGoodsId, 10);
}

void Report(const char* when, int frame, const Memory& memory) {
  std::fprintf(
      stderr,
      "soak: %-5s frame %7d: resident %6.1f MB (anonymous %6.1f, files %5.1f); heap in use %6.1f MB, "
      "free %5.1f MB\n",
      when, frame, memory.residentMB, memory.residentMB - memory.fileMB, memory.fileMB, memory.heapMB,
      memory.heapFreeMB);
}

// range(0): frames; range(1): 1 for the headless GPU renderer at range(2) × range(3), 0 for the null one.
void BM_AutoplaySoak(benchmark::State& state) {
  const int frames = SessionFrames(state.range(0));
  const bool gpu = state.range(1) != 0;
  const int width = int(state.range(2)), height = int(state.range(3));
  for (auto _ : state) {
    programbench::LogTally tally;
    programbench::Program program({.noGpu = !gpu, .width = width, .height = height});
    engine::App& app = program.app();
    // The program falls back to the null renderer where EGL can't start; this session then measures nothing.
    if (gpu &&
        (!program.render() || program.render()->device().backend() != engine::DeviceBackend::Headless)) {
      state.SkipWithError("skipped: no headless GPU device (EGL) on this machine");
      return;
    }
    bot::AutoPlayer player(app, {.seed = 7});
    if (!app.scenes().LoadSceneNow("Boot")) {
      state.SkipWithError("the Boot scene did not load (are the content and scenes built?)");
      return;
    }
    // Boot, the menu, the press on start: the session is measured from its first game on.
    for (int frame = 0; player.gamesStarted() == 0 && frame < 30 * 60; ++frame) {
      KeepEnergy();
      app.RunFrame();
    }
    if (player.gamesStarted() == 0) {
      state.SkipWithError("the bot started no game within a minute of boot");
      return;
    }
    app.RunFrames(30);  // the play scene's first second: its start-up allocations belong to the start
    const Memory start = programbench::ReadMemory();
    Report("start", 0, start);
    Memory half = start;
    int halfFrame = 0;
    const auto began = std::chrono::steady_clock::now();
    // The curve: ten readings, or one every 1,000 frames for the GPU session.
    const int tenth = gpu ? std::min(1000, std::max(1, frames / 10)) : std::max(1, frames / 10);
    for (int frame = 1; frame <= frames; ++frame) {
      KeepEnergy();
      app.RunFrame();
      if (frame % tenth == 0) {
        Memory now = programbench::ReadMemory();
        Report("", frame, now);
        if (frame == frames / 2 / tenth * tenth) {
          half = now;
          halfFrame = frame;
        }
      }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.SetIterationTime(seconds);
    const Memory end = programbench::ReadMemory();
    Report("end", frames, end);

    state.counters["frames"] = frames;
    state.counters["fps"] = frames / seconds;
    state.counters["games"] = player.gamesStarted();
    state.counters["rss_start_MB"] = start.residentMB;
    state.counters["rss_end_MB"] = end.residentMB;
    state.counters["rss_growth_MB"] = end.residentMB - start.residentMB;
    state.counters["rss_growth_2nd_half_MB"] = end.residentMB - half.residentMB;
    state.counters["rss_anon_growth_MB"] = (end.residentMB - end.fileMB) - (start.residentMB - start.fileMB);
    state.counters["heap_start_MB"] = start.heapMB;
    state.counters["heap_growth_MB"] = end.heapMB - start.heapMB;
    state.counters["heap_growth_2nd_half_MB"] = end.heapMB - half.heapMB;
    state.counters["heap_B_per_frame_2nd_half"] =
        (end.heapMB - half.heapMB) * 1024 * 1024 / std::max(1, frames - halfFrame);
    state.counters["warnings_logged"] = double(tally.total());
    for (const auto& [line, count] : tally.Top(8))
      std::fprintf(stderr, "soak: logged %7zu x %s\n", count, line.substr(0, 160).c_str());
  }
}
BENCHMARK(BM_AutoplaySoak)
    ->ArgNames({"frames", "gpu", "w", "h"})
    ->Args({100000, 0, 540, 960})
    ->Args({20000, 1, 540, 960})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
