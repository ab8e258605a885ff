#pragma once
// What the leaderboard's tests share: a real redis-server of their own on a loopback port, the service's
// program started as a player would start it, a service in this process on a free port, and a run record
// that proves a level (made by the game's own program with the bot playing).
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>

#include "board/replay_pool.h"
#include "board/service.h"
#include "board/store.h"
#include "tests/support/temp_dir.h"

namespace boardtest {

// A loopback port nothing listens on (at the time of asking).
int FreePort();

// A child process with its output in a file; killed (SIGKILL) and reaped when the object goes.
class Process {
 public:
  Process(const std::vector<std::string>& args, const std::filesystem::path& output);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  pid_t pid() const { return pid_; }
  bool running();
  // Ends it now, as a crash or a power cut would.
  void Kill();
  // Asks it to stop (SIGTERM) and waits; its exit status (-1 when a signal ended it).
  int Stop();

 private:
  pid_t pid_ = -1;
};

// redis-server on a loopback port of its own, in memory only.
class RedisServer {
 public:
  RedisServer();
  int port() const { return port_; }
  std::string address() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  bool up() const { return up_; }

 private:
  sftest::TempDir dir_;
  int port_ = 0;
  std::unique_ptr<Process> process_;
  bool up_ = false;
};

// The redis-server every test of the process shares (started on first use).
RedisServer& SharedRedis();

// The game's content folder for replays.
std::filesystem::path ContentDir();
// Replays through the real worker: this build's serpentforge-board in its worker mode.
board::ReplayPoolSettings WorkerPool(int workers = 2);

// The service, its store and its replay pool in this process, serving on a free loopback port.
class LocalService {
 public:
  LocalService(board::Store& store, board::ServiceSettings settings, board::Verifier* verifier = nullptr);
  ~LocalService();
  int port() const { return port_; }
  httplib::Client Client() const;
  board::Service& service() { return *service_; }

 private:
  std::unique_ptr<board::ReplayPool> pool_;
  std::unique_ptr<board::Service> service_;
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
};

// Waits (up to `seconds`) until http://127.0.0.1:port/v1/health answers 200.
bool WaitForHealth(int port, double seconds);

struct ProvingRun {
  std::string text;    // the record
  std::string packed;  // gzip, base64: as a score post carries it
  int32_t unlockLevel = 0;
  uint64_t gold = 0;
};
// A run of the bot from a new player's start that reaches unlock level 1 or more (made once per process).
const ProvingRun& BotRun();
// `text` packed as a score post carries a record.
std::string Pack(const std::string& text);

std::string Credentials(const std::string& id, const std::string& token);

}  // namespace boardtest
