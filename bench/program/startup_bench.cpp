// Start-up and memory of the real program, started as a player starts it: from the process's start (as the
// kernel records it) to its first frame and to the first frame of the main menu, and the memory it holds
// in play at 540 x 960 (rssMiB, anonymousMiB), all read from the program's own --report, each the median
// of several runs. It opens a window where DISPLAY is set (Xvfb here), else runs headless on EGL.
//
// The reference, in the same run and on the same cores: this benchmark started again as `--reference`, a
// process that links the same libraries, opens the same kind of device at the same size, clears and
// presents one frame — what any program pays before it shows anything. Ratios are to it.
//
//   taskset -c 0-3 build/release/bench/program/bench_startup
//   SF_STARTUP_RUNS=11 ... (runs per case, default 7; the memory case runs 3)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench/program/program_bench_support.h"
#include "engine/platform/process_stats.h"
#include "engine/render/render_device.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool Windowed() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

int Runs(int fallback) {
  const char* given = std::getenv("SF_STARTUP_RUNS");
  int runs = given ? std::atoi(given) : 0;
  return runs > 0 ? runs : fallback;
}

// Runs a program to its end with its output dropped; its exit status, or -1.
int Run(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string SelfPath() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).string();
}

struct Figures {
  std::vector<double> firstFrame, firstMenuFrame, rss, anonymous;
};

// The program once, headless or windowed at 540 x 960, `frames` long, its report added to `into`.
bool RunProgram(const fs::path& dataDir, int frames, bool autoplay, Figures& into, std::string& error) {
  fs::path report = dataDir / "report.json";
  // The window's size is asked for, so a window opens as small as the headless buffer is.
  std::vector<std::string> args{"--frames",   std::to_string(frames),
                                "--data-dir", dataDir.string(),
                                "--report",   report.string(),
                                "--max-fps",  "0",
                                "--width",    "540",
                                "--height",   "960"};
  if (!Windowed()) args.insert(args.begin(), "--headless");
  if (autoplay) args.push_back("--autoplay");
  if (int status = Run(SF_BENCH_PROGRAM, args); status != 0) {
    error = "serpentforge ended with status " + std::to_string(status);
    return false;
  }
  nlohmann::json r = ReadJson(report);
  if (r.is_discarded() || !r["startup"]["firstMenuFrameMs"].is_number()) {
    error = "the report has no start-up figures";
    return false;
  }
  into.firstFrame.push_back(r["startup"]["firstFrameMs"].get<double>());
  into.firstMenuFrame.push_back(r["startup"]["firstMenuFrameMs"].get<double>());
  into.rss.push_back(r["memory"]["rssMiB"].get<double>());
  into.anonymous.push_back(r["memory"]["anonymousMiB"].get<double>());
  if (autoplay && r["scene"] != "GamePlay") {
    error = "the bot was not in play at the end of the run (scene " + r["scene"].dump() + ")";
    return false;
  }
  return true;
}

// The reference process: its time to a presented frame and its memory then.
bool RunReference(const fs::path& scratch, Figures& into, std::string& error) {
  fs::path out = scratch / "reference.json";
  std::vector<std::string> args{"--reference", out.string()};
  if (Windowed()) args.push_back("--window");
  if (Run(SelfPath(), args) != 0) {
    error = "the reference process failed (no GPU device?)";
    return false;
  }
  nlohmann::json r = ReadJson(out);
  if (r.is_discarded()) {
    error = "the reference process wrote nothing";
    return false;
  }
  into.firstFrame.push_back(r["frameMs"].get<double>());
  into.rss.push_back(r["rssMiB"].get<double>());
  into.anonymous.push_back(r["anonymousMiB"].get<double>());
  return true;
}

// range(0): 1 for the first start ever (a fresh data folder each run: no compiled programs kept), 0 for the
// starts after it.
void BM_StartToFirstMenuFrame(benchmark::State& state) {
  const bool fresh = state.range(0) != 0;
  const int runs = Runs(7);
  for (auto _ : state) {
    programbench::ScratchFolder scratch;
    Figures program, reference;
    std::string error;
    if (!fresh && !RunProgram(scratch.path() / "data", 10, false, program, error)) {  // the start before
      state.SkipWithError(error.c_str());
      return;
    }
    program = {};
    for (int i = 0; i < runs; ++i) {
      // Interleaved, so both see the same load.
      fs::path data = scratch.path() / (fresh ? "data" + std::to_string(i) : std::string("data"));
      if (!RunProgram(data, 10, false, program, error) || !RunReference(scratch.path(), reference, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
    double menu = Median(program.firstMenuFrame), ref = Median(reference.firstFrame);
    state.SetIterationTime(menu / 1000);
    state.counters["first_frame_ms"] = Median(program.firstFrame);
    state.counters["first_menu_frame_ms"] = menu;
    state.counters["reference_frame_ms"] = ref;
    state.counters["menu_to_reference"] = ref > 0 ? menu / ref : 0;
    state.counters["runs"] = runs;
  }
}
BENCHMARK(BM_StartToFirstMenuFrame)
    ->ArgName("first_start")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The memory a game holds 900 frames (30 s) into autoplay at 540 x 960: the bot is in play by then (the
// run fails if it is not).
void BM_MemoryInPlay(benchmark::State& state) {
  const int runs = std::min(Runs(3), 5);
  for (auto _ : state) {
    programbench::ScratchFolder scratch;
    Figures program, reference;
    std::string error;
    for (int i = 0; i < runs; ++i) {
      // A player of their own each run (a new player's energy lasts for games enough), who has started the
      // game once before (the compiled programs are kept, as after any first start).
      fs::path data = scratch.path() / ("data" + std::to_string(i));
      Figures before;
      if (!RunProgram(data, 10, false, before, error) || !RunProgram(data, 900, true, program, error) ||
          !RunReference(scratch.path(), reference, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
    state.SetIterationTime(1);
    state.counters["rss_MiB"] = Median(program.rss);
    state.counters["anonymous_MiB"] = Median(program.anonymous);
    state.counters["reference_rss_MiB"] = Median(reference.rss);
    state.counters["reference_anonymous_MiB"] = Median(reference.anonymous);
    state.counters["runs"] = runs;
  }
}
BENCHMARK(BM_MemoryInPlay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// --reference FILE [--window]: open the device, clear, present one frame, write the figures, end.
int Reference(const char* file, bool window) {
  engine::DeviceSettings settings;
  settings.backend = window ? engine::DeviceBackend::Window : engine::DeviceBackend::Headless;
  settings.width = 540;
  settings.height = 960;
  settings.title = "reference";
  auto device = engine::CreateRenderDevice(settings);
  if (!device) return 1;
  device->BeginFrame();
  device->Clear(true, true, {0.1f, 0.2f, 0.3f, 1});
  device->Present();
  double ms = engine::MillisSinceProcessStart();
  engine::ProcessMemory memory = engine::ReadProcessMemory();
  std::ofstream out(file);
  out << nlohmann::json{{"frameMs", ms}, {"rssMiB", memory.rssMiB}, {"anonymousMiB", memory.anonymousMiB}};
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--reference") == 0)
    return Reference(argv[2], argc >= 4 && std::strcmp(argv[3], "--window") == 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
