#include "tests/support/program_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace sftest {

namespace {
std::string ShellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
}  // namespace

ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment) {
  TempDir console;
  std::string command = "env";
  for (const std::string& assignment : environment)
    command += " " + ShellQuoted(assignment);
  command += " " + ShellQuoted(program.string());
  for (const std::string& a : args)
    command += " " + ShellQuoted(a);
  command += " >" + ShellQuoted((console / "out").string()) + " 2>" + ShellQuoted((console / "err").string());
  int status = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadWholeFile(console / "out");
  run.err = ReadWholeFile(console / "err");
  return run;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

}  // namespace sftest
