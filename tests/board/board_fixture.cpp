#include "tests/board/board_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "game/bot/game_version.h"
#include "game/content/transfer_encoding.h"
#include "tests/support/wait_for.h"

extern char** environ;

namespace boardtest {

namespace fs = std::filesystem;

int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t length = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

Process::Process(const std::vector<std::string>& args, const fs::path& output) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_ = ::fork();
  if (pid_ == 0) {
    // The child goes with the test, however the test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out);
}

Process::~Process() {
  Kill();
}

bool Process::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void Process::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

int Process::Stop() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RedisServer::RedisServer() {
  for (int attempt = 0; attempt < 3 && !up_; ++attempt) {
    port_ = FreePort();
    process_ = std::make_unique<Process>(
        std::vector<std::string>{"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1",
                                 "--save", "", "--appendonly", "no", "--dir", dir_.path().string(),
                                 "--protected-mode", "yes"},
        dir_ / "redis.log");
    // Up once it takes a connection; a server that ended (its port was taken after all) is tried again.
    std::string error;
    sftest::WaitFor([&] {
      up_ = board::OpenStore(address(), error) != nullptr;
      return up_ || !process_->running();
    });
  }
}

RedisServer& SharedRedis() {
  static RedisServer server;
  return server;
}

fs::path ContentDir() {
  if (const char* env = std::getenv("SF_CONTENT_DIR"); env && *env) return env;
  return sftest::BuildRoot() / "app";
}

board::ReplayPoolSettings WorkerPool(int workers) {
  return {.program = SF_BOARD_PROGRAM,
          .arguments = {"--replay-worker", "--content", ContentDir().string()},
          .workers = workers,
          .queue = 8,
          .timeLimitSeconds = 120};
}

LocalService::LocalService(board::Store& store, board::ServiceSettings settings, board::Verifier* verifier) {
  if (!verifier) {
    pool_ = std::make_unique<board::ReplayPool>(WorkerPool());
    verifier = pool_.get();
  }
  if (settings.gameVersion.empty()) settings.gameVersion = std::string(bot::GameVersion());
  settings.accessLog = false;
  service_ = std::make_unique<board::Service>(store, *verifier, std::move(settings));
  service_->Install(http_);
  port_ = http_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { http_.listen_after_bind(); });
  while (!http_.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalService::~LocalService() {
  http_.stop();
  thread_.join();
}

httplib::Client LocalService::Client() const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(180);
  return client;
}

bool WaitForHealth(int port, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1);
    if (auto r = client.Get("/v1/health"); r && r->status == 200) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string Pack(const std::string& text) {
  return game::Base64Encode(game::Gzip(text));
}

const ProvingRun& BotRun() {
  static const ProvingRun run = [] {
    ProvingRun r;
    sftest::TempDir dir;
    std::string command = std::string("'") + SF_PROGRAM +
                          "' --headless --no-gpu --autoplay --seed 3 --frames 2400" + " --data-dir '" +
                          dir.path().string() + "' --record '" + (dir / "run.txt").string() + "' --report '" +
                          (dir / "report.json").string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream record(dir / "run.txt", std::ios::binary), report(dir / "report.json");
    std::stringstream text, summary;
    text << record.rdbuf();
    summary << report.rdbuf();
    r.text = text.str();
    r.packed = Pack(r.text);
    auto json = nlohmann::json::parse(summary.str(), nullptr, false);
    if (json.is_object()) {
      r.unlockLevel = json.value("unlockLevel", 0);
      r.gold = json.value("gold", uint64_t(0));
    }
    return r;
  }();
  return run;
}

std::string Credentials(const std::string& id, const std::string& token) {
  return "Basic " + game::Base64Encode(id + ":" + token);
}

}  // namespace boardtest
