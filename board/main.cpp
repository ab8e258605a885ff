// serpentforge-board: the leaderboard service. Reads the command line, opens the store, and serves the
// routes until it is told to stop (SIGINT, SIGTERM). Started as --replay-worker it is one replay's worker.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "board/replay_pool.h"
#include "board/replay_worker.h"
#include "board/service.h"
#include "board/store.h"
#include "game/bot/game_version.h"
#include "game/content/transfer_encoding.h"

namespace {

constexpr const char* kUsage = R"(serpentforge-board: the Serpent Forge leaderboard service (HTTP/1.1, JSON)

  --listen HOST:PORT      where to listen (default 127.0.0.1:8787)
  --store ADDRESS         sqlite:FILE or FILE (default: board.sqlite in the data folder), or
                          redis://HOST:PORT (several services may share one Redis)
  --content DIR           the game's content (Scenes/ and Bundle/) for replays
                          (default: $SF_CONTENT_DIR, else beside this program, else ../app)
  --workers N             replays at once (default: the cores less one, at least 1)
  --queue N               replays that may wait beyond those (default 16)
  --replay-seconds S      the time limit of one replay (default 60)
  --threads N             request threads (default 32)
  --no-rate-limits        for load tests on a private machine only
  --quiet                 no line per request
  --version               the game version whose records this service proves
  --reverify PLAYER_ID    replays the player's kept records again and says whether each still proves its
                          level (records of another game version need a service of that version)
  --help
)";

struct Options {
  std::string host = "127.0.0.1";
  int port = 8787;
  std::string store;
  std::filesystem::path content;
  int workers = std::max(1, int(std::thread::hardware_concurrency()) - 1);
  int queue = 16;
  double replaySeconds = 60;
  int threads = 32;
  bool rateLimits = true;
  bool quiet = false;
  bool worker = false;
  bool version = false;
  bool help = false;
  std::string reverify;
};

template <class T>
bool Number(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<Options> Parse(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    auto number = [&](auto& out) {
      auto v = value();
      if (!v) return false;
      if (!Number(*v, out) || out <= 0) {
        error = a + ": not a positive number: " + *v;
        return false;
      }
      return true;
    };
    if (a == "--listen") {
      auto v = value();
      if (!v) return std::nullopt;
      size_t colon = v->rfind(':');
      if (colon == std::string::npos || colon == 0 || !Number(v->substr(colon + 1), o.port) || o.port <= 0 ||
          o.port > 65535) {
        error = "--listen wants HOST:PORT, not " + *v;
        return std::nullopt;
      }
      o.host = v->substr(0, colon);
    } else if (a == "--store") {
      auto v = value();
      if (!v) return std::nullopt;
      o.store = *v;
    } else if (a == "--content") {
      auto v = value();
      if (!v) return std::nullopt;
      o.content = *v;
    } else if (a == "--workers") {
      if (!number(o.workers)) return std::nullopt;
    } else if (a == "--queue") {
      if (!number(o.queue)) return std::nullopt;
    } else if (a == "--replay-seconds") {
      if (!number(o.replaySeconds)) return std::nullopt;
    } else if (a == "--threads") {
      if (!number(o.threads)) return std::nullopt;
    } else if (a == "--no-rate-limits") {
      o.rateLimits = false;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--replay-worker") {
      o.worker = true;
    } else if (a == "--reverify") {
      auto v = value();
      if (!v) return std::nullopt;
      o.reverify = *v;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}

// The library listens with a queue of 5 pending connections: a burst of new clients then waits a second
// for its SYNs to be sent again. Listening again on the bound socket sets a longer queue.
class Server : public httplib::Server {
 public:
  void WidenBacklog() { ::listen(svr_sock_, 1024); }
};

std::filesystem::path Self() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path("serpentforge-board") : self;
}

bool HasContent(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_directory(dir / "Scenes", ec) &&
         std::filesystem::exists(dir / "Bundle" / "resMap.txt", ec);
}

std::filesystem::path FindContent(const std::filesystem::path& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("SF_CONTENT_DIR"); env && *env && HasContent(env)) return env;
  std::filesystem::path here = Self().parent_path();
  for (const auto& candidate :
       {here, here.parent_path() / "app", here.parent_path() / "share" / "serpentforge"})
    if (HasContent(candidate)) return candidate;
  return here;
}

std::string DefaultStore() {
  std::filesystem::path dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    dir = std::filesystem::path(xdg) / "serpentforge-board";
  else if (const char* home = std::getenv("HOME"); home && *home)
    dir = std::filesystem::path(home) / ".local" / "share" / "serpentforge-board";
  else
    dir = std::filesystem::current_path();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (dir / "board.sqlite").string();
}

// Replays every kept record of a player again; 0 when each one of this version still proves its level.
int Reverify(board::Store& store, board::Verifier& verifier, const std::string& playerId) {
  std::vector<board::KeptRecord> records = store.RecordsOf(playerId);
  if (records.empty()) {
    std::printf("no kept records for player %s\n", playerId.c_str());
    return 1;
  }
  const std::string version(bot::GameVersion());
  int failed = 0;
  for (const board::KeptRecord& r : records) {
    std::printf("record of %lld ms, game version %s, unlock level %d -> %d, %lld frames: ",
                static_cast<long long>(r.receivedMs), r.gameVersion.c_str(), r.startLevel, r.unlockLevel,
                static_cast<long long>(r.frames));
    std::string error;
    auto text = game::Gunzip(r.compressed, 64u << 20, error);
    if (r.gameVersion != version) {
      std::printf("another game version; verify it with a service of version %s\n", r.gameVersion.c_str());
      continue;
    }
    board::ReplayOutcome out = text ? verifier.Replay(*text) : board::ReplayOutcome{};
    if (!text) out.reason = error;
    if (out.kind == board::ReplayOutcome::Kind::Replayed && out.unlockLevel == r.unlockLevel) {
      std::printf("proves it again (%.2f s)\n", out.seconds);
    } else {
      ++failed;
      std::printf("FAILS: %s\n", out.kind == board::ReplayOutcome::Kind::Replayed
                                     ? ("replays to " + std::to_string(out.unlockLevel)).c_str()
                                     : out.reason.c_str());
    }
  }
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = Parse(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "serpentforge-board: %s\n\n%s", error.c_str(), kUsage);
    return 2;
  }
  Options o = *parsed;
  if (o.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (o.version) {
    std::printf("%s\n", std::string(bot::GameVersion()).c_str());
    return 0;
  }
  std::filesystem::path content = FindContent(o.content);
  if (o.worker)
    return board::RunReplayWorker({.contentDir = content, .cpuSeconds = int(o.replaySeconds) + 5});
  if (!HasContent(content)) {
    std::fprintf(stderr,
                 "serpentforge-board: no game content in %s (build the game, or give --content DIR)\n",
                 content.string().c_str());
    return 1;
  }

  // SIGINT and SIGTERM are taken by a thread of their own, which stops the server.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::string storeAddress = o.store.empty() ? DefaultStore() : o.store;
  auto store = board::OpenStore(storeAddress, error);
  if (!store) {
    std::fprintf(stderr, "serpentforge-board: cannot open the store: %s\n", error.c_str());
    return 1;
  }
  board::ReplayPool pool({.program = Self(),
                          .arguments = {"--replay-worker", "--content", content.string(), "--replay-seconds",
                                        std::to_string(int(o.replaySeconds))},
                          .workers = o.workers,
                          .queue = o.queue,
                          .timeLimitSeconds = o.replaySeconds});
  if (!o.reverify.empty()) return Reverify(*store, pool, o.reverify);

  board::ServiceSettings settings;
  settings.gameVersion = std::string(bot::GameVersion());
  settings.accessLog = !o.quiet;
  for (board::RateSettings* r : {&settings.perAddress, &settings.registrations, &settings.perPlayer})
    r->enabled = o.rateLimits;
  board::Service service(*store, pool, settings);

  Server http;
  int threads = o.threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  http.set_read_timeout(10);
  http.set_write_timeout(10);
  http.set_keep_alive_timeout(5);
  http.set_keep_alive_max_count(1000);
  http.set_tcp_nodelay(true);  // answers go out whole at once, not after the client's delayed ack
  service.Install(http);
  if (!http.bind_to_port(o.host, o.port)) {
    std::fprintf(stderr, "serpentforge-board: cannot listen on %s:%d\n", o.host.c_str(), o.port);
    return 1;
  }
  http.WidenBacklog();
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    http.stop();
  });
  std::printf(
      "serpentforge-board: listening on http://%s:%d (store: %s; proves records of game version %s)\n",
      o.host.c_str(), o.port, store->engineName(), settings.gameVersion.c_str());
  std::printf("Put this address in the game's settings (the leaderboard address): http://%s:%d\n",
              o.host == "0.0.0.0" ? "127.0.0.1" : o.host.c_str(), o.port);
  std::fflush(stdout);
  http.listen_after_bind();
  pthread_kill(stopper.native_handle(), SIGTERM);  // stopped some other way: let the stopper go too
  stopper.join();
  std::printf("serpentforge-board: stopped\n");
  return 0;
}
