#pragma once
// Runs a program as a player or a script would: its console output to a file, its exit status back. A
// started child can be waited for, signalled and killed; a child still running when its handle goes is
// killed, so a failed test leaves no process behind.
//
//   int status = sftest::RunProgram(SF_PROGRAM, {"--headless", "--frames", "10"}, dir / "console.txt");
//   sftest::ChildProgram run(SF_PROGRAM, {...}, dir / "console.txt");
//   ASSERT_TRUE(sftest::WaitFor([&] { return fs::exists(file); }));
//   run.Signal(SIGTERM);
//   EXPECT_EQ(run.Wait(), 128 + SIGTERM);
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/wait_for.h"

namespace sftest {

class ChildProgram {
 public:
  // Starts `program` with `args`; stdout and stderr go to `console`. Extra environment as "NAME=value".
  ChildProgram(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& console, const std::vector<std::string>& environment = {});
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int signal) const;
  // Waits for the end: the exit status, or minus the signal's number when a signal ended it. Gives up after
  // `limit`, kills the child and returns kNoEnd. The default only ends a run that would never end: a
  // five-minute bot run takes some seconds here and minutes under the ARM64 emulator on a busy machine (a
  // test under CTest ends at its own 300 s first).
  static constexpr int kNoEnd = -1000;
  int Wait(std::chrono::seconds limit = std::chrono::seconds(900));
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// Runs `program` to its end: ChildProgram, then Wait().
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& console, const std::vector<std::string>& environment = {});

}  // namespace sftest
