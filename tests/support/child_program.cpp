#include "tests/support/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sftest {

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& console,
                           const std::vector<std::string>& environment) {
  // Everything the child needs is made before fork: between fork and exec only async-signal-safe calls.
  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = environment;
  std::vector<char*> extraEnv;
  for (std::string& e : envStore)
    extraEnv.push_back(e.data());
  std::string consolePath = console.string();

  pid_ = fork();
  if (pid_ != 0) return;
  int out = open(consolePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  for (char* e : extraEnv)
    putenv(e);
  // A test's own handlers and mask must not reach the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

ChildProgram::~ChildProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void ChildProgram::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

int ChildProgram::Wait(std::chrono::seconds limit) {
  if (pid_ <= 0) return kNoEnd;
  int status = 0;
  bool ended = WaitFor(
      [&] {
        pid_t r = waitpid(pid_, &status, WNOHANG);
        return r == pid_ || r < 0;
      },
      limit);
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return kNoEnd;
  }
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return kNoEnd;
}

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& console, const std::vector<std::string>& environment) {
  ChildProgram child(program, args, console, environment);
  return child.Wait();
}

}  // namespace sftest
