// The leaderboard service under load, as it runs for real: its program on loopback, many client threads
// with keep-alive connections, and a store seeded with many players (Redis: 1,000,000; SQLite: 100,000).
//
//   health/<store>    GET /v1/health: the service's own cost per request (the reference of the run)
//   reads/<store>     GET /v1/rankings/unlockLevel?offset=<0..999>&limit=50
//   paced_reads/...   the same reads sent at a steady SF_BOARD_BENCH_RATE (1000 a second) over the clients,
//                     each timed from when it was due: the latency a player sees at that load
//   mixed/<store>     nine reads to one POST /v1/scores (gold, from 1,000 registered players)
//   replay/5min       proving a bot's 5-minute run (9,000 frames at 1/30 s) in a replay worker, one at a time
//                     (cpu_s_per_run: the worker's processor time)
//   replay/reference  the same record through the game's own --replay
//
// Counters: req_per_s, p50_ms, p90_ms, p99_ms, max_ms (reads and writes apart in mixed), runs_per_s for the
// replays. Every process (service, redis-server, clients, workers) runs on the cores the benchmark was
// given: run it under taskset and name them. SF_BOARD_BENCH_SECONDS (default 10), _CLIENTS (64),
// _REDIS_PLAYERS (1000000), _SQLITE_PLAYERS (100000) change the load.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "board/replay_pool.h"
#include "board/secrets.h"
#include "board/store.h"
#include "game/content/transfer_encoding.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long Setting(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : fallback;
}

int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// A child process, its output to a file, killed when the object goes.
struct Child {
  pid_t pid = -1;
  Child(std::vector<std::string> args, const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status;
    ::waitpid(pid, &status, 0);
  }
};

bool WaitHealthy(int port) {
  for (int i = 0; i < 600; ++i) {
    httplib::Client c("127.0.0.1", port);
    if (auto r = c.Get("/v1/health"); r && r->status == 200) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

struct Board {
  fs::path dir;
  std::unique_ptr<Child> redis, service;
  int port = 0;
  std::vector<std::pair<std::string, std::string>> writers;  // player id, token
};

// The store seeded with `players` ranked players, the service started on it, 1,000 writers registered.
Board& BoardFor(const std::string& engine) {
  static std::map<std::string, std::unique_ptr<Board>> boards;
  auto& b = boards[engine];
  if (b) return *b;
  b = std::make_unique<Board>();
  b->dir = fs::temp_directory_path() / ("sf-board-bench-" + engine + "-" + std::to_string(getpid()));
  fs::remove_all(b->dir);
  fs::create_directories(b->dir);
  std::string storeAddress = "sqlite:" + (b->dir / "board.sqlite").string();
  long players = Setting("SF_BOARD_BENCH_SQLITE_PLAYERS", 100000);
  if (engine == "redis") {
    int redisPort = FreePort();
    b->redis = std::make_unique<Child>(
        std::vector<std::string>{"redis-server", "--port", std::to_string(redisPort), "--bind", "127.0.0.1",
                                 "--save", "", "--appendonly", "no", "--dir", b->dir.string()},
        b->dir / "redis.log");
    storeAddress = "redis://127.0.0.1:" + std::to_string(redisPort);
    players = Setting("SF_BOARD_BENCH_REDIS_PLAYERS", 1000000);
  }
  std::string error;
  std::unique_ptr<board::Store> store;
  for (int i = 0; i < 100 && !store; ++i) {
    store = board::OpenStore(storeAddress, error);
    if (!store) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!store) {
    std::fprintf(stderr, "bench: no store %s: %s\n", storeAddress.c_str(), error.c_str());
    std::exit(1);
  }
  auto seeded = Clock::now();
  std::mt19937_64 rng(7);
  constexpr long kChunk = 50000;
  for (long from = 0; from < players; from += kChunk) {
    std::vector<board::PlayerRow> rows;
    for (long n = from; n < std::min(players, from + kChunk); ++n) {
      board::PlayerRow r;
      char id[17];
      std::snprintf(id, sizeof id, "%016lx", 0x4000000000000000ul + uint64_t(n));
      r.id = id;
      r.tokenHash = std::string(64, '0');  // nobody can sign in as a seeded player
      r.nickname = "seed" + std::to_string(n);
      r.createdMs = 1700000000000;
      r.unlockLevel = int32_t(rng() % 60);  // many ties
      r.levelMs = 1700000000000 + int64_t(rng() % 100000000);
      r.gold = 1000 + rng() % 500000;
      r.goldMs = r.levelMs;
      rows.push_back(std::move(r));
    }
    store->Import(rows);
  }
  std::fprintf(stderr, "bench: %s seeded with %ld players in %.1f s\n", engine.c_str(), players,
               std::chrono::duration<double>(Clock::now() - seeded).count());
  store.reset();

  b->port = FreePort();
  b->service = std::make_unique<Child>(
      std::vector<std::string>{SF_BOARD_PROGRAM, "--listen", "127.0.0.1:" + std::to_string(b->port),
                               "--store", storeAddress, "--content", SF_BENCH_CONTENT_DIR, "--no-rate-limits",
                               "--quiet", "--threads", "160", "--workers", "1"},
      b->dir / "service.log");
  if (!WaitHealthy(b->port)) {
    std::fprintf(stderr, "bench: the service did not start (%s)\n", (b->dir / "service.log").c_str());
    std::exit(1);
  }
  httplib::Client c("127.0.0.1", b->port);
  for (int i = 0; i < 1000; ++i) {
    auto r = c.Post("/v1/players", R"({"nickname":"writer"})", "application/json");
    if (!r || r->status != 201) continue;
    auto j = nlohmann::json::parse(r->body);
    b->writers.emplace_back(j["playerId"], j["token"]);
  }
  return *b;
}

struct Latencies {
  std::vector<double> ms;
  void Report(benchmark::State& state, const std::string& prefix, double seconds) {
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
      return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))];
    };
    state.counters[prefix + "req_per_s"] = double(ms.size()) / seconds;
    state.counters[prefix + "p50_ms"] = at(0.50);
    state.counters[prefix + "p90_ms"] = at(0.90);
    state.counters[prefix + "p99_ms"] = at(0.99);
    state.counters[prefix + "max_ms"] = ms.empty() ? 0.0 : ms.back();
  }
};

enum class Mix { Health, Reads, Mixed, PacedReads };

void RunLoad(benchmark::State& state, const std::string& engine, Mix mix) {
  Board& b = BoardFor(engine);
  const double seconds = double(Setting("SF_BOARD_BENCH_SECONDS", 10));
  const int clients = int(Setting("SF_BOARD_BENCH_CLIENTS", 64));
  // Paced: the requests leave on a schedule (rate spread over the clients) and each is timed from when it
  // was due, so a slow answer also counts for the ones it held up.
  const double rate = double(Setting("SF_BOARD_BENCH_RATE", 1000));
  const auto interval =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clients / rate));
  for (auto _ : state) {
    std::vector<Latencies> reads(clients), writes(clients);
    std::atomic<int> failures{0};
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t)
      threads.emplace_back([&, t] {
        httplib::Client c("127.0.0.1", b.port);
        c.set_keep_alive(true);
        c.set_tcp_nodelay(true);
        std::mt19937 rng(uint32_t(t) + 1);
        uint64_t gold = 1000;
        auto due = Clock::now() + interval * t / clients;
        for (int n = 0; Clock::now() < until; ++n) {
          bool write = mix == Mix::Mixed && n % 10 == 9 && !b.writers.empty();
          if (mix == Mix::PacedReads) {
            std::this_thread::sleep_until(due);
            due += interval;
          }
          auto start = mix == Mix::PacedReads ? due - interval : Clock::now();
          httplib::Result r = [&] {
            if (mix == Mix::Health) return c.Get("/v1/health");
            if (!write)
              return c.Get(
                  ("/v1/rankings/unlockLevel?offset=" + std::to_string(rng() % 1000) + "&limit=50").c_str());
            const auto& [id, token] = b.writers[(size_t(t) * 7919 + size_t(n)) % b.writers.size()];
            httplib::Headers auth = {{"Authorization", "Basic " + game::Base64Encode(id + ":" + token)}};
            return c.Post("/v1/scores", auth, nlohmann::json{{"gold", ++gold}}.dump(), "application/json");
          }();
          double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
          if (!r || (r->status != 200 && r->status != 422)) ++failures;
          (write ? writes : reads)[size_t(t)].ms.push_back(ms);
        }
      });
    for (auto& th : threads)
      th.join();
    Latencies all, allWrites;
    for (auto& l : reads)
      all.ms.insert(all.ms.end(), l.ms.begin(), l.ms.end());
    for (auto& l : writes)
      allWrites.ms.insert(allWrites.ms.end(), l.ms.begin(), l.ms.end());
    all.Report(state, mix == Mix::Mixed ? "read_" : "", seconds);
    if (mix == Mix::Mixed) allWrites.Report(state, "write_", seconds);
    state.counters["failures"] = failures.load();
    state.counters["clients"] = clients;
    if (mix == Mix::PacedReads) state.counters["rate"] = rate;
  }
}

// A bot's 5-minute run, recorded by the game's own program.
const std::string& FiveMinuteRecord() {
  static const std::string text = [] {
    fs::path dir = fs::temp_directory_path() / ("sf-board-bench-run-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string command = std::string("'") + SF_PROGRAM +
                          "' --headless --no-gpu --autoplay --seed 1 --frames 9000 --data-dir '" +
                          dir.string() + "' --record '" + (dir / "run.txt").string() + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "bench: the bot's run failed\n");
    std::ifstream in(dir / "run.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove_all(dir);
    return s.str();
  }();
  return text;
}

void BM_Replay5Min(benchmark::State& state) {
  const std::string& record = FiveMinuteRecord();
  board::ReplayPool pool({.program = SF_BOARD_PROGRAM,
                          .arguments = {"--replay-worker", "--content", SF_BENCH_CONTENT_DIR},
                          .workers = 1,
                          .timeLimitSeconds = 300});
  int proven = 0;
  double cpu = 0;
  for (auto _ : state) {
    board::ReplayOutcome out = pool.Replay(record);
    if (out.kind != board::ReplayOutcome::Kind::Replayed || out.frames != 9000) {
      state.SkipWithError(("the run does not replay: " + out.reason).c_str());
      break;
    }
    proven = out.unlockLevel;
    cpu += out.cpuSeconds;
  }
  // Processor time is what "on one core" asks; wall time also counts whatever else the cores ran.
  state.counters["cpu_s_per_run"] = state.iterations() ? cpu / double(state.iterations()) : 0;
  state.counters["runs_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["unlock_level"] = proven;
  state.counters["record_kB_packed"] = double(game::Gzip(record).size()) / 1024;
}

void BM_GameReplayReference(benchmark::State& state) {
  const std::string& record = FiveMinuteRecord();
  fs::path dir = fs::temp_directory_path() / ("sf-board-bench-ref-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "run.txt", std::ios::binary);
    out << record;
  }
  for (auto _ : state) {
    std::string command = std::string("'") + SF_PROGRAM + "' --headless --no-gpu --replay '" +
                          (dir / "run.txt").string() + "' --data-dir '" + (dir / "data").string() +
                          "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the game's replay failed");
      break;
    }
    fs::remove_all(dir / "data");
  }
  state.counters["runs_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK_CAPTURE(RunLoad, health / sqlite, std::string("sqlite"), Mix::Health)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RunLoad, reads / sqlite, std::string("sqlite"), Mix::Reads)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RunLoad, paced_reads / sqlite, std::string("sqlite"), Mix::PacedReads)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RunLoad, mixed / sqlite, std::string("sqlite"), Mix::Mixed)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RunLoad, health / redis, std::string("redis"), Mix::Health)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RunLoad, reads / redis, std::string("redis"), Mix::Reads)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RunLoad, paced_reads / redis, std::string("redis"), Mix::PacedReads)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RunLoad, mixed / redis, std::string("redis"), Mix::Mixed)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_Replay5Min)->Name("replay/5min")->Iterations(5)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GameReplayReference)
    ->Name("replay/reference")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
