#pragma once
// Runs a program as a player's shell would, with its standard output and error kept apart.
#include <filesystem>
#include <string>
#include <vector>

namespace sftest {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit by itself
  std::string out, err;
};

// Runs `program` with `args`, with the `environment` assignments ("NAME=value") added to this process's
// environment, and waits for it to end.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment = {});

// The lines of `text` that contain `part`.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part);

}  // namespace sftest
