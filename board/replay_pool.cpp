// Worker processes for replays.
#include "board/replay_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

extern char** environ;

namespace board {

namespace {

struct Fd {
  int fd = -1;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

std::string ExitText(int status) {
  if (WIFSIGNALED(status)) return "the worker was ended by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "the worker exited with status " + std::to_string(WEXITSTATUS(status));
  return "the worker ended abnormally";
}

}  // namespace

ReplayPool::ReplayPool(ReplayPoolSettings settings) : settings_(std::move(settings)) {
  settings_.workers = std::max(1, settings_.workers);
  settings_.queue = std::max(0, settings_.queue);
  ::signal(SIGPIPE, SIG_IGN);
}

ReplayOutcome ReplayPool::Replay(const std::string& recordText) {
  {
    std::unique_lock lock(mutex_);
    if (running_ >= settings_.workers && waiting_ >= settings_.queue) {
      ReplayOutcome busy;
      busy.kind = ReplayOutcome::Kind::Busy;
      busy.reason = "every replay worker is busy; try again later";
      return busy;
    }
    ++waiting_;
    freed_.wait(lock, [&] { return running_ < settings_.workers; });
    --waiting_;
    ++running_;
  }
  ReplayOutcome outcome = RunWorker(recordText);
  {
    std::lock_guard lock(mutex_);
    --running_;
  }
  freed_.notify_one();
  if (outcome.kind == ReplayOutcome::Kind::Replayed) ++replayed_;
  return outcome;
}

ReplayOutcome ReplayPool::RunWorker(const std::string& recordText) {
  ReplayOutcome out;
  auto started = std::chrono::steady_clock::now();
  int in[2], answer[2];
  if (pipe2(in, O_CLOEXEC) != 0) {
    out.reason = "cannot start a worker: " + std::string(std::strerror(errno));
    return out;
  }
  Fd inRead{in[0]}, inWrite{in[1]};
  if (pipe2(answer, O_CLOEXEC) != 0) {
    out.reason = "cannot start a worker: " + std::string(std::strerror(errno));
    return out;
  }
  Fd answerRead{answer[0]}, answerWrite{answer[1]};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inRead.fd, 0);
  posix_spawn_file_actions_adddup2(&actions, answerWrite.fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // the game's log stays private
  std::vector<std::string> args = {settings_.program.string()};
  args.insert(args.end(), settings_.arguments.begin(), settings_.arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  inRead.Close();
  answerWrite.Close();
  if (spawned != 0) {
    out.reason = "cannot start a worker: " + std::string(std::strerror(spawned));
    return out;
  }

  // Feed the record and read the answer, both against the deadline.
  fcntl(inWrite.fd, F_SETFL, O_NONBLOCK);
  fcntl(answerRead.fd, F_SETFL, O_NONBLOCK);
  auto deadline = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(settings_.timeLimitSeconds));
  size_t written = 0;
  std::string reply;
  bool timedOut = false, tooLong = false;
  if (recordText.empty()) inWrite.Close();
  while (answerRead.fd >= 0) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd fds[2] = {{answerRead.fd, POLLIN, 0}, {inWrite.fd, POLLOUT, 0}};
    int n = ::poll(fds, inWrite.fd >= 0 ? 2 : 1, int(std::min<int64_t>(left.count(), 1000)));
    if (n < 0 && errno != EINTR) break;
    if (inWrite.fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = ::write(inWrite.fd, recordText.data() + written, recordText.size() - written);
      if (w > 0) written += size_t(w);
      if (w < 0 && errno != EAGAIN && errno != EINTR) inWrite.Close();  // the worker stopped reading
      if (written == recordText.size()) inWrite.Close();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[4096];
      ssize_t r = ::read(answerRead.fd, buffer, sizeof buffer);
      if (r > 0) {
        reply.append(buffer, size_t(r));
        if (reply.size() > settings_.maxAnswerBytes) {
          tooLong = true;
          break;
        }
      } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
        answerRead.Close();
      }
    }
  }
  if (timedOut || tooLong) ::kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (timedOut) {
    out.reason = "the replay took longer than " + std::to_string(int(settings_.timeLimitSeconds)) + " s";
    return out;
  }
  auto answerJson = nlohmann::json::parse(reply, nullptr, false);
  if (tooLong || answerJson.is_discarded() || !answerJson.is_object()) {
    out.reason = "the record does not replay (" + ExitText(status) + ")";
    return out;
  }
  if (!answerJson.value("ok", false)) {
    out.reason = answerJson.value("reason", std::string("the record does not replay"));
    return out;
  }
  out.kind = ReplayOutcome::Kind::Replayed;
  out.unlockLevel = answerJson.value("unlockLevel", 0);
  out.gold = answerJson.value("gold", uint64_t(0));
  out.frames = answerJson.value("frames", int64_t(0));
  return out;
}

}  // namespace board
