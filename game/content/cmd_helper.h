#pragma once
// CmdHelper: starts a command file (an executable or a script with a "#!" line) as a new process and
// returns at once. The file is executed directly, never through a shell, so its path is never parsed as a
// command line. The process reads no input and is reaped when it ends.
#include <string>

namespace Common {

class CmdHelper {
 public:
  // True if the process started; false (logged) if it could not be.
  static bool StartProc(const std::string& batPath);
};

}  // namespace Common
