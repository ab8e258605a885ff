#pragma once
// The game's command line: serpentforge [options]. See Usage() for the list.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct CommandLine {
  bool headless = false;
  bool noGpu = false;
  int frames = -1;      // < 0: run until the window closes (headless: a default bound)
  double fixedDt = -1;  // < 0: real clock (headless defaults to 1/30 s)
  int maxFps = -1;      // < 0: the game's target frame rate; 0: no cap
  uint64_t seed = 1;
  bool seedGiven = false;
  bool autoplay = false;
  std::string dataDir;
  std::string screenshot;
  int screenshotFrame = -1;  // < 0: the last frame
  std::string report;
  std::string scene;
  std::string record;
  std::string replay;
  std::string nickname;
  int width = 540;
  int height = 960;
  bool help = false;
};

// Parses argv; returns nullopt and fills `error` on a bad option.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error);
std::string Usage();

}  // namespace app
